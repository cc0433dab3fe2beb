/*
 * Runs the print options screen as a loop of drawing, asking for the title, and then taking option
 * keys one at a time. The options are worked on in a private copy parsed from the handover block's
 * print_options, and go back there when the user presses Esc at the option prompt; the title goes
 * to the block as soon as it is accepted. A key either changes the copy, opens the environment
 * screens, carries out one printer command, or starts a job. Since a job uses the shared current
 * thought, text pool and lists, print() notes their state first and rebuilds it afterwards. The
 * number fields check their limits against each other, so page length and margins are changed
 * through the same reader.
 */
#include "utility/print_options.h"

#include <string>

#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "thoughts/thought_lists.h"
#include "utility/environment_records.h"
#include "utility/page_formatter.h"
#include "utility/print_job.h"
#include "utility/printer_environment.h"

namespace zarn::utility {

namespace {

using engine::layout::PrintOptions;

constexpr int kValueAttribute = 10;
// Three characters wide, like the three blanks show_marker writes to take the marker away; a
// change of length needs both.
const Text kMarker = Text{static_cast<char>(205), static_cast<char>(205), 16};
// prompt() handles 8 itself and passes the others to option(), so a key added here needs a case
// there too; a character not in this list rings the bell.
constexpr const char* kOptionKeys = "123456789ASC.PTBLIX";

// Where a number of the screen stands and how many digits it takes.
struct NumberField {
  int row, col, length;
};
constexpr NumberField kFirstLine{12, 61, 3}, kLastLine{12, 68, 3}, kPageLength{13, 22, 2},
    kTop{14, 24, 2}, kBottom{15, 24, 2}, kLeft{16, 25, 2}, kSpacing{17, 17, 1}, kCopies{18, 30, 2};

class OptionsScreen {
 public:
  OptionsScreen(screen::Screen& scr, engine::RecordManager& rm)
      : scr_(scr), s_(scr.session), b_(scr.session.block), rm_(rm) {}

  // Leaving the environment screens comes back as Rebuild, which draws the whole screen again and
  // asks for the title once more, because the current environment may be another one by then.
  void run() {
    for (;;) {
      draw();
      if (!title()) return;
      switch (prompt()) {
        case Leave::Done: return;
        case Leave::Rebuild: continue;
      }
    }
  }

 private:
  enum class Leave { Done, Rebuild };

  void draw() {
    // The number of copies is held beside the options, not in them, so o_.bytes() does not store
    // it and a fresh screen starts again at one.
    copies_ = 1;
    scr_.screen_label = "  PRINT";
    scr_.clear_screen();
    screen::draw_title_rows(scr_);
    scr_.row = 2;
    screen::draw_form(scr_, screen::form_name("PRINT-" + b_.display_mode));
    env_ = read_environment(s_, current_environment_record(s_));
    put_value(3, 10, pad(env_.name, 12) + "   " + pad(env_.description, 50));
    o_ = PrintOptions::parse(b_.print_options);
    show_options();
  }

  void put_value(int row, int col, const Text& text) {
    screen::print_at(s_.display(), text, row, col, kValueAttribute);
  }
  void show_number(const NumberField& f, int v) {
    // Padded to the width of the field, so that a shorter number covers the digits of the one
    // shown before it.
    put_value(f.row, f.col, pad(std::to_string(v), static_cast<std::size_t>(f.length)));
  }
  void show_marker(int row, int col, bool on) { put_value(row, col, on ? kMarker : Text(3, ' ')); }

  void show_options() {
    show_marker(9, 3, o_.which == 'A');
    show_marker(10, 3, o_.which == 'S');
    show_marker(11, 3, o_.which == 'C');
    const bool range = o_.first_line > 1 || o_.last_line < 999;
    // The order is that of rows 9 to 15 on the screen and of the keys 1 to 7, so the range stands
    // fourth.
    const bool on[] = {o_.title_block, o_.remarks, o_.includes, range,
                       o_.new_page,    o_.pause,   o_.numbers};
    for (int i = 0; i < 7; ++i) show_marker(9 + i, 42, on[i]);
    show_number(kFirstLine, o_.first_line);
    show_number(kLastLine, o_.last_line);
    show_number(kPageLength, o_.page_length);
    show_number(kTop, o_.top);
    show_number(kBottom, o_.bottom);
    show_number(kLeft, o_.left);
    show_number(kSpacing, o_.spacing);
    show_number(kCopies, copies_);
  }

