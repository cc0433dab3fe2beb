#include "utility/print_job.h"

#include "platform/host_text.h"
#include "screen/coded_line.h"
#include "screen/field_entry.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_title.h"
#include "utility/include_expansion.h"
#include "utility/job_thoughts.h"
#include "utility/page_formatter.h"

namespace zarn::utility {

namespace {

using engine::layout::PrinterEnvironment;
using engine::layout::PrintOptions;

constexpr const char* kStatus = "Press ESC key to pause printing.";
constexpr int kLinesBetweenThoughts = 3;
constexpr int kFewestLinesOnAPage = 5;

constexpr const char* kEndOfPrinting = "*** END OF PRINTING ***        ";

// "Sent to the file NAME" (or the command) for the rest of the row after the end of printing,
// its end kept when it is too long. The row's last cell stays free: printing there would scroll.
Text destination_text(const platform::Printer& printer) {
  const std::string where = printer.destination();
  if (where.empty()) return {};
  const std::size_t room = platform::kScreenLine - 1 - std::string_view(kEndOfPrinting).size();
  const Text lead = "Sent to ";
  const Text named = platform::decode_line(where, platform::TextEncoding::Utf8).text;
  if (lead.size() + named.size() <= room) return lead + named;
  return lead + "..." + named.substr(named.size() - (room - lead.size() - 3));
}

class Job {
 public:
  Job(screen::Screen& scr, engine::RecordManager& rm, const PrintOptions& o, int copies,
      const PrinterEnvironment& env, const PrintSetting& setting)
      : scr_(scr),
        s_(scr.session),
        b_(scr.session.block),
        rm_(rm),
        o_(o),
        copies_(copies),
        setting_(setting),
        fmt_(scr, scr.session.pf.printer, env, setup_of(o, scr.session.block, setting)) {}

  PrintResult run() {
    result_.code = run_copies();
    return result_;
  }

 private:
  static PageSetup setup_of(const PrintOptions& o, const HandoverBlock& b,
                            const PrintSetting& setting) {
    PageSetup setup = page_setup_of(o, b.print_title);
    setup.pause = setup.pause && setting.questions;
    return setup;
  }

  int run_copies() {
    show(18, 36, "    ");
    if (o_.which == 'A' && b_.current_thought.size() < 2) {
      scr_.bell();
      show(25, 1, "NO CURRENT THOUGHT.");
      return kJobFailed;
    }
    if (!o_.pause && setting_.questions && !printer_ready()) return end(kJobDone);
    for (int copy = 1; copy <= copies_; ++copy) {
      result_.thoughts = 0;
      fmt_.start(page_model_of(o_));
      int found = first_job_thought(s_, rm_, scr_, setting_.on_passed_over);
      if (found == thoughts::kMatchAborted) return end(kJobDone);
      if (found < 0) {
        scr_.bell();
        show(25, 1, "NOTHING TO PRINT");
        return end(kJobDone);
      }
      if (!fmt_.first_page()) return stopped();
      for (bool first = true; found >= 0; first = false) {
        if (!first && !between_thoughts()) return stopped();
        if (!print_thought()) return stopped();
        ++result_.thoughts;
        found = o_.which == 'A' ? thoughts::kMatchNone : next_job_thought(s_, rm_, setting_.on_passed_over);
      }
      if (found == thoughts::kMatchAborted) {
        scr_.clear_message_rows();
        scr_.bell();
        show(25, 1, "--- PRINT JOB ABORTED ---        ");
        return end(kJobDone);
      }
      if (!fmt_.end_copy()) return stopped();
      // A printer that takes a job only at its end has taken no copy until then.
      if (!s_.pf.printer.delivers_at_close()) show(18, 36, number_text(copy));
    }
    if (!finish()) return not_available();
    show(18, 36, number_text(copies_));
    scr_.clear_message_rows();
    scr_.bell();
    show(25, 1, kEndOfPrinting + destination_text(s_.pf.printer));
    return kJobDone;
  }

  void show(int row, int col, std::string_view text) {
    scr_.locate(row, col);
    scr_.print(text);
  }
  void clear_rows(int from) {
    scr_.row = from;
    scr_.col = 1;
    scr_.clear_to_end_of_screen();
  }
  void show_status() {
    scr_.clear_message_rows();
    show(25, 1, kStatus);
  }

  bool printer_ready() {
    show(22, 7, "Ready the printer and press RETURN:");
    const screen::Field f = screen::one_key_answer(scr_, 22, 42, "P.READY");
    return f.result != screen::kEscaped && f.result != screen::kCursorUp;
  }

  // The printer reset and the end of what was sent; false when the printer failed.
  bool finish() {
    put_back_included();
    fmt_.reset();
    const bool closed = s_.pf.printer.close(printer_waiting(scr_));
    return closed && !fmt_.failed();
  }
  int end(int code) { return finish() ? code : not_available(); }
  int not_available() {
    result_.printer_failed = true;
    show_printer_not_available(scr_);
    return kJobFailed;
  }
  // The job cannot go on: the printer failed, or the user stopped it at a page or a pause.
  int stopped() {
    if (fmt_.failed() || !finish()) return not_available();
    return terminated_ ? kJobFailed : kJobDone;
  }

  bool between_thoughts() {
    if (o_.new_page) return fmt_.new_page();
    // With page length 66 and bottom margin 5 the last printable line is 61: line_ at 57 leaves
    // five lines and the page goes on, 58 leaves four and a new page is fed.
    if (fmt_.lines_left() < kFewestLinesOnAPage) return fmt_.new_page();
    if (o_.title_block)
      for (int i = 0; i < kLinesBetweenThoughts; ++i) fmt_.print_line("");
    return fmt_.ok();
  }

