// Import and export of exchange files, run on the utility module's screen against an application
// made through the engine: the thoughts, categories and indexes they leave, the lines they write.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/layouts.h"
#include "main/categories.h"
#include "tests/support/app_builder.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/test_platform.h"
#include "thoughts/thought_lists.h"
#include "utility/exchange_format.h"
#include "utility/export.h"
#include "utility/im_export_options.h"
#include "utility/import.h"
#include "utility/thought_formats.h"

namespace zarn::utility {
namespace {

using engine::layout::ThoughtRecord;

// A fixed day, so that the expected dates do not depend on when the tests run. Imported thoughts
// whose header gives no usable date are expected to carry it.
const int kToday = date_code(1990, 3, 15);

// One application with a screen, a key script and the handover block, on which import and export
// are called directly. The members are built in the order they are declared and later ones use
// earlier ones: b, rm and keys come from es, and scr needs both es and rm, so the order must stay.
struct Exchange : ::testing::Test {
  test::EngineSession es{ModuleKind::O, "BOOKS"};
  HandoverBlock& b = es.block();
  std::unique_ptr<engine::RecordManager> rm = es.new_manager();
  screen::Screen scr{es.session, *rm, es.setting().screen};
  platform::ScriptKeyboard& keys = es.pf.keys;

  Exchange() {
    // The day is kept in two forms, the number and its two bytes with the high byte first. Both
    // are set from kToday so that they cannot disagree.
    b.today = kToday;
    b.today_key = int_hi_text(kToday);
  }

  // Binary mode writes the line ends exactly as given in `end`, and the last line gets one too.
  // The stream closes on return, so an import that follows finds the whole file.
  void write_file(const std::string& name, const std::vector<std::string>& lines,
                  const char* end = "\r\n") {
    std::ofstream f(es.path(name), std::ios::binary);
    for (const auto& l : lines) f << l << end;
  }
  // Replaces IN.TXT at each call and gives back what import_thoughts returns: the number of
  // thoughts created, or a code such as kImportNotOpened.
  int import(const std::vector<std::string>& lines) {
    write_file("IN.TXT", lines);
    b.ie_file_name = "IN.TXT";
    return import_thoughts(scr);
  }
  // The active list's thoughts, front first.
  std::vector<int> listed() const {
    // The list is a string of two-byte record numbers read at 1-based positions: index 0 is
    // position 1, index 2 is position 3. An odd byte at the end would be left out.
    std::vector<int> r;
    for (std::size_t i = 0; i + 1 < b.collected.size(); i += 2)
      r.push_back(int_at(b.collected, static_cast<int>(i) + 1));
    return r;
  }
  std::vector<Text> lines(int r) {
    test::AppBuilder app(es.session);
    return app.lines(r);
  }
  ThoughtRecord thought(int r) {
    test::AppBuilder app(es.session);
    return ThoughtRecord::parse(app.thought(r));
  }
  // "NAME=value" of each filled slot, the value decoded.
  std::vector<Text> categorizations(int r) {
    // A slot with category 0 is empty. For the others the category's definition gives the type,
    // and the type gives the width: only that many bytes of the slot's value belong to it, so the
    // value is cut before it is decoded.
    std::vector<Text> out;
    for (const auto& slot : thought(r).slots) {
      if (!slot.category) continue;
      const Text& d = b.category_table[slot.category];
      const int type = thoughts::def_type(d);
      out.push_back(trimmed(thoughts::def_name(d)) + "=" +
                    trimmed(thoughts::decode_value(
                        *rm, type, mid(slot.value, 1, thoughts::value_width(type)))));
    }
    return out;
  }
  // Gives a pointer into the live table, or nullptr when no category has the name. It shows the
  // entry as it stands when read, so a number that is to be compared after another import has to
  // be copied out first.
  const Text* definition(const Text& name) const {
    for (int n = 1; n <= b.category_count; ++n)
      if (thoughts::table_holds(b, n, name)) return &b.category_table[n];
    return nullptr;
  }
  // The checker works from the file's path and not through rm, so rm is released before it looks.
  // On failure the message gives the summary and the first fault, if there is one.
  void sound() {
    rm->release();
    auto r = engine::check_data_file(es.path(es.main_file()),
                                     engine::load_descriptions(es.path("ZRN20.DB")));
    EXPECT_TRUE(r.sound()) << r.summary() << (r.faults.empty() ? "" : r.faults[0]);
  }

