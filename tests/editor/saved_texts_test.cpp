// Flow tests of the saved texts: Save lines, Load and Delete called as the Ctrl commands call
// them, with the file-name prompt answered by scripted keys, and the bytes of the files they leave.
#include "editor/saved_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/layouts.h"
#include "tests/editor/editor_flow.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/full_disk.h"

namespace zarn::editor::test {
namespace {

namespace fs = std::filesystem;
namespace layout = engine::layout;

constexpr int kSavedRecord = 256;  // record length of the saved-text file on disk

// Each test gets its own fixture object, built before the test body runs. The seven tab stops are
// columns 10 to 70 in tens. The commands read their file name from keys queued beforehand, so a
// test queues the answers first and calls the command afterwards.
struct SavedTexts : ::testing::Test, EditorHarness {
  SavedTexts() {
    zarn::test::launcher_block(session, "TEST");
    b.left_margin = 1;
    b.right_margin = 80;
    b.tab_stops = "\x0A\x14\x1E\x28\x32\x3C\x46";
  }

  // The page shown with the cursor on line n, as the editor has it between two keys.
  void cursor_on_line(int n, int col = 1) {
    b.edit_top = n <= 20 ? 1 : n;
    ed.show_header();
    ed.show_page();
    ed.show_ruler();
    ed.move_to(kFirstTextRow + n - b.edit_top, col);
  }
  void set_text(const std::vector<Text>& lines) {
    // Lines count from 1, so pool[0] is left alone. The line store is cleared first, or lines of a
    // longer text from an earlier case would remain beyond text_last.
    for (int i = 1; i <= kLineLimit; ++i) b.pool[i].clear();
    for (std::size_t i = 0; i < lines.size(); ++i) b.pool[i + 1] = lines[i];
    b.text_last = static_cast<int>(lines.size());
  }
  std::vector<Text> text() const {
    return {b.pool.begin() + 1, b.pool.begin() + 1 + std::max(b.text_last, 0)};
  }
  // A file name typed at the prompt and accepted.
  void answer(std::string_view name) {
    keys.type(name);
    keys.push("\r");
  }
  void escape() { keys.push(chr(27)); }

