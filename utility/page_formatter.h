// The page formatter: turns text lines into printer output. It keeps the page model (page length,
// margins, line spacing, line and page counters), prints the page headers, sends each character
// through the printer environment's character set and the display attributes of coded lines as
// its effect sequences, and carries out the dot commands (text lines beginning with "\").
//
// Every byte goes to the printer; once the printer fails, nothing more is sent and ok() is false.
// A page printer (the PDF printer) gets the same pages as lines and page ends instead, each
// character in the effects the formatter's attribute state gives it, and printer commands by
// name; it gets none of the bytes (no escape sequences, no character set, no empty lines).
// With single sheets each page begins with a question on the screen; Esc there stops the job,
// and ok() is false too (stopped() tells the two apart).
#pragma once

#include <string_view>
#include <vector>

#include "engine/layouts.h"
#include "platform/services.h"
#include "screen/screen.h"
#include "utility/dot_lines.h"

namespace zarn::utility {

// What a page holds: the printer's line width (a left margin leaves at least one character of
// it), and the longest page. The top and bottom margins leave at least one line between them.
inline constexpr int kLineWidth = 255;
inline constexpr int kWidestMargin = kLineWidth - 1;
inline constexpr int kLongestPage = 255;

// The page model a job starts from (the print options) and that dot commands change. Dot
// commands keep it within what a page holds; a number out of range leaves the line as text.
struct PageModel {
  int page_length = 66;
  int top = 2;
  int bottom = 5;
  int left = 0;
  int right = 0;  // kept, not used for output
  int spacing = 0;
};

struct PageSetup {
  Text title;            // printed at the top of every page; empty for none
  bool numbers = false;  // number the pages
  bool pause = false;    // single sheets: ask before every page
  bool remarks = false;  // lines beginning with "\\" are printed
  bool includes = true;  // "\INCLUDE" lines are expanded
};

// The page model and the page setup the print options give (stored options a page cannot hold
// brought within it).
PageModel page_model_of(const engine::layout::PrintOptions& o);
PageSetup page_setup_of(const engine::layout::PrintOptions& o, const Text& title);

// What a dot line comes to.
enum class DotOutcome {
  Consumed,  // carried out; nothing printed
  Text,      // printed as a text line
  Include,   // an "\INCLUDE" for the job to expand
};

// While the printer keeps a job waiting: says so on row 24, with the Esc that gives up, shows the
// screen, and gives up when Esc is waiting.
inline constexpr const char* kWaitingForThePrinter = "Waiting for the printer... Esc gives up.";
platform::Printer::Interrupted printer_waiting(screen::Screen& scr);

// A line that feeds a new page: "\PAGE", but not the page-length command "\PAGESIZE=".
bool is_page_break(std::string_view command);

class PageFormatter {
 public:
  PageFormatter(screen::Screen& scr, platform::Printer& printer,
                const engine::layout::PrinterEnvironment& env, PageSetup setup);

  // A copy begins: the page model from the options, no page yet.
  void start(const PageModel& model);

  bool first_page() { return page_with_prompt(); }
  bool new_page_with_prompt() { return page_with_prompt(); }
  bool new_page();
  // One text line (plain or coded) and its spacing, a page fed first when the page is full.
  bool print_line(std::string_view line);
  // A dot command: the page model, printer commands, remarks, "\BOLD".
  DotOutcome dot_command(std::string_view command);
  // The end of a copy: a form feed or the empty lines to the end of the page.
  bool end_copy();
  // The "off" sequences of the effects still on.
  void reset();

  bool ok() const { return !failed_ && !stopped_; }
  bool failed() const { return failed_; }
  bool stopped() const { return stopped_; }

  // Lines that can still be printed on this page.
  int lines_left() const { return last_printable_ - line_ + 1; }
  int line_counter() const { return line_; }
  int page_counter() const { return page_; }
  const PageModel& model() const { return model_; }
  bool free_mode() const { return free_; }

 private:
  void send(std::string_view bytes);
  void put(bool taken);  // a page printer's answer
  void empty_lines(int n);
  // Ends the page: a form feed (or the empty lines to its end) for a byte printer.
  void end_page(bool form_feed);
  std::vector<platform::PrintedRun> runs_of(std::string_view line);
  void put_line(std::vector<platform::PrintedRun> runs);
  void to_end_of_page();
  bool page_with_prompt();
  bool ask_for_page();
  void top_and_header();
  void header();
  void recompute() { last_printable_ = model_.page_length - model_.bottom; }
  bool form_feeds() const { return model_.page_length == 66 && env_.top_of_form == 'Y'; }
  Text translated(std::string_view chars) const;
  Text coded(std::string_view line);
  bool printer_command(std::string_view name);

  screen::Screen& scr_;
  platform::Printer& printer_;
  platform::PagePrinter* pages_;  // none for a byte printer
  const engine::layout::PrinterEnvironment& env_;
  PageSetup setup_;
  PageModel model_;
  int line_ = 1;
  int page_ = 0;
  bool page_begun_ = false;  // the page counter can be typed as 0, so it cannot tell
  int last_printable_ = 61;
  bool free_ = false;
  int attribute_ = 0;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace zarn::utility
