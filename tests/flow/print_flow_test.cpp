// The print options screen and the print job, driven by keys, with every byte the printer got.
#include "tests/flow/print_flow.h"

#include <cerrno>
#include <cstring>

#include "platform/file_layer.h"
#include "platform/printer_sink.h"
#include "thoughts/next_match.h"
#include "utility/environment_records.h"
#include "utility/page_formatter.h"

namespace zarn::test {
namespace {

using engine::layout::environment_record;
using engine::layout::PrintOptions;

const Text kTop = empty_lines(2);  // the default top margin

TEST_F(PrintFlow, TheCurrentThoughtIsPrintedOnAPageOfItsOwn) {
  current = add({"hello", "world", "", ""});
  print_with("");
  run();
  EXPECT_EQ(printer.output, kTop + printed({"hello", "world"}) + "\f");
  EXPECT_EQ(printer.closes, 1);
  EXPECT_EQ(row(25), "*** END OF PRINTING ***");
  EXPECT_EQ(int_at(block().current_thought, 1), current);
}

TEST_F(PrintFlow, TwoCopiesOfTheCollectionEachEndWithAFormFeed) {
  const int one = add({"one"});
  const int two = add({"two"});
  collection = {one, two};
  current = two;
  print_with("", {{"C", ""}, {"X", "2"}});
  run();
  const Text copy = kTop + printed({"one"}) + "\f" + kTop + printed({"two"}) + "\f";
  EXPECT_EQ(printer.output, copy + copy);
  EXPECT_EQ(f.t.row(18).substr(35, 2), " 2");
  // The user's current thought and active list are given back.
  EXPECT_EQ(int_at(block().current_thought, 1), two);
  EXPECT_EQ(block().kept_list, thoughts::kMarker);
  EXPECT_EQ(block().collected, int_text(one) + int_text(two));
}

TEST_F(PrintFlow, ALineRangePastTheThoughtPrintsOnlyItsTitleBlock) {
  current = add({"1", "2", "3", "4", "5", "6", "7", "8"});
  enter("");
  option("1");
  type("4");
  enter("10");
  enter("20");
  type(kReturn);
  type(kReturn);
  run();
  const Text title = "Dated 03/15/1990";
  EXPECT_EQ(printer.output, kTop + printed({Text(title.size(), '_'), title, ""}) + "\f");
}

TEST_F(PrintFlow, WithoutNewPagesThoughtsFollowAfterThreeEmptyLinesOrOnANewPage) {
  // A first thought of n lines leaves 56 - n lines on the page after its title block.
  for (int n : {49, 52}) {
    SCOPED_TRACE(n);
    PrintRun g;
    std::vector<Text> lines(static_cast<std::size_t>(n), "x");
    g.collection = {g.add(lines), g.add({"second"})};
    g.print_with("", {{"C", ""}, {"1", ""}, {"5", ""}});
    g.run();
    const Text title = "Dated 03/15/1990";
    const Text block = printed({Text(title.size(), '_'), title, ""});
    const Text between = n == 49 ? empty_lines(3) : "\f" + kTop;
    EXPECT_EQ(g.printer.output,
              kTop + block + printed(lines) + between + block + printed({"second"}) + "\f");
  }
}

TEST_F(PrintFlow, ReturnAtThePromptPrintsAndZeroRingsTheBell) {
  current = add({"text"});
  enter("");
  type("0");
  run();
  EXPECT_EQ(f.t.pf.sound.bells(), 1);
  EXPECT_EQ(printer.output, "");
  EXPECT_EQ(f.t.pf.display.cursor_row(), 20);
}

TEST_F(PrintFlow, AnEnvironmentChosenWithOption8IsShownOnTheScreenAgain) {
  auto e = engine::layout::PrinterEnvironment::zero();
  e.name = "LASER";
  e.description = "THE LASER UPSTAIRS";
  e.top_of_form = 'N';
  utility::write_environment(s, environment_record(2), e);
  enter("");
  type("8");
  key(platform::scan::kDown);
  type(kEsc);
  run();
  EXPECT_EQ(row(3).substr(9, 33), "LASER" + Text(10, ' ') + "THE LASER UPSTAIRS");
  EXPECT_EQ(current_environment(), 2);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 5);  // the title field again
}

TEST_F(PrintFlow, TheOptionsAreKeptWithEscAtThePromptOnly) {
  enter("Chapter one");
  option("7");
  option("S");
  option("P", "72");
  option("L", "4");
  type(kEsc);
  run();
  const PrintOptions o = PrintOptions::parse(block().print_options);
  EXPECT_TRUE(o.numbers);
  EXPECT_EQ(o.which, 'S');
  EXPECT_EQ(o.page_length, 72);
  EXPECT_EQ(o.left, 4);
  EXPECT_EQ(block().print_title, "Chapter one");
  EXPECT_EQ(menu_starts, 2);  // back to the main menu

  PrintRun g;
  g.enter("Other");
  g.option("7");
  g.key(platform::scan::kUp);  // back to the title
  g.type(kEsc);
  g.run();
  EXPECT_FALSE(PrintOptions::parse(g.block().print_options).numbers);
}

TEST_F(PrintFlow, TheLineRangeFieldsSayWhatIsWrong) {
  enter("");
  type("4");
  enter("300");
  run();
  EXPECT_EQ(row(24), "ERROR >>> MUST BE LESS THAN 255");

  PrintRun g;
  g.enter("");
  g.type("4");
  g.enter("10");
  g.enter("5");
  g.run();
  EXPECT_EQ(g.row(24), "ERROR >>> CANNOT BE LESS THAN LINE 10");
}

TEST_F(PrintFlow, TheMarginFieldsLeaveALineOfThePage) {
  // Page 66, top 2, bottom 5: the top margin can be 60 at most, the bottom 63, the page no
  // shorter than 8 lines.
  struct Case {
    const char* key;
    const char* value;
    const char* error;
  };
  const Case cases[] = {{"T", "61", "MUST BE LESS THAN 61"},
                        {"B", "64", "MUST BE LESS THAN 64"},
                        {"P", "7", "MUST BE MORE THAN 7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PrintRun g;
    g.enter("");
    g.option(c.key, c.value);
    g.run();
    EXPECT_EQ(g.row(24), Text("ERROR >>> ") + c.error);
  }
  enter("");
  option("T", "60");
  option("P", "62");
  type(kEsc);  // the page length field read again: Esc keeps 66
  type(kEsc);  // the prompt: the options are kept
  run();
  const PrintOptions o = PrintOptions::parse(block().print_options);
  EXPECT_EQ(o.top, 60);
  EXPECT_EQ(o.page_length, 66);  // 62 is refused: 60 and 5 leave no line
}

TEST_F(PrintFlow, DotCommandsWithNumbersOutOfRangeArePrintedAsText) {
  const std::vector<Text> lines = {"\\LEFT -5", "\\MARG=99999", "\\LEFT 1E9", "\\TOP 99", "end"};
  current = add(lines);
  print_with("");
  run();
  EXPECT_EQ(printer.output, kTop + printed(lines) + "\f");
  EXPECT_EQ(row(25), "*** END OF PRINTING ***");
}

TEST_F(PrintFlow, IncludedThoughtsArePrintedInPlaceOrTheLineSaysWhy) {
  struct Case {
    const char* line;
    std::vector<Text> out;
  };
  const Case cases[] = {
      {"\\INCLUDE NOTES(Q1)", {"before", "quarter one", "after"}},
      {"\\INCLUDE NOTES (Q1)", {"before", "\\INCLUDE NOTES (Q1)\x04   *** NOT FOUND ***", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PrintRun g;
    g.add({"quarter one"}, {{"NOTES", 'D', "Q1"}});
    g.current = g.add({"before", c.line, "after"});
    g.print_with("");
    g.run();
    EXPECT_EQ(g.printer.output, kTop + printed(c.out) + "\f");
    EXPECT_EQ(int_at(g.block().current_thought, 1), g.current);
  }
}

TEST_F(PrintFlow, AThoughtIncludingItselfIsPrintedOnceInsideItself) {
  current = add({"self", "\\INCLUDE NOTES(ME)", "end"}, {{"NOTES", 'D', "ME"}});
  print_with("");
  run();
  EXPECT_EQ(printer.output,
            kTop +
                printed({"self", "self", "\\INCLUDE NOTES(ME)\x04   *** INCLUDE NESTING ERROR  ***",
                         "end", "end"}) +
                "\f");
}

TEST_F(PrintFlow, TitleAndPageNumbersHeadEveryPage) {
  current = add({"a", "\\PAGE", "b", "\\S1", "c"});
  print_with("My notes", {{"7", ""}});
  run();
  const Text head = kTop + "My notes       PAGE 1" + empty_lines(3);
  const Text head2 = kTop + "My notes       PAGE 2" + empty_lines(3);
  EXPECT_EQ(printer.output,
            head + printed({"a"}) + "\f" + head2 + printed({"b", "c"}) + empty_lines(1) + "\f");
}

TEST_F(PrintFlow, NothingToPrint) {
  print_with("");
  run();
  EXPECT_EQ(row(25), "NO CURRENT THOUGHT.");
  PrintRun g;
  g.print_with("", {{"C", ""}});
  g.run();
  EXPECT_EQ(g.row(25), "NOTHING TO PRINT");
  EXPECT_EQ(g.printer.output, "");
}

TEST_F(PrintFlow, AFailingPrinterIsNotAvailableAndZarnGoesOn) {
  for (bool at_close : {false, true}) {
    SCOPED_TRACE(at_close);
    PrintRun g;
    g.current = g.add({"text"});
    g.printer.online = at_close;
    g.printer.failing_close = at_close;
    g.print_with("");
    g.run();
    EXPECT_EQ(g.row(25), "PRINTER NOT AVAILABLE");
    EXPECT_EQ(g.printer.closes, at_close ? 1 : 0);
    // The option prompt reads the next key.
    EXPECT_EQ(g.f.t.pf.display.cursor_row(), 20);
    EXPECT_EQ(g.f.t.pf.display.cursor_col(), 7);
  }
}

TEST_F(PrintFlow, APrinterFileThatCannotBeWrittenIsNotAvailable) {
  // The printer's file fails a write (a full disk, an I/O error) at its first write and later.
  for (const int nth : {1, 2}) {
    for (const int error : {ENOSPC, EIO}) {
      SCOPED_TRACE(std::to_string(nth) + " " + std::strerror(error));
      PrintRun g;
      const auto file = g.f.t.pf.home.path() / "LPT1.PRN";
      platform::SinkPrinter sink(file.string());
      g.printer.through = &sink;
      g.current = g.add({"text"});
      platform::file_layer::arm(platform::file_layer::FaultPlan::fail_at(
          platform::file_layer::Op::Write, nth, error, "LPT1.PRN"));
      g.print_with("");
      g.run();
      platform::file_layer::disarm();
      EXPECT_EQ(g.row(25), "PRINTER NOT AVAILABLE");
      EXPECT_EQ(g.f.t.pf.display.cursor_row(), 20);  // back at the option prompt
      // Only what went before the failed write is in the file.
      EXPECT_EQ(file_contents(file), nth == 1 ? "" : g.printer.output);
    }
  }
}

TEST_F(PrintFlow, ACopyIsCountedOnlyOnceThePrinterTookIt) {
  // A command takes a job only when it ends well: one that fails at the end took no copy.
  for (const char* command : {"|cat > /dev/null; exit 3", "|exit 3", "|no-such-command-here"}) {
    SCOPED_TRACE(command);
    PrintRun g;
    platform::SinkPrinter sink(command);
    g.printer.through = &sink;
    g.current = g.add({"text"});
    g.print_with("", {{"X", "2"}});
    g.run();
    EXPECT_EQ(g.row(25), "PRINTER NOT AVAILABLE");
    EXPECT_EQ(g.f.t.row(18).substr(35, 4), "    ");
  }
  // A command that ends well, after the last copy.
  const auto out = f.t.pf.home.path() / "out";
  platform::SinkPrinter sink("|cat > '" + out.string() + "'");
  printer.through = &sink;
  current = add({"text"});
  print_with("", {{"X", "2"}});
  run();
  EXPECT_TRUE(row(25).starts_with("*** END OF PRINTING ***")) << row(25);
  EXPECT_EQ(f.t.row(18).substr(35, 2), " 2");
  EXPECT_EQ(file_contents(out), printer.output);
}

TEST_F(PrintFlow, AFinishedJobSaysWhereItsPagesWent) {
  const auto file = f.t.pf.home.path() / "LPT1.PRN";
  platform::SinkPrinter sink(file.string());
  printer.through = &sink;
  current = add({"text"});
  print_with("");
  run();
  EXPECT_EQ(row(25), "*** END OF PRINTING ***        Sent to the file " + file.string());

  // A name too long for the row keeps its end.
  PrintRun g;
  g.printer.where = "the command lp -d " + std::string(100, 'q') + " -o sides=two";
  g.current = g.add({"text"});
  g.print_with("");
  g.run();
  EXPECT_EQ(g.row(25),
            "*** END OF PRINTING ***        Sent to ..." + std::string(24, 'q') + " -o sides=two");
}

// A printer that keeps the job waiting at its end: it asks whether to give up once and says what
// the screen showed meanwhile.
struct StallingPrinter : platform::Printer {
  explicit StallingPrinter(std::function<void()> looked) : looked_(std::move(looked)) {}
  bool write(std::string_view, const Interrupted&) override { return true; }
  bool close(const Interrupted& interrupted) override {
    const bool given_up = interrupted && interrupted();
    looked_();
    return !given_up;
  }
  std::function<void()> looked_;
};

TEST_F(PrintFlow, APrinterThatKeepsTheJobWaitingIsShownWithTheEscThatGivesUp) {
  std::string seen;
  StallingPrinter stalling([&] { seen = row(24); });
  printer.through = &stalling;
  current = add({"text"});
  print_with("");
  keys.pause();  // the job's look for Esc before the line
  type(kEsc);    // waiting when the printer asks
  run();
  EXPECT_EQ(seen, utility::kWaitingForThePrinter);
  EXPECT_EQ(row(25), "PRINTER NOT AVAILABLE");
  EXPECT_EQ(f.t.pf.display.cursor_row(), 20);
}

TEST_F(PrintFlow, EscPausesTheJobAndTTerminatesIt) {
  collection = {add({"one"}), add({"two"})};
  print_with("", {{"C", ""}});
  type(kEsc);  // waiting when the job looks at its first line
  type("T");
  run();
  EXPECT_EQ(printer.output, kTop);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 20);
}

TEST_F(PrintFlow, APrinterCommandGivenAtOnceIsSentAndItsMarginTaken) {
  auto e = utility::read_environment(s, environment_record(1));
  e.commands[0] = {pad("WIDE", 12, '\0'), pad(Text{27, 87, 1}, 12, '\0'), 8};
  utility::write_environment(s, environment_record(1), e);
  enter("");
  type("9");
  enter("W");
  type(".");
  enter("NOT A COMMAND");
  run();
  EXPECT_EQ(printer.output, pad(Text{27, 87, 1}, 12, '\0'));
  EXPECT_EQ(row(24), "ERROR >>> COMMAND ERROR");
  EXPECT_EQ(f.t.row(16).substr(24, 1), "8");
}

// Single sheets: the page number asked before every page, on the rows the job's progress uses.
const char* const kReadyForPage = "      Please ready the printer for new page.";
const char* const kPageNumberAsked = "      Then press RETURN or enter desired page number....";

// The page number as the header without a title puts it.
Text page_number_line(int n) {
  return trimmed(Text(69, ' ') + "Page " + number_text(n)) + empty_lines(3);
}

TEST_F(PrintFlow, SingleSheetsAskForEveryPageAndATypedNumberBecomesThePageCounter) {
  current = add({"a", "\\PAGE", "b"});
  enter("");
  option("6");
  option("7");
  type(kReturn);  // no question whether the printer is ready: the first page asks
  run();
  EXPECT_EQ(row(22), kReadyForPage);
  EXPECT_EQ(row(23), Text(kPageNumberAsked) + "  1");
  EXPECT_EQ(f.t.pf.display.cursor_row(), 23);
  EXPECT_EQ(f.t.pf.display.cursor_col(), 59);
  EXPECT_EQ(printer.output, "");

  PrintRun g;
  g.current = g.add({"a", "\\PAGE", "b"});
  g.enter("");
  g.option("6");
  g.option("7");
  g.type(kReturn);
  g.enter("5");     // the first page is page 5
  g.type(kReturn);  // the page after it keeps its number
  g.run();
  EXPECT_EQ(g.printer.output, kTop + page_number_line(5) + printed({"a"}) + "\f" + kTop +
                                  page_number_line(6) + printed({"b"}) + "\f");
  EXPECT_EQ(g.row(25), "*** END OF PRINTING ***");
}

TEST_F(PrintFlow, ThePageQuestionOfALaterPageStandsAloneOnItsRows) {
  // The progress rows show the thought's first line; the question replaces it whole.
  current = add({Text(80, 'y'), "\\PAGE", "b"});
  enter("");
  option("6");
  type(kReturn);
  type(kReturn);  // the first page
  run();
  EXPECT_EQ(row(22), kReadyForPage);
  EXPECT_EQ(row(23), Text(kPageNumberAsked) + "  2");
}

TEST_F(PrintFlow, APageNumberedZeroOnSingleSheetsStillEndsWithItsFormFeed) {
  current = add({"cover", "\\PAGE", "text"});
  enter("");
  option("6");
  type(kReturn);
  enter("0");
  type(kReturn);
  run();
  EXPECT_EQ(printer.output, kTop + printed({"cover"}) + "\f" + kTop + printed({"text"}) + "\f");
}

TEST_F(PrintFlow, AFullPageOnSingleSheetsAsksTooAndEscOrAnArrowThereEndsTheJob) {
  // With page numbers a page holds 56 lines: the next one asks for a new sheet.
  const std::vector<Text> lines(60, "x");
  const Text first_sheet = kTop + page_number_line(1) + printed(std::vector<Text>(56, "x")) + "\f";
  struct Case {
    const char* what;
    std::function<void(PrintRun&)> answer;
    Text out;
  };
  const Case cases[] = {
      {"Esc", [](PrintRun& g) { g.type(kEsc); }, first_sheet},
      {"Up", [](PrintRun& g) { g.key(platform::scan::kUp); }, first_sheet},
      {"Down", [](PrintRun& g) { g.key(platform::scan::kDown); }, first_sheet},
      {"page 9", [](PrintRun& g) { g.enter("9"); },
       first_sheet + kTop + page_number_line(9) + printed(std::vector<Text>(4, "x")) + "\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintRun g;
    g.current = g.add(lines);
    g.enter("");
    g.option("6");
    g.option("7");
    g.type(kReturn);
    g.type(kReturn);  // the first page
    // The job looks for Esc before each line: 56 lines, and the one that finds the page full.
    for (int i = 0; i <= 56; ++i) g.keys.pause();
    c.answer(g);
    g.run();
    EXPECT_EQ(g.printer.output, c.out);
    EXPECT_EQ(g.printer.closes, 1);
    EXPECT_EQ(g.row(25), c.out == first_sheet ? "" : "*** END OF PRINTING ***");
    // Back at the option prompt with the user's thought.
    EXPECT_EQ(g.f.t.pf.display.cursor_row(), 20);
    EXPECT_EQ(int_at(g.block().current_thought, 1), g.current);
  }
}

// The thoughts of the IDEAprobe selection, active or parked.
std::vector<int> selection_of(const HandoverBlock& b) {
  const Text& l = b.prior_list == thoughts::kMarker ? b.collected : b.prior_list;
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < l.size(); i += 2)
    out.push_back(int_at(l, static_cast<int>(i) + 1));
  return out;
}

// A search without conditions that has found the first two thoughts, with the collection the
// active list at its second entry.
void two_found_and_the_collection_active(PrintRun& g, const std::vector<int>& thoughts) {
  g.collection = {thoughts[3], thoughts[0]};
  g.current = thoughts[0];
  g.also = [](Session& ss) {
    thoughts::list_switch(ss, "I");
    engine::RecordManager rm(ss, module_setting(ModuleKind::Launcher).records);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(thoughts::next_match(ss, rm), thoughts::kMatchFound);
    thoughts::list_switch(ss, "G");
    ss.block.collected_pos = 3;
  };
}

TEST_F(PrintFlow, PrintingTheSelectionCompletesItsSearchAndGivesTheActiveListBack) {
  const std::vector<int> t = {add({"one"}), add({"two"}), add({"three"}), add({"four"})};
  two_found_and_the_collection_active(*this, t);
  print_with("", {{"S", ""}});
  run();
  Text all;
  for (const char* l : {"one", "two", "three", "four"}) all += kTop + printed({l}) + "\f";
  EXPECT_EQ(printer.output, all);
  EXPECT_EQ(row(25), "*** END OF PRINTING ***");
  EXPECT_EQ(selection_of(block()), t);
  EXPECT_EQ(block().kept_list, thoughts::kMarker);
  EXPECT_EQ(block().collected, int_text(t[3]) + int_text(t[0]));
  EXPECT_EQ(block().collected_pos, 3);
  EXPECT_EQ(int_at(block().current_thought, 1), t[0]);
}

TEST_F(PrintFlow, EscDuringTheSearchOfTheSelectionAbortsThePrintJob) {
  const std::vector<int> t = {add({"one"}), add({"two"}), add({"three"}), add({"four"})};
  two_found_and_the_collection_active(*this, t);
  print_with("", {{"S", ""}});
  keys.pause();  // the line of "one"
  keys.pause();  // the line of "two"
  type(kEsc);    // the search looking at the third thought
  run();
  EXPECT_EQ(printer.output, kTop + printed({"one"}) + "\f" + kTop + printed({"two"}));
  EXPECT_EQ(printer.closes, 1);
  EXPECT_EQ(row(25), "--- PRINT JOB ABORTED ---");
  EXPECT_EQ(selection_of(block()), (std::vector<int>{t[0], t[1]}));
  EXPECT_EQ(block().collected_pos, 3);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 20);
}

}  // namespace
}  // namespace zarn::test
