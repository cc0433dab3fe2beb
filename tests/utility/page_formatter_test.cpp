/*
 * Pins down how a PageFormatter turns plain and coded text lines into printed pages, by comparing
 * exactly what reaches the printer. A test adjusts the fixture's environment, setup and page
 * model, then make() starts a formatter with them; first_page() opens the page, text lines and dot
 * commands follow, and end_copy() finishes the last page. Output lands in one of two places: the
 * byte string of the recording printer or, once a page printer is attached to it, a list of pages
 * holding numbered lines with their effects.
 */
#include "utility/page_formatter.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace zarn::utility {
namespace {

using engine::layout::PrinterEnvironment;

constexpr char kEnd[] = "\r\n";

// After text, the first line end closes that text: "My title" + lines_of(3) is the title and two
// empty lines.
Text lines_of(int n) {
  Text t;
  for (int i = 0; i < n; ++i) t += kEnd;
  return t;
}

// A segmented coded line from (attribute, text) runs.
Text coded(std::initializer_list<std::pair<int, Text>> runs) {
  // The zero in front sets a coded line apart from a plain one. Each run then carries its
  // attribute, its length and its text: {3, "y"} becomes 0, 3, 1, 'y'.
  Text t(1, '\0');
  for (const auto& [a, text] : runs) t += chr(a) + chr(static_cast<int>(text.size())) + text;
  return t;
}

// Members are built in the order they are declared, so es has to stay first: scr and printer both
// refer into it.
struct Formatter : ::testing::Test {
  test::EngineSession es{ModuleKind::O};
  screen::Screen scr{es.session, es.rm(), es.setting().screen};
  platform::RecordingPrinter& printer = es.pf.printer;
  PrinterEnvironment env = PrinterEnvironment::zero();
  PageSetup setup;
  PageModel model;