  fs::path path(std::string_view name) const { return pf.dos.resolve(name); }
  std::string bytes_of(std::string_view name) const {
    return zarn::test::file_contents(path(name));
  }
  void write_bytes(std::string_view name, std::string_view bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string record(std::string_view name, int r) const {
    // Record r starts at byte (r - 1) * 256, so record 2 starts at byte 256. The file is read
    // again on each call and shows what is on disk now. A link far beyond the end makes substr
    // throw, which fails the test.
    return bytes_of(name).substr(static_cast<std::size_t>((r - 1) * kSavedRecord), kSavedRecord);
  }
  // Row 24 from column c.
  std::string row24(int c = 1) const {
    return row(24).substr(std::min<std::size_t>(row(24).size(), c - 1));
  }
  // True when a file number holds the saved-text file.
  bool saved_text_open() const {
    // Two ways of being left open count. The first loop finds a file number with an open file but
    // no slot; the second finds one whose slot is the pool entry describing the saved-text file.
    for (int f = 2; f <= 4; ++f)
      if (session.files[static_cast<std::size_t>(f)] && b.slot_table[f] == 0) return true;
    for (int f = 2; f <= 4; ++f)
      if (b.slot_table[f] == b.descriptor_base() + layout::kSavedTextFile) return true;
    return false;
  }
};

// A text with attributes: segmented lines of several segments, a plain line, empty lines, and
// enough of it that it needs continuation records.
std::vector<Text> attributed_text(int lines) {
  std::vector<Text> t;
  for (int i = 0; i < lines; ++i) {
    if (i % 7 == 3) {
      t.emplace_back();
    } else {
      t.push_back(seg(3, "line " + std::to_string(i)) + more(112, " reverse ") +
                  more(0x8F, std::string(static_cast<std::size_t>(i * 2), '\xC4')));
    }
  }
  t[5] = "a plain line";
  return t;
}

// A save of zero lines is enough to run the prompt. A name without an extension gets .SAV, and one
// without a drive takes the drive of the application name. That drive counts towards the position
// of the dot: ABCDEFGHI in B:BOOKS becomes eleven characters, so its dot would be at 12 and the
// name is refused.
TEST_F(SavedTexts, TheFileNamePromptCompletesTheNameOrAsksAgain) {
  struct Case {
    Text app_name;
    std::string typed;
    Text remembered;  // empty: the name is refused
  };
  const std::vector<Case> cases = {
      {"TEST", "NOTES", "NOTES.SAV"},
      {"TEST", "notes.txt", "NOTES.TXT"},
      {"B:BOOKS", "NOTES.TXT", "B:NOTES.TXT"},  // the application's drive
      {"B:BOOKS", "C:NOTES", "C:NOTES.SAV"},
      {"TEST", "ABCDEFGHIJ.TXT", "ABCDEFGHIJ.TXT"},  // the dot at position 11
      {"B:BOOKS", "ABCDEFGHI", ""},                  // B:ABCDEFGHI: the dot at position 12
      {"TEST", "D:NOTES.TXT", ""},  // a drive other than A, B, C or the application's
      {"TEST", "NO-TES.TXT", ""},
      {"TEST", "A.B.TXT", ""},
      {"TEST", ".TXT", ""},  // no name
      {"TEST", "B:", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app_name + " " + c.typed);
    b.app_name = c.app_name;
    b.aux_file_name.clear();
    const int bells = pf.sound.bells();
    set_text({"one line"});
    cursor_on_line(1);
    answer(c.typed);
    // A refused name beeps once and leaves the prompt waiting, so it needs the extra Esc. Queued
    // after an accepted name, that key would stay unread and answer the prompt of the next case.
    if (c.remembered.empty()) escape();  // asked again: cancel
    save_lines(ed, 0);
    EXPECT_EQ(b.aux_file_name, c.remembered);
    EXPECT_EQ(pf.sound.bells() - bells, c.remembered.empty() ? 1 : 0);
    if (!c.remembered.empty()) {
      EXPECT_TRUE(fs::exists(path(c.remembered)));
    }
    EXPECT_FALSE(saved_text_open());
  }
}

TEST_F(SavedTexts, AnAttributedTextComesBackByteForByteWithItsSettings) {
  const std::vector<Text> block = attributed_text(30);
  std::vector<Text> first = {"before"};
  first.insert(first.end(), block.begin(), block.end());
  first.push_back("after");
  set_text(first);
  b.left_margin = 5;
  b.right_margin = 70;
  b.alt_keys = "\xC4\xB3\xDA\xBF\xC0\xD9\x82\x81\x8A\x85\x97\x9C";
  b.tab_stops.clear();
  for (int c = 5; c <= 70; c += 5) b.tab_stops += chr(c);  // 14 stops: the first 12 are kept
  const Text kept_stops = b.tab_stops.substr(0, 12);
  const Text keys_typed = b.alt_keys;
  // The record manager is at work on the application: the commands leave it as it was.
  records.select_file(layout::kThoughtFile);
  const int slot = b.current_slot;

  cursor_on_line(2);
  answer("BLOCK");
  save_lines(ed, 30);
  EXPECT_EQ(b.aux_file_name, "BLOCK.SAV");
  EXPECT_EQ(text(), first);
  EXPECT_EQ(b.editor_state, 0);  // saving is no change

  const std::string header = record("BLOCK.SAV", 1);
  EXPECT_EQ(byte_at(header, layout::kObjectPos), layout::kSavedTextFile);
  const auto settings = layout::EditorSettings::parse(
      mid(header, layout::kSavedSettingsPos, layout::kSavedSettingsLength));
  EXPECT_EQ(settings.left_margin, 5);
  EXPECT_EQ(settings.right_margin, 70);
  EXPECT_EQ(settings.alt_keys, keys_typed);
  EXPECT_EQ(settings.tab_stops, kept_stops);
  EXPECT_EQ(int_at(header, layout::kSavedCountPos), 30);
  // The lines that do not fit the header are in its chain, in records owned by nothing.
  int links = 0;
  for (int r = int_at(header, layout::kSavedLinkPos); r != 0;
       r = int_at(record("BLOCK.SAV", r), layout::kContinuationLinkPos), ++links) {
    // The limit ends the walk when the links go round in a circle; without it a looping chain
    // would hang the test.
    ASSERT_LT(links, 20);
    EXPECT_EQ(record("BLOCK.SAV", r).substr(0, 2), std::string(2, '\0'));
  }
  EXPECT_GT(links, 1);

  // Into another thought, whose settings differ.
  set_text({"first", "second"});
  b.left_margin = 1;
  b.right_margin = 80;
  b.alt_keys = "ABCDEFGHIJKL";
  b.tab_stops = "\x0A\x14";
  cursor_on_line(2);
  keys.push("\r");  // the name offered is the one remembered
  load_text(ed);

  std::vector<Text> second = {"first"};
  second.insert(second.end(), block.begin(), block.end());
  second.push_back("second");
  EXPECT_EQ(text(), second);
  EXPECT_EQ(b.left_margin, 5);
  EXPECT_EQ(b.right_margin, 70);
  EXPECT_EQ(b.alt_keys, keys_typed);
  EXPECT_EQ(b.tab_stops, kept_stops);
  EXPECT_EQ(b.editor_state, 2);
  // The ruler shows the margins and the twelve stops loaded.
  EXPECT_EQ(pf.display.char_at(23, 4), '=');
  // Stop n is column 5 * n, so the twelfth is column 60 and shows a mark. Column 65 would be the
  // thirteenth, which the save dropped, and shows the plain ruler.
  EXPECT_EQ(pf.display.char_at(23, 60), 24);
  EXPECT_EQ(pf.display.char_at(23, 65), '-');
  EXPECT_EQ(pf.display.char_at(23, 70), 17);
  EXPECT_EQ(row(4), "line 0 reverse");
  EXPECT_EQ(pf.display.attr_at(4, 8), 112);

  EXPECT_EQ(records.cur_object, layout::kThoughtFile);
  EXPECT_EQ(records.file_id, layout::kMainDataFile);
  EXPECT_EQ(b.current_slot, slot);
  EXPECT_EQ(b.text_first, 1);
  EXPECT_EQ(b.text_limit, kLineLimit);
  EXPECT_FALSE(saved_text_open());
}

TEST_F(SavedTexts, ZeroLinesKeepOnlyTheSettingsAndLoadingThemInsertsNoLines) {
  set_text({"one", "two", "three"});
  b.left_margin = 10;
  b.right_margin = 60;
  b.alt_keys = "MNOPQRSTUVWX";
  b.tab_stops = "\x0F\x19";
  cursor_on_line(2);
  answer("SETTINGS");
  save_lines(ed, 0);
  // From byte 15 the header has the two margins (0A is 10, 3C is 60), the twelve keys, twelve
  // bytes of tab stops filled up with zeros, and two more zero bytes: 2 + 12 + 12 + 2 = 28.
  EXPECT_EQ(mid(record("SETTINGS.SAV", 1), 15, 28),
            "\x0A\x3C"
            "MNOPQRSTUVWX" +
                Text("\x0F\x19") + Text(10, '\0') + Text(2, '\0'));

  b.left_margin = 1;
  b.right_margin = 80;
  b.alt_keys = "ABCDEFGHIJKL";
  b.tab_stops = "\x0A";
  keys.push("\r");
  load_text(ed);
  EXPECT_EQ(text(), (std::vector<Text>{"one", "two", "three"}));
  EXPECT_EQ(b.left_margin, 10);
  EXPECT_EQ(b.right_margin, 60);
  EXPECT_EQ(b.alt_keys, "MNOPQRSTUVWX");
  EXPECT_EQ(b.tab_stops, "\x0F\x19");
  EXPECT_EQ(b.editor_state, 0);
  EXPECT_EQ(pf.display.char_at(23, 10), 16);
  EXPECT_EQ(pf.display.char_at(23, 15), 24);
  EXPECT_FALSE(saved_text_open());

  // A saved text never saved into (here one that did not exist) has no settings: a beep, and
  // nothing changes.
  const int bells = pf.sound.bells();
  answer("FRESH");
  load_text(ed);
  EXPECT_EQ(pf.sound.bells() - bells, 1);
  // The load created the file and put the object number in its header, but byte 15, where a saved
  // text has its left margin, is still 0. The margins must therefore stay those of the load
  // before.
  EXPECT_EQ(byte_at(record("FRESH.SAV", 1), 1), layout::kSavedTextFile);
  EXPECT_EQ(byte_at(record("FRESH.SAV", 1), 15), 0);
  EXPECT_EQ(b.left_margin, 10);
  EXPECT_EQ(text().size(), 3u);
  EXPECT_FALSE(saved_text_open());
}

// The same file is saved with 30, 2 and again 30 lines, and its size must not change after the
// first save. The shorter text leaves the chain linked and its records empty, and the longer one
// fills those records again instead of adding new ones.
TEST_F(SavedTexts, ASmallerSaveReusesTheChainAndEmptiesTheRecordsLeftOver) {
  std::vector<Text> long_text;
  for (int i = 0; i < 30; ++i)
    long_text.push_back(seg(3, std::string(60, static_cast<char>('a' + i % 26))));
  set_text(long_text);
  cursor_on_line(1);
  answer("REUSED");
  save_lines(ed, 30);
  const std::size_t size = bytes_of("REUSED.SAV").size();

  keys.push("\r");
  // Two lines fit in the header record, so the whole chain is left over and each of its records
  // must begin with the end-of-lines byte. The count above 0 rules out a chain that was cut off.
  save_lines(ed, 2);
  EXPECT_EQ(bytes_of("REUSED.SAV").size(), size);
  const std::string header = record("REUSED.SAV", 1);
  EXPECT_EQ(int_at(header, layout::kSavedCountPos), 2);
  int emptied = 0;
  for (int r = int_at(header, layout::kSavedLinkPos); r != 0;
       r = int_at(record("REUSED.SAV", r), layout::kContinuationLinkPos), ++emptied) {
    ASSERT_LT(emptied, 20);
    EXPECT_EQ(byte_at(record("REUSED.SAV", r), layout::kContinuationTextPos), layout::kEndOfLines);
  }
  EXPECT_GT(emptied, 0);

  set_text({""});  // a new thought: one empty line
  cursor_on_line(1);
  keys.push("\r");
  load_text(ed);
  EXPECT_EQ(text(), (std::vector<Text>{long_text[0], long_text[1], ""}));

  // The whole text again fits the records the file already has.
  set_text(long_text);
  cursor_on_line(1);
  keys.push("\r");
  save_lines(ed, 30);
  EXPECT_EQ(bytes_of("REUSED.SAV").size(), size);
}

// The file takes characters without their attributes, so the three segments of the first line join
// into one. A starred line is left out whether it is plain or segmented, while an empty line still
// gives CR LF. The second round uses the same name, so the exact match also shows that old
// contents are replaced.
TEST_F(SavedTexts, ATextFileGetsTheCharactersOfItsLinesButNotTheStarredOnes) {
  struct Case {
    platform::TextEncoding encoding;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {platform::TextEncoding::Cp437, "caf\x82 \xC4\r\n\r\nplain line\r\n"},
      {platform::TextEncoding::Utf8, "caf\xC3\xA9 \xE2\x94\x80\r\n\r\nplain line\r\n"},
  };
  for (const auto& c : cases) {
    session.settings.text_encoding = c.encoding;
    set_text({seg(3, "caf") + more(112, "\x82") + more(14, " \xC4"), "* a note left out",
              seg(14, "*") + more(3, "starred"), "", "plain line"});
    cursor_on_line(1);
    answer("NOTES.TXT");
    save_lines(ed, 999);  // more than the text has: to its end
    EXPECT_EQ(bytes_of("NOTES.TXT"), c.bytes);
    EXPECT_EQ(b.editor_state, 0);
  }
}

TEST_F(SavedTexts, ATextFileLoadsInEitherEncodingWithItsReplacementsTold) {
  // These are 100 characters without a blank. The comma is character 70, and the line must be
  // broken right after it, into 70 and 30 characters.
  const std::string words = std::string(69, 'w') + "," + std::string(30, 'x');
  struct Case {
    std::string bytes;
    std::vector<Text> lines;
    std::string notice;  // row 25
  };
  // Valid UTF-8 is converted, and the euro sign, which CP437 lacks, becomes a counted question
  // mark. The lone byte 82 in the third case is not valid UTF-8, so that file is taken as CP437.
  // The byte order mark and the final 1A leave no character in the text, and LF alone ends a line.
  const std::vector<Case> cases = {
      {"caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC\r\n",
       {"caf\x82 \x81 ?"},
       " 1 CHARACTER NOT IN THE PC CHARACTER SET BECAME \"?\""},
      {"\xEF\xBB\xBF\xE2\x82\xAC and \xE2\x82\xAC\n",
       {"? and ?"},
       " 2 CHARACTERS NOT IN THE PC CHARACTER SET BECAME \"?\""},
      {"caf\x82\r\nline two\n\x1a", {"caf\x82", "line two"}, ""},
      {words + "\n", {words.substr(0, 70), words.substr(70)}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    write_bytes("IN.TXT", c.bytes);
    set_text({"kept"});
    b.editor_state = 0;
    cursor_on_line(1);
    answer("IN.TXT");
    load_text(ed);
    std::vector<Text> expected = c.lines;
    expected.push_back("kept");
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(row(25), c.notice);
    EXPECT_EQ(b.editor_state, 2);
    EXPECT_EQ(row(3), c.lines[0]);
    // Without this, the notice of one case would still stand on row 25 in the cases that expect
    // none.
    scr.clear_message_rows();
  }
}

// The rows from the cursor row on show the loaded lines and the text that moved down below them.
TEST_F(SavedTexts, TheLinesBelowALoadStayInView) {
  for (const std::string name : {"TWO.SAV", "TWO.TXT"}) {
    SCOPED_TRACE(name);
    set_text({"one", "two", "three"});
    cursor_on_line(1);
    answer(name);
    save_lines(ed, 2);
    cursor_on_line(2);
    answer(name);
    load_text(ed);
    EXPECT_EQ(text(), (std::vector<Text>{"one", "one", "two", "two", "three"}));
    for (int r = 3; r <= 7; ++r) EXPECT_EQ(row(r), b.pool[r - 2]) << r;
  }
}

TEST_F(SavedTexts, LoadingATextFileThatIsNotThereCreatesItEmpty) {
  set_text({"one", "two"});
  cursor_on_line(2, 3);
  keys.check([&] {
    // The cursor position is marked while the name is asked for.
    EXPECT_EQ(pf.display.char_at(4, 3), '*');
    EXPECT_EQ(pf.display.attr_at(4, 3), 0x8F);
    EXPECT_EQ(row24().substr(0, 5), "LOAD:");
    EXPECT_EQ(row24(35).substr(0, 9), "Filename?");
  });
  answer("NOTES.TXT");
  load_text(ed);
  EXPECT_TRUE(fs::exists(path("NOTES.TXT")));
  EXPECT_EQ(bytes_of("NOTES.TXT"), "");
  EXPECT_EQ(text(), (std::vector<Text>{"one", "two"}));
  EXPECT_EQ(row(4), "two");  // the mark is gone
  EXPECT_EQ(row24().substr(0, 5), "LOAD:");
}

TEST_F(SavedTexts, WithoutRoomForAllOnlyTheLinesThatFitAreLoaded) {
  struct Case {
    std::string name;
    int filled;  // lines of the text
    int cursor;  // the cursor line
    int loaded;
  };
  const std::vector<Case> cases = {
      {"THIRTY.TXT", 490, 1, 10},  // 10 empty lines at the end
      {"THIRTY.SAV", 490, 1, 10},
      {"THIRTY.TXT", 3, 495, 6},  // near the end: the lines up to 500 only
      {"THIRTY.SAV", 3, 495, 6},
  };
  std::vector<Text> thirty;
  for (int i = 1; i <= 30; ++i) thirty.push_back("saved " + std::to_string(i));
  std::string file;
  for (const auto& l : thirty) file += l + "\r\n";
  write_bytes("THIRTY.TXT", file);
  set_text(thirty);
  cursor_on_line(1);
  answer("THIRTY.SAV");
  save_lines(ed, 30);
  const Text description = b.pool[b.descriptor_base() + layout::kSavedTextFile];

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " at line " + std::to_string(c.cursor));
    std::vector<Text> lines;
    for (int i = 1; i <= c.filled; ++i) lines.push_back("line " + std::to_string(i));
    set_text(lines);
    cursor_on_line(c.cursor);
    const int bells = pf.sound.bells();
    answer(c.name);
    load_text(ed);
    for (int i = 0; i < c.loaded; ++i) EXPECT_EQ(b.pool[c.cursor + i], thirty[i]);
    if (c.cursor == 1) {
      EXPECT_EQ(b.pool[11], "line 1");
      EXPECT_EQ(b.pool[500], "line 490");
    }
    EXPECT_EQ(b.text_last, 500);
    EXPECT_EQ(row24(15).substr(0, 15), "NOT ENOUGH ROOM");
    EXPECT_EQ(pf.sound.bells() - bells, 1);
    // Nothing went past the line store into the record manager's part of the pool.
    EXPECT_TRUE(b.pool[501].empty());
    EXPECT_EQ(b.pool[b.descriptor_base() + layout::kSavedTextFile], description);
  }
}

TEST_F(SavedTexts, AFileThatCannotBeUsedIsToldOnRow24AndTheTextStays) {
  fs::create_directory(path("FOLDER.TXT"));
  write_bytes("LETTER.SAV", "Dear reader,\r\nthis is no saved text.\r\n");
  struct Case {
    Text app_name;
    bool save;
    std::string typed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"TEST", false, "FOLDER.TXT", "CANNOT READ FOLDER.TXT - NOT A FILE"},
      {"TEST", true, "FOLDER.TXT", "CANNOT WRITE FOLDER.TXT - NOT A FILE"},
      {"D:BOOKS", true, "NOTES.TXT", "CANNOT WRITE D:NOTES.TXT - DRIVE NOT AVAILABLE"},
      {"D:BOOKS", false, "NOTES.TXT", "CANNOT READ D:NOTES.TXT - DRIVE NOT AVAILABLE"},
      {"D:BOOKS", true, "NOTES", "CANNOT WRITE D:NOTES.SAV - DRIVE NOT AVAILABLE"},
      {"TEST", false, "LETTER", "CANNOT READ LETTER.SAV - NOT A SAVED TEXT"},
      {"TEST", true, "LETTER", "CANNOT WRITE LETTER.SAV - NOT A SAVED TEXT"},
  };
  const std::vector<Text> kept = {seg(3, "the text") + more(112, " stays"), "as it was"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    b.app_name = c.app_name;
    set_text(kept);
    b.editor_state = 1;
    cursor_on_line(1);
    answer(c.typed);
    c.save ? save_lines(ed, 2) : load_text(ed);
    EXPECT_EQ(row24(), "ERROR >>> " + c.message);
    EXPECT_EQ(text(), kept);
    EXPECT_EQ(row(3), "the text stays");
    EXPECT_FALSE(saved_text_open());
  }
  EXPECT_EQ(bytes_of("LETTER.SAV"), "Dear reader,\r\nthis is no saved text.\r\n");
  EXPECT_TRUE(fs::is_directory(path("FOLDER.TXT")));
}

// After a failed save the old contents must survive. The text file is compared byte for byte,
// while the saved text is loaded again and must give its two old lines.
TEST_F(SavedTexts, AFullDiskLeavesTheFilesAsTheyWereAndTheTextAsItIs) {
  const std::vector<Text> before = {seg(3, "the old lines"), seg(3, "of both files")};
  set_text(before);
  cursor_on_line(1);
  answer("OLD.TXT");
  save_lines(ed, 2);
  answer("OLD.SAV");
  save_lines(ed, 2);
  const std::string text_file = bytes_of("OLD.TXT");

  std::vector<Text> longer;
  for (int i = 0; i < 200; ++i) longer.push_back(seg(3, std::string(70, 'n')));
  set_text(longer);
  cursor_on_line(1);
  for (const std::string name : {"OLD.TXT", "OLD.SAV"}) {
    SCOPED_TRACE(name);
    answer(name);
    {
      // The limit is the present size of the file, which 200 lines of 70 characters exceed. The
      // braces end the shortage before the checks and the next round.
      zarn::test::FullDisk full(bytes_of(name).size());
      save_lines(ed, 200);
    }
    EXPECT_EQ(row24(), "ERROR >>> CANNOT WRITE " + name + " - DISK FULL");
    EXPECT_EQ(text(), longer);
    EXPECT_FALSE(saved_text_open());
  }
  EXPECT_EQ(bytes_of("OLD.TXT"), text_file);
  // The saved text still gives its old lines.
  set_text({""});
  cursor_on_line(1);
  // Enter alone accepts the remembered name. That is OLD.SAV because the loop above took it last,
  // so the order of the two names matters.
  keys.push("\r");
  load_text(ed);
  EXPECT_EQ(text(), (std::vector<Text>{before[0], before[1], ""}));
}

TEST_F(SavedTexts, DeleteRemovesFilesUntilCancelledAndSaysWhatBecameOfEach) {
  write_bytes("NOTES.TXT", "a line\r\n");
  set_text({"one"});
  cursor_on_line(1);
  answer("OLD");
  save_lines(ed, 1);
  ASSERT_TRUE(fs::exists(path("OLD.SAV")));

  // The whole dialogue is queued before the single call of delete_saved_texts, which asks again
  // after each file until Esc. Each check stands between two answers and so sees the screen after
  // the previous file was dealt with.
  keys.check([&] { EXPECT_EQ(row24().substr(0, 7), "UNSAVE:"); });
  answer("NOTES.TXT");
  keys.check([&] {
    EXPECT_EQ(row24(12).substr(0, 13), "FILE DELETED.");
    EXPECT_EQ(b.aux_file_name, "");
  });
  answer("OLD");
  keys.check([&] { EXPECT_EQ(row24(12).substr(0, 13), "FILE DELETED."); });
  answer("GONE.TXT");
  keys.check([&] {
    // The message is compared over 23 characters, columns 12 to 34, so a rest of the longer "FILE
    // DELETED." would show; the prompt starts at column 35. A name that was not found stays there,
    // while a deleted one is forgotten.
    EXPECT_EQ(row24(12).substr(0, 23), pad("NO SUCH FILE", 23));  // in place of "FILE DELETED."
    EXPECT_EQ(row24(35).substr(0, 18), "Filename? GONE.TXT");
  });
  escape();
  const int bells = pf.sound.bells();
  delete_saved_texts(ed);
  EXPECT_EQ(pf.sound.bells() - bells, 1);
  EXPECT_FALSE(fs::exists(path("NOTES.TXT")));
  EXPECT_FALSE(fs::exists(path("OLD.SAV")));
  EXPECT_EQ(b.aux_file_name, "GONE.TXT");
  EXPECT_FALSE(saved_text_open());
  EXPECT_EQ(text(), std::vector<Text>{"one"});
}

}  // namespace
}  // namespace zarn::editor::test