  // The title field; false when the user leaves with Esc.
  bool title() {
    for (;;) {
      const screen::Field f =
          screen::read_field(scr_, 5, 18, 60, b_.print_title, "P.TITLE", screen::kKeepCase);
      if (f.result == screen::kEscaped) return false;
      if (f.result == screen::kCursorUp) {
        scr_.bell();
        continue;
      }
      b_.print_title = f.value;
      return true;
    }
  }

  Leave prompt() {
    for (;;) {
      const screen::Field f =
          screen::read_field(scr_, 20, 7, 1, {}, "P.OPTIONS", screen::kAutoAccept);
      if (f.result == screen::kEscaped) {
        // The one place where the changed options reach the block; going up to the title and
        // pressing Esc there returns without passing here.
        b_.print_options = o_.bytes();
        return Leave::Done;
      }
      if (f.result == screen::kCursorUp) {
        if (!title()) return Leave::Done;
        continue;
      }
      if (f.result != screen::kAccepted) continue;
      // Return on the empty field starts the job; the prompt then goes on, so several jobs can be
      // started from one visit.
      if (f.value.empty()) {
        print();
      } else if (Text(kOptionKeys).find(f.value[0]) == Text::npos) {
        scr_.bell();
      } else if (f.value == "8") {
        environment_screens(scr_);
        return Leave::Rebuild;
      } else {
        option(f.value[0]);
      }
      // Redrawn after every accepted key, also after a refused one, so the markers and numbers
      // follow whatever option() changed.
      show_options();
    }
  }

  // Reads a number into v: Esc keeps it; a value outside [least, most] is refused, with `why` on
  // the error line when given (else the bell), and read again. False when the user left with Esc.
  bool read_number(const NumberField& at, int& v, int least = 0, int most = 999,
                   const Text& why = {}) {
    for (;;) {
      const screen::Field f = screen::read_field(scr_, at.row, at.col, at.length, std::to_string(v),
                                                 "P.OPTIONS", screen::kNumeric);
      if (f.result == screen::kEscaped) return false;
      if (f.result != screen::kAccepted) continue;
      const int n = static_cast<int>(val(f.value));
      // v is still untouched here, so a refused number leaves the old value, which the next
      // read_field offers again.
      if (n < least || n > most) {
        if (why.empty()) scr_.bell();
        else scr_.error_line(why);
        continue;
      }
      v = n;
      return true;
    }
  }

  // The margins leave at least one line of the page between them.
  void page_length() {
    // With a top margin of 3 and a bottom margin of 4 the least length is 8 and the message says
    // more than 7. Without margins the least is 1 and a refusal just rings the bell.
    const int margins = o_.top + o_.bottom;
    read_number(kPageLength, o_.page_length, std::max(1, margins + 1), 999,
                margins > 0 ? "MUST BE MORE THAN " + std::to_string(margins) : Text());
  }
  void margin(const NumberField& at, int& v, int other) {
    // The counterpart of the check in page_length(): with 66 lines and 6 taken by the other
    // margin, most is 59 and the message says less than 60.
    const int most = o_.page_length - other - 1;
    read_number(at, v, 0, most, "MUST BE LESS THAN " + std::to_string(most + 1));
  }

  void option(char key) {
    switch (key) {
      case '1': o_.title_block = !o_.title_block; break;
      case '2': o_.remarks = !o_.remarks; break;
      case '3': o_.includes = !o_.includes; break;
      case '5': o_.new_page = !o_.new_page; break;
      case '6': o_.pause = !o_.pause; break;
      case '7': o_.numbers = !o_.numbers; break;
      case 'A':
      case 'S':
      case 'C': o_.which = key; break;
      case '4': line_range(); break;
      case 'P':
        if (o_.page_length != 66) {
          scr_.clear_message_rows();
          scr_.print("Normal 10 inch paper has 66 lines.");
        }
        page_length();
        break;
      case 'T': margin(kTop, o_.top, o_.bottom); break;
      case 'B': margin(kBottom, o_.bottom, o_.top); break;
      case 'L': read_number(kLeft, o_.left); break;
      case 'I': read_number(kSpacing, o_.spacing); break;
      case 'X': read_number(kCopies, copies_, 1); break;
      case '9':
      case '.': command_line(); break;
    }
  }

  void line_range() {
    for (;;) {
      int first = o_.first_line;
      // Numbers down to -99 are let through here and raised to 1 below, so 0 or a negative entry
      // means the first line instead of an error.
      if (!read_number(kFirstLine, first, -99)) return;
      if (first > 255) {
        scr_.error_line("MUST BE LESS THAN 255");
        continue;
      }
      o_.first_line = std::max(first, 1);
      // Shown again because the stored number can differ from the typed one: -5 is kept as 1.
      show_number(kFirstLine, o_.first_line);
      break;
    }
    for (;;) {
      int last = o_.last_line;
      if (!read_number(kLastLine, last, -99)) return;
      if (last < o_.first_line) {
        scr_.error_line("CANNOT BE LESS THAN LINE " + std::to_string(o_.first_line));
        continue;
      }
      o_.last_line = last;
      return;
    }
  }