  // ---- export ----
  void options(std::initializer_list<std::pair<int, int>> set, int last = 999) {
    // Each call starts from a fresh set of options, so nothing carries over from an earlier call
    // in the same test.
    ImExportOptions o;
    o[kOptionExport] = 1;
    o[kOptionCollection] = 1;
    // Applied after the two settings above, so a test can take them back: {kOptionCollection, 0}
    // turns the collection off again.
    for (auto [k, v] : set) o[k] = v;
    o.last_line = last;
    b.ie_options = o.bytes();
  }
  // Exports the collection of thoughts (made first) to OUT.TXT; the file's lines.
  std::vector<std::string> export_lines(const std::vector<int>& thoughts,
                                        ExportResult* result = nullptr) {
    thoughts::list_switch(es.session, "");
    b.kept_list.clear();
    // The collection is rebuilt as two-byte record numbers in the order given, which is also the
    // order the tests expect the thoughts in the file.
    for (int t : thoughts) b.kept_list += int_text(t);
    b.ie_file_name = "OUT.TXT";
    const ExportResult r = export_thoughts(scr);
    if (result) *result = r;
    std::vector<std::string> out;
    std::string bytes = es.file_bytes("OUT.TXT");
    // Expects the file to end with CR LF, since each step goes two bytes past the end found. A CR
    // LF inside a run's text would be taken for a line end here too.
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at);
      out.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }
};

TEST_F(Exchange, AFileWithoutHeadersIsOneThoughtOfTodayWithoutCategorizations) {
  // The empty line in the middle must survive as a line of its own and must not divide the text
  // into two thoughts.
  EXPECT_EQ(import({"first line", "", "third line"}), 1);
  ASSERT_EQ(listed().size(), 1u);
  const int r = listed()[0];
  EXPECT_EQ(lines(r), (std::vector<Text>{"first line", "", "third line"}));
  EXPECT_EQ(thought(r).date, kToday);
  EXPECT_TRUE(categorizations(r).empty());
  // Import leaves the collection as the active list, which is why listed() can find the new
  // thoughts.
  EXPECT_EQ(thoughts::list_label(b), thoughts::kCollectionLabel);
  sound();
}

TEST_F(Exchange, AThoughtOf1200LinesBecomes500And500And200WithTheHeaderOnTheFirst) {
  std::vector<std::string> file{"NEW-THOUGHT: DATED:03/15/1983;COLOR,A,RED;"};
  for (int i = 1; i <= 1200; ++i) file.push_back("line " + std::to_string(i));
  EXPECT_EQ(import(file), 3);
  const std::vector<int> r = listed();  // the last imported first
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(lines(r[2]).size(), 500u);
  EXPECT_EQ(lines(r[1]).size(), 500u);
  EXPECT_EQ(lines(r[0]).size(), 200u);
  EXPECT_EQ(lines(r[1]).front(), "line 501");
  EXPECT_EQ(lines(r[0]).back(), "line 1200");
  EXPECT_EQ(thought(r[2]).date, date_code(1983, 3, 15));
  EXPECT_EQ(categorizations(r[2]), (std::vector<Text>{"COLOR=RED"}));
  for (int k : {0, 1}) {
    EXPECT_EQ(thought(r[static_cast<std::size_t>(k)]).date, kToday);
    EXPECT_TRUE(categorizations(r[static_cast<std::size_t>(k)]).empty());
  }
  sound();
}

TEST_F(Exchange, LongPlainLinesAreCutAtTheirLastBreakAndRunNotationIsDecoded) {
  // Plain lines are cut to 80 characters. comma70 has 100: its last break is the comma at 70,
  // which stays with the first piece. In blank81 the blank is character 81, so 80 go first and the
  // blank begins the next line. The 85 of unbroken offer no break and are cut into 80 and 5.
  const std::string comma70 = std::string(69, 'a') + "," + std::string(30, 'b');
  const std::string blank81 = std::string(80, 'c') + " " + std::string(10, 'd');
  const std::string unbroken = std::string(85, 'e');
  import({comma70, blank81, unbroken, "\\^  3 5Hello112 3abc", "\\^", "\\^ 12 9short"});
  // After "\\^" each run gives its attribute in three columns and its length in two: "  3 5Hello"
  // is attribute 3 over 5 characters. "\\^" alone is an empty line. The last line claims 9
  // characters but holds 5, so it is stored with length 5.
  const std::vector<Text> got = lines(listed()[0]);
  const std::vector<Text> want{comma70.substr(0, 70),
                               comma70.substr(70),
                               std::string(80, 'c'),
                               " " + std::string(10, 'd'),
                               std::string(80, 'e'),
                               std::string(5, 'e'),
                               Text{0, 3, 5} + "Hello" + Text{112, 3} + "abc",
                               "",
                               Text{0, 12, 5} + "short"};
  EXPECT_EQ(got, want);
}

struct HeaderCase {
  const char* header;
  const char* message;  // on row 24
  int arrow;            // column of the arrow on row 22
};

class HeaderErrors : public Exchange, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderErrors, AreShownWithTheArrowUnderTheirPlaceAndTheNewCategoriesAreGone) {
  const HeaderCase c = GetParam();
  // No key is scripted, so the import throws when it waits for the answer. That leaves the screen
  // as the user would see it at the question, with rows 22 to 25 still to be read.
  EXPECT_THROW(import({c.header, "text"}), platform::ScriptExhausted);  // at the pause question
  EXPECT_EQ(es.row(24), c.message);
  // Row 22 stands right over the header on row 23, so the arrow's column is the header's character
  // at fault, counted from 1. In the first case the text up to "ROUND;" takes 27 characters and
  // "COLOR," 6 more, so the bad letter is at 34.
  EXPECT_EQ(byte_at(es.row(22), c.arrow), 25) << es.row(22);
  EXPECT_EQ(es.row(23), c.header);
  EXPECT_EQ(es.row(25).substr(0, 41), "PAUSE: Enter [T]erminate or [C]ontinue...");
  // SHAPE comes first and is valid in each case, so it is a new category by the time the error is
  // met. It has to be taken back along with its place in the count.
  EXPECT_EQ(definition("SHAPE"), nullptr);
  EXPECT_EQ(b.category_count, 0);
}

// In the last case five categorizations are accepted and the arrow stands at column 48, where the
// sixth, F, begins.
INSTANTIATE_TEST_SUITE_P(
    Exchange, HeaderErrors,
    ::testing::Values(
        HeaderCase{"NEW-THOUGHT: SHAPE,A,ROUND;COLOR,a,RED", "INVALID CONTENT TYPE", 34},
        HeaderCase{"NEW-THOUGHT: SHAPE,A,ROUND;COLOR", "TERMINATING COMMA NOT FOUND", 28},
        HeaderCase{"NEW-THOUGHT: SHAPE,A,ROUND;,A,X", "CATEGORY NAME NOT FOUND", 28},
        HeaderCase{"NEW-THOUGHT: SHAPE,A,1;B,A,2;C,A,3;D,A,4;E,A,5;F,A,6",
                   "MORE THAN 5 CATEGORIZATIONS", 48}));

TEST_F(Exchange, AfterAHeaderErrorContinueTakesTheThoughtBareAndTerminateEndsTheImport) {
  // Typed before the import starts: the key waits in the script until the pause question reads it.
  keys.type("C");
  EXPECT_EQ(import({"NEW-THOUGHT: DATED:01/01/1980;SHAPE,A,ROUND;X,Q,1", "text"}), 1);
  const int r = listed()[0];
  // The date and SHAPE were read without error before the bad type Q, yet continuing drops the
  // whole header: today's date, no categorizations, only the text.
  EXPECT_EQ(thought(r).date, kToday);
  EXPECT_TRUE(categorizations(r).empty());
  EXPECT_EQ(lines(r), (std::vector<Text>{"text"}));
  sound();

  keys.type("T");
  // Terminate keeps what was stored before the bad header, so the result is 1, and the thought
  // under that header is not created.
  EXPECT_EQ(import({"NEW-THOUGHT:", "kept", "NEW-THOUGHT: X,Q,1", "lost"}), 1);
  EXPECT_EQ(lines(listed()[0]), (std::vector<Text>{"kept"}));
  EXPECT_TRUE(b.current_thought.empty());
}