  // With no margins and no header every line of a page can carry text, so the expected output
  // holds just what a test adds. The 'Y' lets a 66-line page end with a form feed.
  Formatter() {
    env.top_of_form = 'Y';
    model.top = 0;
    model.bottom = 0;
  }
  // The environment, setup and model have to be filled in before this call. Starting sends nothing
  // by itself; the first bytes come from first_page() or from a command.
  PageFormatter make() {
    PageFormatter f(scr, printer, env, setup);
    f.start(model);
    return f;
  }
  // Name and bytes are both filled with zeros to 12 characters, the fixed width of a slot. The
  // margin becomes the left margin when the command is triggered.
  void command(int slot, const Text& name, const Text& bytes, int margin = 0) {
    env.commands[static_cast<std::size_t>(slot)] = {pad(name, 12, '\0'), pad(bytes, 12, '\0'),
                                                    margin};
  }
};

TEST_F(Formatter, A66LinePageWithMarginsAndATitleCarries56TextLines) {
  setup.title = "My title";
  model.top = 2;
  model.bottom = 5;
  PageFormatter f = make();
  ASSERT_TRUE(f.first_page());
  EXPECT_EQ(f.line_counter(), 6);  // the top margin ends at 2, the header takes lines 3 to 5
  for (int i = 0; i < 56; ++i) f.print_line("x");
  // A full page is not ended at once: the counter rests on 62, the first line of the bottom
  // margin, and the page changes when another line arrives.
  EXPECT_EQ(f.page_counter(), 1);
  EXPECT_EQ(f.line_counter(), 62);
  f.print_line("y");  // the 57th starts page 2
  EXPECT_EQ(f.page_counter(), 2);
  Text x;
  for (int i = 0; i < 56; ++i) x += Text("x") + kEnd;
  // The form feed stands in for the five lines of the bottom margin; page 2 then repeats the top
  // margin and the header.
  const Text head = lines_of(2) + "My title" + lines_of(3);
  EXPECT_EQ(printer.output, head + x + "\f" + head + "y" + kEnd);
}

// Without a form feed the rest of the page is filled with empty lines. Two lines are printed, so
// 72 - 2 = 70 or 66 - 2 = 64 remain. A flag of 0 counts like 'N'.
TEST_F(Formatter, PagesEndWithAFormFeedOnlyAt66LinesAndWithTheFlag) {
  struct Case {
    int length;
    int flag;
    Text end;
  } cases[] = {
      {66, 'Y', "\f"}, {72, 'Y', lines_of(70)}, {66, 'N', lines_of(64)}, {66, 0, lines_of(64)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    printer.output.clear();
    env.top_of_form = c.flag;
    model.page_length = c.length;
    PageFormatter f = make();
    f.first_page();
    f.print_line("one");
    f.print_line("two");
    f.end_copy();
    EXPECT_EQ(printer.output, Text("one") + kEnd + "two" + kEnd + c.end);
  }
}

TEST_F(Formatter, EffectSequencesGoOnAndOffWithTheRunsAndTheResetEndsThem) {
  // Intensity on 27 69 0, off 27 70 0; underline on 27 45 1, off 27 45 48.
  env.effects = Text(12, '\0') + Text{27, 69, 0, 27, 70, 0} + Text{27, 45, 1, 27, 45, 48};
  PageFormatter f = make();
  f.first_page();
  // Attribute 11 is 8 + 3, the intensity bit on top of plain 3; 9 is 8 + 1, intensity with
  // underline.
  f.print_line(coded({{3, "plain "}, {11, "bold"}, {3, " plain"}}));
  // Sequences go out where the state changes, ahead of the run's text. Their zero bytes are sent
  // too, so a zero does not end a sequence.
  EXPECT_EQ(printer.output,
            (Text("plain ") + Text{27, 69, 0} + "bold" + Text{27, 70, 0} + " plain" + kEnd));
  printer.output.clear();
  f.print_line(coded({{9, "under"}}));  // underline and intensity: both on
  // The line end leaves the effects on; it is reset() that sends both off sequences, after the
  // line end and with intensity first.
  f.reset();
  EXPECT_EQ(printer.output,
            (Text{27, 69, 0, 27, 45, 1} + "under" + kEnd + Text{27, 70, 0, 27, 45, 48}));
}

TEST_F(Formatter, CharactersGoThroughTheCharacterSet) {
  env.charset = Text(255, '\0');
  // The entry for a character stands at its code less one, so 155 is looked up at 154 and becomes
  // 36, '$'. A zero entry leaves the character as it is, which is why "cost" comes through
  // unchanged.
  env.charset[155 - 1] = 36;
  PageFormatter f = make();
  f.first_page();
  f.print_line(Text("cost ") + chr(155) + "5 " + chr(155));
  f.print_line(coded({{3, chr(155)}}));
  EXPECT_EQ(printer.output, Text("cost $5 $") + kEnd + "$" + kEnd);
}

TEST_F(Formatter, APrinterCommandIsTriggeredByTheFirstLettersOfItsName) {
  command(0, "CONDENSED", Text{15, 0, 27}, 7);
  command(1, "TOP", Text{27, 84});
  for (const char* line : {"\\COND", "\\CONDENSED", "\\C"}) {
    SCOPED_TRACE(line);
    printer.output.clear();
    PageFormatter f = make();
    EXPECT_EQ(f.dot_command(line), DotOutcome::Consumed);
    EXPECT_EQ(printer.output, (Text{15, 0, 27} + Text(9, '\0')));  // all 12 bytes, zeros included
    EXPECT_EQ(f.model().left, 7);
  }
  // A word longer than the name, one that matches no name and a bare backslash are all left as
  // text.
  PageFormatter f = make();
  for (const char* line : {"\\CONDENSEDX", "\\D", "\\"})
    EXPECT_EQ(f.dot_command(line), DotOutcome::Text) << line;
  printer.output.clear();
  EXPECT_EQ(f.dot_command("\\TOP"),
            DotOutcome::Consumed);  // the command shadows the page model's \TOP
  EXPECT_EQ(f.model().top, 0);
  EXPECT_EQ(printer.output, (Text{27, 84} + Text(10, '\0')));
}

TEST_F(Formatter, DotCommandsSetThePageModel) {
  struct Case {
    const char* line;
    DotOutcome outcome;
    PageModel want;
  };
  // The wanted models list page length, top, bottom, left, right and spacing. \MARG sets left and
  // right together.
  const Case cases[] = {
      {"\\S1", DotOutcome::Consumed, {66, 0, 0, 0, 0, 1}},
      {"\\TOP 3", DotOutcome::Consumed, {66, 3, 0, 0, 0, 0}},
      {"\\BOTTOM 4", DotOutcome::Consumed, {66, 0, 4, 0, 0, 0}},
      {"\\LEFT 10", DotOutcome::Consumed, {66, 0, 0, 10, 0, 0}},
      {"\\RIGHT 70", DotOutcome::Consumed, {66, 0, 0, 0, 70, 0}},
      {"\\MARG=5", DotOutcome::Consumed, {66, 0, 0, 5, 5, 0}},
      {"\\PAGESIZE=72", DotOutcome::Consumed, {72, 0, 0, 0, 0, 0}},
      {"\\PAGESIZE=0", DotOutcome::Text, {66, 0, 0, 0, 0, 0}},
      {"\\SX", DotOutcome::Text, {66, 0, 0, 0, 0, 0}},
      {"\\\\ a remark", DotOutcome::Consumed, {66, 0, 0, 0, 0, 0}},
      {"\\LOG", DotOutcome::Text, {66, 0, 0, 0, 0, 0}},
      {"\\INCLUDE NOTES(Q1)", DotOutcome::Include, {66, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A new formatter for each case starts from the fixture's model, so one command's setting does
    // not carry into the next.
    PageFormatter f = make();
    EXPECT_EQ(f.dot_command(c.line), c.outcome);
    const PageModel& m = f.model();
    EXPECT_EQ((std::array{m.page_length, m.top, m.bottom, m.left, m.right, m.spacing}),
              (std::array{c.want.page_length, c.want.top, c.want.bottom, c.want.left, c.want.right,
                          c.want.spacing}));
  }
  // These two settings turn the same lines, handled as commands above, into ordinary text.
  setup.remarks = true;
  setup.includes = false;
  PageFormatter f = make();
  EXPECT_EQ(f.dot_command("\\\\ a remark"), DotOutcome::Text);
  EXPECT_EQ(f.dot_command("\\INCLUDE NOTES(Q1)"), DotOutcome::Text);
}

TEST_F(Formatter, NumbersThePageCannotHoldLeaveTheLineAsText) {
  // A page of 66 lines with margins 2 and 5: the top margin can be 60 at most, the bottom 63,
  // the page no shorter than 8 lines; a left margin leaves one character of the 255.
  model = {66, 2, 5, 0, 0, 0};
  struct Case {
    const char* line;
    DotOutcome outcome;
    PageModel want;
  };
  const PageModel kept = model;
  // The vertical limits keep one text line free: top + bottom + 1 may not exceed the page length.
  // So the top goes to 66 - 5 - 1 = 60, the bottom to 66 - 2 - 1 = 63, and the length down to 2 +
  // 5 + 1 = 8.
  const Case cases[] = {
      {"\\LEFT -5", DotOutcome::Text, kept},
      {"\\LEFT 1E9", DotOutcome::Text, kept},
      {"\\LEFT 1E99", DotOutcome::Text, kept},
      {"\\LEFT 255", DotOutcome::Text, kept},
      {"\\LEFT 254", DotOutcome::Consumed, {66, 2, 5, 254, 0, 0}},
      {"\\MARG=99999", DotOutcome::Text, kept},
      {"\\MARG=-1", DotOutcome::Text, kept},
      {"\\RIGHT 256", DotOutcome::Text, kept},
      {"\\TOP 61", DotOutcome::Text, kept},
      {"\\TOP 60", DotOutcome::Consumed, {66, 60, 5, 0, 0, 0}},
      {"\\TOP -1", DotOutcome::Text, kept},
      {"\\BOTTOM 64", DotOutcome::Text, kept},
      {"\\BOTTOM 63", DotOutcome::Consumed, {66, 2, 63, 0, 0, 0}},
      {"\\PAGESIZE=7", DotOutcome::Text, kept},
      {"\\PAGESIZE=8", DotOutcome::Consumed, {8, 2, 5, 0, 0, 0}},
      {"\\PAGESIZE=256", DotOutcome::Text, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    printer.output.clear();
    PageFormatter f = make();
    ASSERT_TRUE(f.first_page());
    EXPECT_EQ(f.dot_command(c.line), c.outcome);
    const PageModel& m = f.model();
    EXPECT_EQ((std::array{m.page_length, m.top, m.bottom, m.left, m.right, m.spacing}),
              (std::array{c.want.page_length, c.want.top, c.want.bottom, c.want.left, c.want.right,
                          c.want.spacing}));
    // The page goes on: a line prints after it.
    EXPECT_TRUE(f.print_line("x"));
    // The two empty lines are the top margin first_page() already printed, so \TOP 60 does not
    // move the current page. With \BOTTOM 63 or \PAGESIZE=8 the last text line is 3, just where
    // "x" goes.
    EXPECT_EQ(printer.output, lines_of(2) + Text(static_cast<std::size_t>(m.left), ' ') + "x" + kEnd);
  }
}

// Unlike a dot command, which is refused, a stored value out of range is cut down to the nearest
// one that fits.
TEST_F(Formatter, StoredOptionsThePageCannotHoldAreBroughtWithinIt) {
  engine::layout::PrintOptions o;
  o.page_length = 0;
  o.top = 200;
  o.bottom = 200;
  o.left = 255;
  PageModel m = page_model_of(o);
  EXPECT_EQ((std::array{m.page_length, m.top, m.bottom, m.left}), (std::array{1, 0, 0, 254}));
  o.page_length = 10;
  o.top = 4;
  o.bottom = 9;
  m = page_model_of(o);
  // The top margin is kept and the bottom gives way: 10 - 4 - 1 = 5.
  EXPECT_EQ((std::array{m.page_length, m.top, m.bottom}), (std::array{10, 4, 5}));
}

TEST_F(Formatter, SpacingFreeModeAndBold) {
  model.left = 5;
  PageFormatter f = make();
  f.first_page();
  f.dot_command("\\S1");
  f.print_line("a");
  f.dot_command("\\BOLD Heading");
  // Spacing 1 puts an empty line after each printed line, the heading included. \BOLD prints its
  // own text at once, here indented by 2 although the left margin is 5.
  EXPECT_EQ(printer.output, Text("     a") + kEnd + kEnd + "  Heading" + kEnd + kEnd);
  EXPECT_FALSE(f.free_mode());
  f.dot_command("\\FREE");
  EXPECT_TRUE(f.free_mode());
  f.dot_command("\\FIX");
  EXPECT_FALSE(f.free_mode());
}

// The 69 blanks bring "Page" to column 70. With a title the number follows it after seven blanks
// instead, in capitals. Either way the header takes three lines.
TEST_F(Formatter, PageNumbersStandAtColumn70WithoutATitleAndAfterIt) {
  setup.numbers = true;
  PageFormatter f = make();
  f.first_page();
  EXPECT_EQ(printer.output, Text(69, ' ') + "Page  1" + lines_of(3));
  printer.output.clear();
  setup.title = "T";
  PageFormatter g = make();
  g.first_page();
  EXPECT_EQ(printer.output, Text("T       PAGE 1") + lines_of(3));
}

TEST_F(Formatter, DotLinesArePlainOrCodedLinesBeginningWithABackslash) {
  EXPECT_EQ(dot_command_text("\\PAGE"), "\\PAGE");
  // The first run loses its attribute and length, so the command can be read as plain text; later
  // runs keep theirs, here 3 and 1 before "y".
  EXPECT_EQ(dot_command_text(coded({{11, "\\BOLD x"}, {3, "y"}})),
            Text("\\BOLD x") + chr(3) + chr(1) + "y");
  EXPECT_EQ(dot_command_text("text \\PAGE"), "");
  EXPECT_EQ(dot_command_text(coded({{11, "x\\"}})), "");
  EXPECT_TRUE(is_page_break("\\PAGE"));
  EXPECT_TRUE(is_page_break("\\PAGE 2"));
  // The command word has to end after \PAGE, otherwise every \PAGESIZE line would break the page.
  EXPECT_FALSE(is_page_break("\\PAGESIZE=72"));
}

// ---- a page printer: the same pages as lines, never a byte ----

using platform::PagePrinter;
using platform::PrintedRun;
using Line = platform::RecordingPages::Line;

// Attaching the page printer moves the output from printer.output to pages. The 'e' to 'E' entry
// would show up in "Notes" or "after" if the character set were still applied.
struct PageFormatterTest : Formatter {
  platform::RecordingPages pages;
  PageFormatterTest() {
    printer.page_printer = &pages;
    // Sequences and a character set a page printer must never see.
    env.effects = Text(12, '\0') + Text{27, 69, 0, 27, 70, 0} + Text{27, 45, 1, 27, 45, 48};
    env.charset = Text(255, '\0');
    env.charset['e' - 1] = 'E';
  }
};

TEST_F(PageFormatterTest, PagesComeAsNumberedLinesInTheirEffectsAndNoByteIsSent) {
  setup.title = "Notes";
  setup.numbers = true;
  model = {10, 1, 1, 2, 0, 0};  // 10 lines: the top margin, the header on 2 to 4, text on 5 to 9
  command(0, "CONDENSED", Text{15}, 4);
  PageFormatter f = make();
  ASSERT_TRUE(f.first_page());
  f.print_line(coded({{3, "plain "}, {11, "bold"}, {3, " "}, {9, "both"}}));
  f.print_line("after");  // a plain line prints in the state the last run left: bold, underlined
  f.print_line(coded({{112, "reversed   "}, {3, "   "}}));
  // The command takes up no line. It reaches the page printer by name, without its bytes, and its
  // margin of 4 holds from the next line on.
  EXPECT_EQ(f.dot_command("\\COND"), DotOutcome::Consumed);
  f.print_line("");
  f.print_line("one");
  f.print_line("two");  // the page is full: page 2
  f.reset();
  ASSERT_TRUE(f.end_copy());
  EXPECT_EQ(printer.output, "");
  EXPECT_EQ(pages.commands, std::vector<std::string>{"CONDENSED"});
  const int bold = PagePrinter::kBold, under = PagePrinter::kUnderline;
  ASSERT_EQ(pages.pages.size(), 2u);
  EXPECT_EQ(pages.pages[0].length, 10);
  EXPECT_EQ(pages.pages[0].lines,
            (std::vector<Line>{
                {2, {{0, "  Notes       PAGE 1"}}},
                {5, {{0, "  plain "}, {bold, "bold"}, {0, " "}, {bold | under, "both"}}},
                {6, {{bold | under, "  after"}}},
                {7, {{bold | under, "  "}, {PagePrinter::kReverse, "reversed"}}},
                {9, {{0, "    one"}}},
            }));
  EXPECT_EQ(pages.pages[1].lines, (std::vector<Line>{{2, {{0, "    Notes       PAGE 2"}}},
                                                      {5, {{0, "    two"}}}}));
}

TEST_F(PageFormatterTest, EveryPageTheFormatterEndsIsAPage) {
  // A form feed, empty lines to the end of a page of 72, a full page, and a page with nothing.
  for (const int length : {66, 72}) {
    SCOPED_TRACE(length);
    pages.pages.clear();
    model.page_length = length;
    PageFormatter f = make();
    f.first_page();
    f.print_line("a");
    // The first call ends the page with "a", the second a page without any lines. The length + 1
    // lines that follow fill page 3 and put one on page 4, which end_copy() ends.
    f.new_page_with_prompt();
    f.new_page_with_prompt();
    for (int i = 0; i < length + 1; ++i) f.print_line("x");
    f.end_copy();
    ASSERT_EQ(pages.pages.size(), 4u);
    EXPECT_EQ(pages.pages[1].lines.size(), 0u);
    EXPECT_EQ(pages.pages[2].lines.size(), static_cast<std::size_t>(length));
    EXPECT_EQ(pages.pages[3].lines, (std::vector<Line>{{1, {{0, "x"}}}}));
    for (const auto& p : pages.pages) EXPECT_EQ(p.length, length);
  }
}

TEST_F(PageFormatterTest, APagePrinterThatFailsTakesNothingMore) {
  PageFormatter f = make();
  f.first_page();
  pages.online = false;
  EXPECT_FALSE(f.print_line("lost"));
  EXPECT_TRUE(f.failed());
  pages.online = true;
  EXPECT_FALSE(f.print_line("also lost"));
  EXPECT_FALSE(f.end_copy());
  EXPECT_EQ(pages.pages.size(), 1u);
}

// The same rule holds for the byte printer: neither the line that failed nor the one after it
// leaves a byte.
TEST_F(Formatter, AFailedPrinterTakesNothingMore) {
  PageFormatter f = make();
  f.first_page();
  printer.online = false;
  EXPECT_FALSE(f.print_line("lost"));
  EXPECT_TRUE(f.failed());
  printer.online = true;
  EXPECT_FALSE(f.print_line("also lost"));
  EXPECT_EQ(printer.output, "");
}

}  // namespace
}  // namespace zarn::utility