  // "Enter Command:  \": a dot command carried out at once.
  void command_line() {
    // The formatter starts from the options as they stand on the screen, saved or not, and is kept
    // while the user retries a refused command.
    PageSetup setup = page_setup_of(o_, b_.print_title);
    setup.includes = false;  // there is no thought to put in place here
    PageFormatter fmt(scr_, s_.pf.printer, env_, setup);
    fmt.start(page_model_of(o_));
    scr_.locate(22, 7);
    scr_.print("Enter Command:  \\");
    for (;;) {
      const screen::Field f = screen::read_field(scr_, 22, 24, 32, {}, "P.COMMAND");
      if (f.result == screen::kEscaped || (f.result == screen::kAccepted && f.value.empty())) break;
      if (f.result != screen::kAccepted) continue;
      if (fmt.dot_command("\\" + f.value) != DotOutcome::Consumed) {
        scr_.error_line("COMMAND ERROR");
        continue;
      }
      // The printer is closed first, so that a failure while the output is delivered counts as
      // well as one the formatter met earlier.
      const bool sent = s_.pf.printer.close(printer_waiting(scr_)) && !fmt.failed();
      // A command may have moved the left margin in the formatter's page model; taking it over
      // lets the screen show it and later jobs use it.
      o_.left = fmt.model().left;
      if (!sent) {
        show_printer_not_available(scr_);
        clear_row(22);
        return;
      }
      break;
    }
    clear_row(22);
  }

  void clear_row(int r) {
    scr_.row = r;
    scr_.col = 1;
    scr_.clear_to_end_of_line();
  }

  // Return at the prompt: the job on the chosen thoughts, then the user's current thought and
  // active list as they were (a list the job extended keeps its new entries).
  void print() {
    // Zero stands for no current thought; an image shorter than two characters holds no record
    // number to read.
    const int thought = b_.current_thought.size() < 2
                            ? 0
                            : int_at(b_.current_thought, engine::layout::kRecordNumberPos);
    // Which list is active, and the position in it, must be noted before the first list_switch, as
    // the same switches are made again after the job.
    const bool selection_active = b_.prior_list == thoughts::kMarker;
    const bool collection_active = b_.kept_list == thoughts::kMarker;
    const int pos = b_.collected_pos;
    thoughts::list_switch(s_, "");
    if (o_.which == 'S') thoughts::list_switch(s_, "I");
    if (o_.which == 'C') thoughts::list_switch(s_, "G");
    // The job walks the active list, so the current thought is given to it as a list of one entry,
    // or an empty one when there is no thought.
    if (o_.which == 'A') b_.collected = thought ? int_text(thought) : Text();

    print_job(scr_, rm_, o_, copies_, env_);

    // The one-entry list must give way to the marker before the lists are switched back.
    if (o_.which == 'A') b_.collected = thoughts::kMarker;
    thoughts::list_switch(s_, "");
    if (selection_active) thoughts::list_switch(s_, "I");
    if (collection_active) thoughts::list_switch(s_, "G");
    if (selection_active || collection_active) b_.collected_pos = pos;
    // The pool still holds the lines of the last thought the job read, which need not be the
    // user's thought.
    for (int i = 1; i <= b_.text_last; ++i) b_.pool[i].clear();
    b_.text_last = 0;
    b_.current_thought.clear();
    if (thought) {
      // The record is read again by its number, because the job put other images into
      // current_thought; the thought file has to be selected before the read.
      rm_.select_file(engine::layout::kThoughtFile);
      rm_.read_record(thought);
      b_.current_thought = rm_.rec_image;
    }
    // Row 25 is left alone, so the job's closing message stays visible under the prompt.
    for (int r = 22; r <= 24; ++r) clear_row(r);
  }

  screen::Screen& scr_;
  Session& s_;
  HandoverBlock& b_;
  engine::RecordManager& rm_;
  engine::layout::PrinterEnvironment env_;
  PrintOptions o_;
  int copies_ = 1;
};

}  // namespace

void print_options_screen(screen::Screen& scr, engine::RecordManager& rm) {
  OptionsScreen(scr, rm).run();
}

}  // namespace zarn::utility