TEST_F(Exchange, NamesAndAlphaValuesAreUpperCaseAndValuesKeepTwelveCharacters) {
  import(
      {"NEW-THOUGHT: "
       "DATED:12/01/1999;color,A,red;NOTE,A,abcdefghijklmnopqrst;SIZE,N,12.5;WHEN,D,01/02/2003",
       "text"});
  const int r = listed()[0];
  // NOTE is given 20 letters and keeps the first 12. COLOR and its value come back in upper case
  // although the file has them in lower case.
  EXPECT_EQ(categorizations(r),
            (std::vector<Text>{"COLOR=RED", "NOTE=ABCDEFGHIJKL", "SIZE=12.5", "WHEN=01/02/2003"}));
  EXPECT_EQ(thought(r).date, date_code(1999, 12, 1));
  ASSERT_NE(definition("COLOR"), nullptr);
  // The letters in the file are not the stored types: A becomes 'D', N becomes 'C' and D becomes
  // 'B'. A 'D' in a definition therefore means text and not a date.
  EXPECT_EQ(thoughts::def_type(*definition("COLOR")), 'D');
  EXPECT_EQ(thoughts::def_type(*definition("WHEN")), 'B');
  EXPECT_EQ(thoughts::def_uses(*definition("COLOR")), 1);
  sound();
}

TEST_F(Exchange, AnExistingNumericCategoryImportedWithAKeepsItsTypeWithTheWarning) {
  {
    // The block ends the builder's life before the import works on the same application.
    test::AppBuilder app(es.session);
    app.add_thought(kToday, {"old"}, {{"SIZE", 'C', "7"}});
  }
  import({"NEW-THOUGHT: SIZE,A,12;", "new"});
  EXPECT_EQ(es.row(24), "WARNING: Host Content Type used.");
  EXPECT_EQ(thoughts::def_type(*definition("SIZE")), 'C');
  // The "12" marked A in the file is stored as the number 12, following the type the category
  // already has. Its use count of 2 is the old thought and the new one.
  EXPECT_EQ(categorizations(listed()[0]), (std::vector<Text>{"SIZE=12"}));
  EXPECT_EQ(thoughts::def_uses(*definition("SIZE")), 2);
  sound();
}

TEST_F(Exchange, TwoImportsOfAFileCreateEveryThoughtTwiceAndShareTheCategories) {
  const std::vector<std::string> file{"NEW-THOUGHT: COLOR,A,RED;SHAPE,A,ROUND", "one",
                                      "NEW-THOUGHT: COLOR,A,BLUE", "two"};
  EXPECT_EQ(import(file), 2);
  // Copied out before the second import, to show that the category is found again and not made
  // anew under another number.
  const int number = thoughts::def_number(*definition("COLOR"));
  EXPECT_EQ(import(file), 2);
  EXPECT_EQ(listed().size(), 4u);
  EXPECT_EQ(thoughts::def_number(*definition("COLOR")), number);
  // Each import uses COLOR twice and SHAPE once, so two imports make 4 and 2. The list holds 4
  // thoughts because the second import adds to those of the first.
  EXPECT_EQ(thoughts::def_uses(*definition("COLOR")), 4);
  EXPECT_EQ(thoughts::def_uses(*definition("SHAPE")), 2);
  EXPECT_EQ(b.category_count, 2);
  sound();
}

TEST_F(Exchange, EscPausesTheImportAtTheNextHeader) {
  // Esc and the answer are both queued before the import runs. Esc raises the question and "C"
  // answers it, so both thoughts are still imported.
  keys.type("\x1b");
  keys.type("C");
  EXPECT_EQ(import({"NEW-THOUGHT:", "one", "NEW-THOUGHT:", "two"}), 2);
  keys.type("\x1b");
  // With Esc alone the question finds no key left and throws, which proves that the pause was
  // reached.
  EXPECT_THROW(import({"NEW-THOUGHT:", "one"}), platform::ScriptExhausted);
  EXPECT_EQ(es.row(25).substr(0, 41), "PAUSE: Enter [T]erminate or [C]ontinue...");
}

TEST_F(Exchange, ACtrlZInsideTheFileIsACharacterAndOnlyAtItsEndTheEndMark) {
  // The literal is split before "b" because a hex escape takes in each hex digit that follows:
  // unsplit, "\x1a" and "b" would be read as one escape.
  write_file("IN.TXT", {"NEW-THOUGHT:", "arrow \x1a here and the rest", "\\^  3 3a\x1a" "b",
                        "NEW-THOUGHT:", "second"});
  {
    // Reopened to append a single end mark after the last CR LF. It must add neither a line nor a
    // thought: the count stays 2 and the last thought has one line. The block closes the file
    // before it is imported.
    std::ofstream f(es.path("IN.TXT"), std::ios::binary | std::ios::app);
    f << "\x1a";
  }
  b.ie_file_name = "IN.TXT";
  EXPECT_EQ(import_thoughts(scr), 2);
  EXPECT_EQ(lines(listed()[1]),
            (std::vector<Text>{"arrow \x1a here and the rest", Text{0, 3, 3} + "a\x1a" "b"}));
  EXPECT_EQ(lines(listed()[0]), (std::vector<Text>{"second"}));
}

TEST_F(Exchange, ARunsTextInCodePage437CarriesTheBytesThatEndLines) {
  // Written as export writes them: the runs' lengths tell which line ends are characters.
  std::ofstream(es.path("IN.TXT"), std::ios::binary)
      << "\\^  3 5a\r\nbc112 2\n\r\r\n"  // a CR LF and an LF CR inside runs
      << "\\^  0 0  3 4x\ry\r\r\n"          // a plain line holding a CR, at its end too
      << "\\^  3 5ab\r\nnext line\r\n";     // runs that do not line up: taken as they are
  b.ie_file_name = "IN.TXT";
  EXPECT_EQ(import_thoughts(scr), 1);
  // In the first line length 5 covers a, CR, LF, b and c, and length 2 covers LF and CR; the next
  // CR LF ends the line. In the second, a leading run of length 0 marks a plain line, so attribute
  // 3 is not stored. In the third, 5 characters would reach into "next line" and no run would
  // follow, so the line ends at its CR LF and the run shrinks to 2.
  EXPECT_EQ(lines(listed()[0]),
            (std::vector<Text>{Text{0, 3, 5} + "a\r\nbc" + Text{112, 2} + "\n\r", "x\ry\r",
                               Text{0, 3, 2} + "ab", "next line"}));
  sound();
}