  int current_record() const {
    return int_at(b_.current_thought, engine::layout::kRecordNumberPos);
  }
  Text& line(int i) { return b_.pool[i]; }
  int last_text_line() {
    // Trailing empty lines are not printed; a result of 0 means no text, and the line loop is
    // skipped.
    int last = std::min(b_.text_last, kLineLimit);
    while (last > 0 && line(last).empty()) --last;
    return last;
  }
  // The line range applies to the listed thought alone; an included one is printed to its last
  // filled line.
  int top_level_last() { return std::min(last_text_line(), o_.last_line); }

  void show_progress() {
    clear_rows(22);
    const Text title = thoughts::thought_title(b_, rm_, b_.current_thought);
    show(22, 7, "Printing... " + mid(title, 1, 60));
    scr_.row = 23;
    scr_.col = 1;
    screen::draw_coded_line(scr_, line(1));
    show(25, 1, kStatus);
  }

  // The list entry of the thought being printed names an included thought while it is printed.
  void set_list_entry(int r) {
    if (b_.collected_pos >= 1) b_.collected.set_entry(static_cast<std::size_t>(b_.collected_pos - 1), r);
  }
  void put_back_included() {
    if (stack_.empty()) return;
    IncludeFrame outermost;
    while (!stack_.empty()) outermost = stack_.pop();
    set_list_entry(outermost.thought);
  }

  // Esc waiting: the pause. False when the user terminates the job.
  bool pause_if_asked() {
    if (!s_.esc_pending()) return true;
    scr_.clear_message_rows();
    show(24, 1, "PAUSE: Enter [T]erminate or [C]ontinue... ");
    const screen::Field f = screen::one_key_answer(scr_, 24, 43, "P.PAUSE", "C");
    if (f.result == screen::kEscaped || f.value == "T") {
      terminated_ = true;
      return false;
    }
    show_status();
    return true;
  }

  // The thought at the list position with the thoughts it includes. False when the job ends.
  bool print_thought() {
    show_progress();
    int first = std::max(o_.first_line, 1);
    int last = top_level_last();
    if (o_.title_block) {
      const Text title = thoughts::thought_title(b_, rm_, b_.current_thought);
      fmt_.print_line(Text(title.size(), '_'));
      fmt_.print_line(title);
      fmt_.print_line("");
    }
    int i = first;
    // The inner loop runs until the lines of one thought are used up; the outer one then takes up
    // the including thought again, until the stack is empty.
    for (;;) {
      for (; i <= last; ++i) {
        if (!pause_if_asked()) return false;
        if (!fmt_.ok()) return false;
        Text text = line(i);
        const Text command = dot_command_text(text);
        if (command.empty()) {
          fmt_.print_line(text);
          continue;
        }
        // Tested before dot_command, which has no case for it. A failure or a stop at the new page
        // is seen by the next ok() test.
        if (is_page_break(command)) {
          fmt_.new_page_with_prompt();
          continue;
        }
        const DotOutcome outcome = fmt_.dot_command(command);
        if (outcome == DotOutcome::Consumed) continue;
        if (outcome == DotOutcome::Include) {
          const IncludeLookup found = look_up_include(s_, rm_, command, stack_, current_record());
          if (found.thought != 0) {
            stack_.push({current_record(), i});
            set_list_entry(found.thought);
            read_thought(s_, rm_, found.thought);
            show_progress();
            i = 0;  // the loop's step makes it line 1
            last = last_text_line();
            continue;
          }
          text = with_error(text, found.error);
        }
        fmt_.print_line(text);
      }
      if (!fmt_.ok()) return false;
      // In free mode an empty line follows each thought, included ones too.
      if (fmt_.free_mode()) fmt_.print_line("");
      if (stack_.empty()) return fmt_.ok();
      const IncludeFrame back = stack_.pop();
      set_list_entry(back.thought);
      read_thought(s_, rm_, back.thought);
      i = back.line + 1;
      // Back at the listed thought, the user's last line is in force again.
      last = stack_.empty() ? top_level_last() : last_text_line();
    }
  }

  // A line that could not be expanded, with its error after it: a coded line gets it as one more
  // run, so that it is printed as characters too.
  static Text with_error(const Text& line, const Text& error) {
    if (byte_at(line, 1) != 0) return line + error;
    // An error of 12 characters adds 14 bytes: attribute, length and text. The length is a single
    // byte, so the error must stay below 256 characters.
    return line + chr(screen::kNormalAttribute) + chr(static_cast<int>(error.size())) + error;
  }

  screen::Screen& scr_;
  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  const PrintOptions& o_;
  int copies_;
  const PrintSetting& setting_;
  PrintResult result_;
  PageFormatter fmt_;
  IncludeStack stack_;
  bool terminated_ = false;
};

}  // namespace

void show_printer_not_available(screen::Screen& scr) {
  scr.clear_message_rows();
  scr.bell();
  scr.locate(25, 1);  // the row a finished job's rows 22 to 24 are cleared above
  scr.print(kPrinterNotAvailable);
}

PrintResult print_job(screen::Screen& scr, engine::RecordManager& rm, const PrintOptions& options,
                      int copies, const PrinterEnvironment& env, const PrintSetting& setting) {
  return Job(scr, rm, options, copies, env, setting).run();
}

}  // namespace zarn::utility