TEST_F(Exchange, RunsLongerThanARecordGoOnInTheNextLineAndSplitRunsJoinAgain) {
  const std::string a(99, 'A'), bb(99, 'B'), c(99, 'C');
  import({"\\^  399" + a + "  499" + bb + "  599" + c,  // three runs of 99: more than a record
          "\\^  799" + a + "  799" + bb + "  7 3abc"});  // one segment of 201 cut into runs
  const std::vector<Text> got = lines(listed()[0]);
  // A stored line holds 248 bytes: the leading zero takes 1, the first two runs 2 + 99 each, and
  // the third run's attribute and length 2. That leaves 248 - 1 - 202 - 2 = 43 characters of c,
  // and the other 56 open the next line under the same attribute 5.
  const std::size_t c_fits = 248 - 1 - 2 * (2 + 99) - 2;
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (Text{0, 3, 99} + a + Text{4, 99} + bb +
                     Text{5, static_cast<char>(c_fits)} + c.substr(0, c_fits)));
  EXPECT_EQ(got[0].size(), 248u);
  EXPECT_EQ(got[1], (Text{0, 5, static_cast<char>(99 - c_fits)} + c.substr(c_fits)));
  // Two columns allow at most 99 for a length, so a longer segment is written as 99 + 99 + 3.
  // Neighbouring runs of one attribute are joined again into a single length byte of 201.
  EXPECT_EQ(got[2], (Text{0, 7, static_cast<char>(201)} + a + bb + "abc"));
  sound();
}

TEST(ExchangeFormat, ALineWithAttributesThatFillsARecordComesBackFromItsRuns) {
  // 1 + 2 + 200 + 2 + 43 = 248 bytes, exactly the limit the next line asserts. The segment of 200
  // is longer than the two length columns can state, so it has to be divided and joined again on
  // the way back.
  const Text full = Text{0, 112, static_cast<char>(200)} + Text(200, 'x') +
                    Text{3, static_cast<char>(43)} + Text(43, 'y');
  ASSERT_EQ(full.size(), kLongestStoredLine);
  EXPECT_EQ(lines_from_runs(run_notation(full)), std::vector<Text>{full});
  // So does a plain line that must be written in runs, and the empty line.
  for (const Text& plain : {Text("\\^ plain"), Text("NEW-THOUGHT: x"), Text()})
    EXPECT_EQ(lines_from_runs(run_notation(plain)), std::vector<Text>{plain});
}

TEST_F(Exchange, AFileThatCannotBeOpenedIsABadFileName) {
  b.ie_file_name = "Q:NONE.TXT";
  // Here the result is a code and not a count of thoughts.
  EXPECT_EQ(import_thoughts(scr), kImportNotOpened);
  EXPECT_EQ(es.row(25), "***BAD FILE NAME***");
}

TEST_F(Exchange, AUtf8FileWithLfEndsKeepsItsAccentedLetters) {
  write_file("IN.TXT", {"NEW-THOUGHT: PLACE,A,Zürich", "Café crème", "naïve"}, "\n");
  b.ie_file_name = "IN.TXT";
  EXPECT_EQ(import_thoughts(scr), 1);
  const int r = listed()[0];
  // The expected bytes are code page 437: 82 is é, 8A is è, 8B is ï and 81 is ü. In the category's
  // value the ü stays as it is while the letters around it become upper case.
  EXPECT_EQ(lines(r), (std::vector<Text>{"Caf\x82 cr\x8Ame", "na\x8Bve"}));
  EXPECT_EQ(categorizations(r), (std::vector<Text>{"PLACE=Z\x81RICH"}));
}

// ---- export ----

TEST_F(Exchange, ExportWritesHeadersAndTheLinesTheOptionsAsk) {
  test::AppBuilder app(es.session);
  // Each line tries one rule of the export: plain text, an empty line, a remark, a directive that
  // is no remark, and a coded line holding the character 1A.
  const int plain = app.add_thought(
      date_code(1983, 3, 15), {"first", "", "\\\\remark", "\\PAGE", Text{0, 112, 3} + "r\x1av"},
      {{"COLOR", 'D', "RED"}, {"SIZE", 'C', "12"}});
  app.close();
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> set;
    std::vector<std::string> want;
  };
  // With the runs off, the empty line is written empty and not as "\\^", and the 1A turns into
  // ">". With the remarks off, the line beginning with two backslashes disappears while "\\PAGE"
  // stays.
  const Case cases[] = {
      {"defaults",
       {},
       {"NEW-THOUGHT: DATED:03/15/1983;COLOR,A,RED;SIZE,N,12;", "first", "\\^", "\\\\remark",
        "\\PAGE", "\\^112 3r\x1a" "v"}},  // the end mark kept: import reads it back
      {"option 2 and 5 off",
       {{kOptionRemarks, 0}, {kOptionRuns, 0}},
       {"NEW-THOUGHT: DATED:03/15/1983;COLOR,A,RED;SIZE,N,12;", "first", "", "\\PAGE", "r>v"}},
      {"option 1 off, lines 2 to 3",
       {{kOptionHeader, 0}, {kOptionFirstLine, 2}},
       {"\\^", "\\\\remark"}},
  };
  for (const Case& c : cases) {
    // The last line to export depends on the case's name: "lines" in it gives 3, otherwise 999.
    // Renaming a case can therefore change what it tests.
    options(c.set, std::string(c.what).find("lines") != std::string::npos ? 3 : 999);
    ExportResult r;
    EXPECT_EQ(export_lines({plain}, &r), c.want) << c.what;
    EXPECT_EQ(r.exported, 1) << c.what;
  }
  EXPECT_EQ(es.row(25), "*** END OF EXPORT ***         1  thought(s) exported.");
}

TEST_F(Exchange, LinesThreeToFiveOfATwoLineThoughtGiveOnlyItsHeader) {
  test::AppBuilder app(es.session);
  const int t = app.add_thought(kToday, {"one", "two"});
  app.close();
  options({{kOptionFirstLine, 3}}, 5);
  // The range begins past the thought's second and last line. The thought is still written, as a
  // header without text.
  EXPECT_EQ(export_lines({t}), (std::vector<std::string>{"NEW-THOUGHT: DATED:03/15/1990;"}));
}

TEST_F(Exchange, IncludeLinesAreExpandedOrWrittenWithTheirError) {
  test::AppBuilder app(es.session);
  const int part = app.add_thought(kToday, {"included text"}, {{"NOTES", 'D', "Q1"}});
  const int self =
      app.add_thought(kToday, {"self", "\\INCLUDE NOTES(SELF)"}, {{"NOTES", 'D', "SELF"}});
  const int main_thought =
      app.add_thought(kToday, {"before", "\\INCLUDE NOTES(Q1)", "\\INCLUDE NOTES(Q9)", "after"});
  app.close();
  options({{kOptionIncludes, 1}, {kOptionHeader, 0}});
  ExportResult r;
  // Q1 is replaced by its text; no thought has Q9, so that line is written with its error. The
  // second thought includes itself: its first line comes once as its own and once from the
  // include, and the include met inside that one is the nesting error.
  EXPECT_EQ(
      export_lines({main_thought, self}, &r),
      (std::vector<std::string>{
          "before", "included text", "\\INCLUDE NOTES(Q9)\x04  *** THOUGHT NOT FOUND ***", "after",
          "self", "self", "\\INCLUDE NOTES(SELF)\x04   *** INCLUDE NESTING ERROR  ***"}));
  // The thoughts pulled in by include lines are not counted, only the two in the collection.
  EXPECT_EQ(r.exported, 2);
  (void)part;
  options({{kOptionHeader, 0}});
  EXPECT_EQ(
      export_lines({main_thought}),
      (std::vector<std::string>{"before", "\\INCLUDE NOTES(Q1)", "\\INCLUDE NOTES(Q9)", "after"}));
}

TEST_F(Exchange, ACategorizationImportWouldMisreadIsLeftOutCountedAndTheRestReadsBack) {
  test::AppBuilder app(es.session);
  // Two entries collide with the header's own separators: ";" inside the value RED;BLUE and ","
  // inside the name A,B. SIZE has neither and stays.
  const int t = app.add_thought(
      kToday, {"text"}, {{"COLOR", 'D', "RED;BLUE"}, {"SIZE", 'C', "3"}, {"A,B", 'D', "X"}});
  const int fine = app.add_thought(kToday, {"other"}, {{"COLOR", 'D', "GREEN"}});
  app.close();
  options({});
  ExportResult r;
  const auto out = export_lines({t, fine}, &r);
  EXPECT_EQ(out[0], "NEW-THOUGHT: DATED:03/15/1990;SIZE,N,3;");
  // Two categorizations are left out, but both belong to one thought, and the count is 1.
  EXPECT_EQ(r.unreadable, 1);
  EXPECT_EQ(r.exported, 2);
}

TEST_F(Exchange, ExportGivesBackTheCurrentThoughtAndTheActiveListAndPosition) {
  test::AppBuilder app(es.session);
  const int one = app.add_thought(kToday, {"one"});
  const int two = app.add_thought(kToday, {"two"});
  app.close();
  // The selection is made the active list, at byte position 3, which is its second entry. The
  // collection holds the same thoughts in the other order, so an export that left its own list or
  // position behind would be noticed.
  b.prior_list = int_text(two) + int_text(one);
  thoughts::list_switch(es.session, "I");
  b.collected_pos = 3;
  b.kept_list = int_text(one) + int_text(two);
  b.current_thought = int_text(one);
  options({});
  b.ie_file_name = "OUT.TXT";
  EXPECT_EQ(export_thoughts(scr).exported, 2);
  EXPECT_EQ(thoughts::list_label(b), thoughts::kSelectionLabel);
  EXPECT_EQ(b.collected_pos, 3);
  EXPECT_EQ(b.current_thought, int_text(one));
}

TEST_F(Exchange, ExportOfTheCurrentThoughtWithoutOneSaysSo) {
  // options() turns the collection on by itself, so it has to be switched off here for the current
  // thought to be what is exported.
  options({{kOptionCollection, 0}, {kOptionCurrent, 1}});
  b.ie_file_name = "OUT.TXT";
  EXPECT_EQ(export_thoughts(scr).code, 8);
  EXPECT_EQ(es.row(25), "NO CURRENT THOUGHT.");
}

TEST(ExchangeRoundTrip, ExportWithHeadersAndRunsThenImportGivesBackTextsDatesAndCategorizations) {
  // GoogleTest leaves TestBody pure virtual, so a fixture can be made as a plain object only once
  // it is defined. The empty body lets one test hold two separate applications.
  struct Side : Exchange {
    void TestBody() override {}
  };
  Side from, to;
  // The lines include two that imitate the file's own notation, a run mark and a header. Both must
  // come back as text and must not start a coded line or another thought.
  std::vector<std::vector<Text>> texts{
      {"plain", "", Text{0, 112, 4} + "bold" + Text{3, 5} + " rest", "\\^ looks like runs",
       "NEW-THOUGHT: in the text"},
      {"second", "\\PAGE"},
      {Text(80, 'x')}};
  std::vector<int> made;
  {
    test::AppBuilder app(from.es.session);
    made.push_back(app.add_thought(date_code(1983, 3, 15), texts[0],
                                   {{"COLOR", 'D', "RED"}, {"SIZE", 'C', "-2.5"}}));
    // This thought has no date and must come back without one, not with the day of the import.
    made.push_back(
        app.add_thought(kNoDate, texts[1], {{"WHEN", 'B', "01/02/2003"}, {"COLOR", 'D', "BLUE"}}));
    made.push_back(app.add_thought(date_code(2001, 1, 1), texts[2]));
    app.close();
  }
  from.options({});
  from.export_lines(made);
  {
    std::ofstream f(to.es.path("IN.TXT"), std::ios::binary);
    f << from.es.file_bytes("OUT.TXT");
  }
  to.b.ie_file_name = "IN.TXT";
  EXPECT_EQ(import_thoughts(to.scr), 3);
  std::vector<int> back = to.listed();
  // The list has the last import first; reversed, it lines up with made, so index i means the same
  // thought on both sides. The record numbers themselves need not agree.
  std::reverse(back.begin(), back.end());
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<Text> got = to.lines(back[i]);
    EXPECT_EQ(got, texts[i]) << i;
    EXPECT_EQ(to.thought(back[i]).date, from.thought(made[i]).date) << i;
    EXPECT_EQ(to.categorizations(back[i]), from.categorizations(made[i])) << i;
  }
  from.sound();
  to.sound();
}


// ---- the formats other tools read ----

// Two applications: thoughts made in one, exported to a host file and imported into the other.
struct Formats : ::testing::Test {
  struct Side : Exchange {
    void TestBody() override {}
  };
  // Each side has its own session and folder, so a record number of one means nothing in the
  // other, and a file has to be carried across.
  Side from, to;

  // Exports the thoughts (the collection, every line) to OUT in the format; the file's bytes.
  std::string export_as(const std::vector<int>& thoughts, ThoughtFormat format) {
    from.options({});
    thoughts::list_switch(from.es.session, "");
    from.b.kept_list.clear();
    for (int t : thoughts) from.b.kept_list += int_text(t);
    ExportSetting setting;
    setting.format = format;
    setting.host_file = from.es.path("OUT");
    // A thought skipped by the export fails here, before the caller compares what came back.
    EXPECT_EQ(export_thoughts(from.scr, setting).exported, static_cast<int>(thoughts.size()));
    return from.es.file_bytes("OUT");
  }
  // Imports bytes in the format; the notices of thoughts refused or headers in error.
  std::vector<ImportNotice> import_as(const std::string& bytes, ThoughtFormat format,
                                      int* created = nullptr) {
    std::ofstream(to.es.path("IN"), std::ios::binary) << bytes;
    ImportSetting setting;
    setting.format = format;
    setting.host_file = to.es.path("IN");
    std::vector<ImportNotice> notices;
    // Returning true lets the import go on past a refused thought, so one run gathers the notices
    // of several.
    setting.on_error = [&](const ImportNotice& n) {
      notices.push_back(n);
      return true;
    };
    const ImportResult r = import_thoughts(to.scr, setting);
    if (created) *created = r.created;
    return notices;
  }
  // The imported thoughts, first imported first.
  std::vector<int> imported() {
    std::vector<int> r = to.listed();
    std::reverse(r.begin(), r.end());
    return r;
  }
};

TEST_F(Formats, EveryCharacterComesBackInEachEncodingAndFormatByteForByte) {
  // Each code a text can hold, in coded lines of changing attributes and in plain lines.
  std::vector<Text> texts;
  // The passes begin at 1, 61, 121, 181 and 241, the last with 15 codes. Each coded line has runs
  // of 20 characters whose attribute is 7 times the first code, modulo 256: 7, 147 and 31 in the
  // first pass. Code 0 is left out, since a zero at the start marks a coded line.
  for (int from_code = 1; from_code <= 255; from_code += 60) {
    Text coded = chr(0);
    for (int c = from_code; c < std::min(256, from_code + 60); c += 20) {
      Text chars;
      for (int k = c; k < std::min({256, c + 20, from_code + 60}); ++k) chars += chr(k);
      coded += chr((c * 7) % 256) + chr(static_cast<int>(chars.size())) + chars;
    }
    texts.push_back(coded);
    Text plain;
    for (int k = from_code; k < std::min(256, from_code + 60); ++k) plain += chr(k);
    texts.push_back(plain);
  }
  texts.push_back("");
  // 1 + 2 + 245 = 248 bytes, a full stored line made of nothing but end mark characters.
  texts.push_back(Text{0, 112, static_cast<char>(245)} + Text(245, '\x1a'));  // a whole record
  int made = 0;
  {
    test::AppBuilder app(from.es.session);
    made = app.add_thought(date_code(1983, 3, 15), texts,
                           {{"COLOR", 'D', "RED"}, {"SIZE", 'C', "-2.5"}, {"WHEN", 'B', "01/02/2003"}});
    app.close();
  }
  struct Way {
    const char* name;
    ThoughtFormat format;
    platform::TextEncoding encoding;
  };
  for (const Way w : {Way{"exchange cp437", ThoughtFormat::Exchange, platform::TextEncoding::Cp437},
                      Way{"exchange utf-8", ThoughtFormat::Exchange, platform::TextEncoding::Utf8},
                      Way{"json", ThoughtFormat::Json, platform::TextEncoding::Cp437},
                      Way{"jsonl", ThoughtFormat::Jsonl, platform::TextEncoding::Cp437},
                      Way{"csv", ThoughtFormat::Csv, platform::TextEncoding::Cp437}}) {
    // Set on the exporting side only: the importing session is not told which encoding the file
    // has.
    from.es.session.settings.text_encoding = w.encoding;
    // The second application is not emptied between the ways, so each round must add exactly one
    // thought, and the newest is the last.
    const std::vector<int> before = imported();
    EXPECT_TRUE(import_as(export_as({made}, w.format), w.format).empty()) << w.name;
    const std::vector<int> now = imported();
    ASSERT_EQ(now.size(), before.size() + 1) << w.name;
    const int r = now.back();
    EXPECT_EQ(to.lines(r), texts) << w.name;
    EXPECT_EQ(to.thought(r).date, date_code(1983, 3, 15)) << w.name;
    EXPECT_EQ(to.categorizations(r), from.categorizations(made)) << w.name;
    // The value keys themselves, byte for byte.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(to.thought(r).slots[static_cast<std::size_t>(k)].value,
                from.thought(made).slots[static_cast<std::size_t>(k)].value)
          << w.name;
  }
  to.sound();
}

TEST_F(Formats, JsonHoldsTypedValuesTheTextAndItsRunsAsFindShowsThem) {
  int t = 0, undated = 0;
  {
    test::AppBuilder app(from.es.session);
    t = app.add_thought(date_code(1983, 3, 15), {"plain \x82", Text{0, 112, 4} + "bold" + Text{3, 2} + "ab"},
                        {{"COLOR", 'D', "RED"}, {"SIZE", 'C', "12"}, {"WHEN", 'B', "01/02/2003"},
                         {"RATIO", 'C', "-2.5"}});
    undated = app.add_thought(kNoDate, {"undated"});
    app.close();
  }
  const nlohmann::json j = nlohmann::json::parse(export_as({t}, ThoughtFormat::Json));
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["record"], t);
  EXPECT_EQ(j[0]["date"], "1983-03-15");
  EXPECT_EQ(j[0]["title"], "COLOR(RED)");
  EXPECT_EQ(j[0]["categorizations"],
            nlohmann::json::parse(R"([{"category": "COLOR", "type": "text", "value": "RED"},
                                      {"category": "SIZE", "type": "number", "value": 12},
                                      {"category": "WHEN", "type": "date", "value": "2003-01-02"},
                                      {"category": "RATIO", "type": "number", "value": -2.5}])"));
  // The byte 82 comes out as é. The coded line's characters are joined to "boldab", and its runs
  // of 4 and 2 cover those 6 characters; the plain line has null in its place so that both lists
  // keep the same length.
  EXPECT_EQ(j[0]["text"], nlohmann::json::parse(R"(["plain \u00e9", "boldab"])"));
  EXPECT_EQ(j[0]["runs"], nlohmann::json::parse(
                              R"([null, [{"attribute": 112, "length": 4}, {"attribute": 3, "length": 2}]])"));
  // JSON lines: the same object, one a line; an undated thought has the date null.
  const std::string lines = export_as({t, undated}, ThoughtFormat::Jsonl);
  // The first object ends at the first line feed; what follows it is the undated thought's object.
  const std::size_t end = lines.find('\n');
  EXPECT_EQ(nlohmann::json::parse(lines.substr(0, end)), j[0]);
  EXPECT_TRUE(nlohmann::json::parse(lines.substr(end + 1))["date"].is_null());
}

TEST_F(Formats, AJsonArrayAnotherToolWroteIsImported) {
  int created = 0;
  EXPECT_TRUE(import_as(R"([{"date": "2003-01-02", "text": "line one\nline two",
                             "categorizations": [{"category": "color", "value": "red"},
                                                 {"category": "pages", "value": 412},
                                                 {"category": "read", "type": "date", "value": "2021-01-15"}]},
                            {"text": ["no date given: today"]},
                            {"date": "2003-01-03", "text": []}])",
                        ThoughtFormat::Json, &created)
                  .empty());
  EXPECT_EQ(created, 3);
  const std::vector<int> r = imported();
  // A single string is divided at its line feeds, so it gives the same kind of lines as a list
  // does.
  EXPECT_EQ(to.lines(r[0]), (std::vector<Text>{"line one", "line two"}));
  EXPECT_EQ(to.thought(r[0]).date, date_code(2003, 1, 2));
  // No type is given for the first two: the string becomes text and the number 412 a numeric
  // category. The third has to say "date", since its value is a string as well.
  EXPECT_EQ(to.categorizations(r[0]),
            (std::vector<Text>{"COLOR=RED", "PAGES=412", "READ=01/15/2021"}));
  EXPECT_EQ(thoughts::def_type(*to.definition("PAGES")), 'C');
  EXPECT_EQ(to.thought(r[1]).date, kToday);
  EXPECT_TRUE(to.lines(r[2]).empty());  // a thought without text is stored sound
  to.sound();
}

TEST_F(Formats, AThoughtThatCannotBeReadWholeIsRefusedWithItsLineAndNothingOfItStored) {
  struct Case {
    const char* what;
    ThoughtFormat format;
    std::string bytes;
    std::vector<std::pair<int, std::string>> refused;  // line, message
    int created;
  };
  const std::vector<Case> cases = {
      {"json syntax", ThoughtFormat::Json, "[\n{\"text\": [\"a\"]},\n{\"text\": [\"b\"],}\n]",
       {{3, "not JSON: syntax error while parsing object key - unexpected '}'; expected string literal"}},
       0},
      {"json fields", ThoughtFormat::Json,
       "[{\"text\": [\"kept\"]},\n"
       " {\"text\": [\"x\"], \"categorizations\": [{\"category\": \"NEWCAT\", \"value\": \"v\"},\n"
       "    {\"category\": \"B\", \"type\": \"colour\", \"value\": \"v\"}]},\n"
       " {\"text\": [\"abc\"], \"runs\": [[{\"attribute\": 3, \"length\": 2}]]},\n"
       " {\"date\": \"2003-13-01\", \"text\": []},\n"
       " {\"lines\": []}]",
       {{2, "INVALID CONTENT TYPE"},
        {4, "the runs of a line cover 2 characters, the line holds 3"},
        {5, "INVALID MONTH"},
        {6, "\"text\" is missing"}},
       1},
      {"jsonl", ThoughtFormat::Jsonl,
       "{\"text\": \"one\"}\n\n{\"text\": 5}\n{nope\n{\"text\": \"two\"}\n{\"text\": [], \"x\": 1e99999}\n",
       {{3, "\"text\" is not a string or a list of lines"},
        {4, "not JSON: syntax error while parsing object key - invalid literal; last read: '{no'; "
            "expected string literal"},
        {6, "not JSON: number overflow parsing '1e99999'"}},
       2},
      {"json number out of range", ThoughtFormat::Json, "[{\"text\": [\"a\"]},\n {\"n\": -1e400}]",
       {{2, "not JSON: number overflow parsing '-1e400'"}},
       0},
      {"csv", ThoughtFormat::Csv,
       "date,category1,type1,value1,text\r\n"
       "2003-01-02,COLOR,text,RED,\"two\r\nlines\"\r\n"
       "2003-01-02,COLOR,text\r\n"
       ",SIZE,length,3,x\r\n"
       ",,,,\"unclosed\r\n",
       {{4, "3 fields, the header row has 5"}, {5, "INVALID CONTENT TYPE"}, {6, "a quoted field is not closed"}},
       1},
  };
  for (const Case& c : cases) {
    const int categories = to.b.category_count;
    // Begins at a value no case expects, so a count that was never written is noticed.
    int created = -1;
    std::vector<std::pair<int, std::string>> got;
    for (const ImportNotice& n : import_as(c.bytes, c.format, &created)) {
      EXPECT_TRUE(n.refused) << c.what;
      got.emplace_back(n.line, n.message);
    }
    EXPECT_EQ(got, c.refused) << c.what;
    EXPECT_EQ(created, c.created) << c.what;
    // NEWCAT was named before the thought's bad type was met, so it must not remain as an empty
    // category.
    EXPECT_EQ(to.definition("NEWCAT"), nullptr) << c.what;  // the refused thought's new category
    EXPECT_EQ(to.definition("SIZE"), nullptr) << c.what;
    (void)categories;
  }
  to.sound();
}

TEST_F(Formats, CsvQuotesAsRfc4180AndMarkdownEscapesItsMarkup) {
  int t = 0;
  {
    test::AppBuilder app(from.es.session);
    t = app.add_thought(date_code(1983, 3, 15),
                        {"a, \"quoted\" <b>", "# not a heading", Text{0, 120, 6} + "bright" + Text{3, 4} + " end",
                         "", "1. not a list"},
                        {{"A;B", 'D', "X: \"Y\""}});
    app.close();
  }
  const std::string csv = export_as({t}, ThoughtFormat::Csv);
  // The header has columns for five categorizations, whether or not they are used. Below, the four
  // unused ones give 4 x 3 = 12 empty fields before the text.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "date,category1,type1,value1,category2,type2,value2,category3,type3,value3,category4,"
            "type4,value4,category5,type5,value5,text,runs");
  // The runs column has one line for each line of the text: only the third is coded, so "120:6
  // 3:4" stands between two empty lines before and two after. Quotes inside a field are doubled,
  // and a field with line ends is quoted.
  EXPECT_NE(csv.find("1983-03-15,A;B,text,\"X: \"\"Y\"\"\",,,,,,,,,,,,,\"a, \"\"quoted\"\" <b>\r\n# not a "
                     "heading\r\nbright end\r\n\r\n1. not a list\",\"\r\n\r\n120:6 3:4\r\n\r\n\"\r\n"),
            std::string::npos)
      << csv;
  const std::string md = export_as({t}, ThoughtFormat::Markdown);
  // Two blanks at the end of a line are Markdown's hard line break; the line before an empty one
  // needs none. The backslashes keep "#", "<" and "1." from being read as markup.
  EXPECT_EQ(md,
            "## 1983-03-15 A;B(X: \"Y\")\n\n- A;B: X: \"Y\"\n\n"
            "a, \"quoted\" \\<b\\>  \n\\# not a heading  \n**bright** end\n\n1\\. not a list\n");
}

TEST_F(Formats, MarkdownFilesHaveSafeUniqueNamesFrontMatterAndAnIndex) {
  struct Case {
    int date;
    Text title;
    std::string name;
  };
  MarkdownNames names;
  // One MarkdownNames serves these cases in turn, so their order matters. The second empty title
  // takes "undated-2"; the title "2" would give that too and becomes "undated-2-2", and the next
  // empty title goes on to "undated-3". Characters unfit for a name shrink to a single hyphen and
  // leave none at the ends.
  const std::vector<Case> cases = {
      {date_code(1983, 3, 15), "COLOR(RED)", "1983-03-15-COLOR-RED.md"},
      {date_code(1983, 3, 15), "color(red)", "1983-03-15-color-red-2.md"},  // taken in another case
      {kNoDate, "CON", "undated-CON.md"},
      {kNoDate, "../../etc/passwd\x01\x1f:*?", "undated-etc-passwd.md"},
      {kNoDate, "", "undated.md"},
      {kNoDate, "", "undated-2.md"},
      {kNoDate, "2", "undated-2-2.md"},  // a title that reads as a number taken already
      {kNoDate, "", "undated-3.md"},
      {kNoDate, Text(200, 'x'), "undated-" + std::string(63, 'x') + ".md"},
  };
  for (const Case& c : cases) {
    ThoughtView v;
    v.date = c.date;
    v.title = c.title;
    EXPECT_EQ(names.file_name(v), c.name) << c.title;
  }

  int t = 0, other = 0;
  {
    test::AppBuilder app(from.es.session);
    // COLOR stands twice, so its values must be gathered in one list under one key. The last entry
    // has quotes and a colon in its name and a line feed in its value, either of which could break
    // the front matter if written as it is.
    t = app.add_thought(date_code(1983, 3, 15), {"text"},
                        {{"COLOR", 'D', "RED"}, {"SIZE", 'C', "12"}, {"COLOR", 'D', "BLUE"},
                         {"SAID \"HI\":", 'D', "A\nB"}});
    other = app.add_thought(date_code(1983, 3, 15), {"other"}, {{"COLOR", 'D', "RED"}});
    app.close();
  }
  from.options({});
  thoughts::list_switch(from.es.session, "");
  from.b.kept_list = int_text(t) + int_text(other);
  const std::filesystem::path folder = from.es.path("notes");
  ExportSetting setting;
  setting.format = ThoughtFormat::Markdown;
  setting.folder = folder;
  EXPECT_EQ(export_thoughts(from.scr, setting).exported, 2);
  EXPECT_EQ(test::file_contents(folder / "1983-03-15-COLOR-RED.md"),
            "---\ndate: 1983-03-15\ntitle: \"COLOR(RED)\"\n\"COLOR\": [\"RED\", \"BLUE\"]\n"
            "\"SIZE\": 12\n\"SAID \\\"HI\\\":\": \"A\u25d9B\"\n---\n\ntext\n");
  // Both thoughts have the same date and title, so their index entries read alike and only the
  // file names, the second with "-2", tell them apart.
  EXPECT_EQ(test::file_contents(folder / "index.md"),
            "# Thoughts\n\n- [1983-03-15 COLOR(RED)](1983-03-15-COLOR-RED.md)\n"
            "- [1983-03-15 COLOR(RED)](1983-03-15-COLOR-RED-2.md)\n");
  // A folder that holds files is not written into.
  EXPECT_EQ(export_thoughts(from.scr, setting).code, 1);
}

}  // namespace
}  // namespace zarn::utility
