/*
 * Edits one screen field from its first display until it is accepted or left, and builds the short
 * prompts on top of that. The editor is a small state machine: each step returns the next one, and
 * the typed text lives in a padded buffer that goes back into the field's value when editing ends.
 * Outcomes travel in the caller's Field, as value and result together. The screen's setting
 * decides how long values, undo, upper case and the first key are treated.
 */
#include "screen/field_entry.h"

#include <algorithm>

#include "kernel/module.h"
#include "kernel/module_codes.h"
#include "platform/keyboard.h"
#include "screen/help.h"
#include "screen/video.h"

namespace zarn::screen {

namespace {

namespace scan = platform::scan;

class FieldEditor {
 public:
  FieldEditor(Screen& scr, Field& f) : scr_(scr), f_(f), d_(scr.display()), set_(scr.setting) {}

  // Undo and a failed check go back to Begin, which takes a new starting value; Del goes back only
  // to Start, so the starting value survives it. Show is the one step that ends the loop.
  void run() {
    Step step = Step::Begin;
    for (;;) {
      switch (step) {
        case Step::Begin: step = begin(); break;
        case Step::Start: step = start(); break;
        case Step::Draw: step = draw(); break;
        case Step::Key: step = key(); break;
        case Step::Finish: step = finish(); break;
        case Step::Show: show(); return;
      }
    }
  }

 private:
  enum class Step { Begin, Start, Draw, Key, Finish, Show };

  bool numeric() const { return (f_.flags & kNumeric) != 0; }
  char fill() const { return set_.underscore_fill && (f_.flags & kUnderscoreFill) ? '_' : ' '; }
  // The number of positions being edited.
  int length() const { return uses_width() ? width_ : f_.length; }
  bool uses_width() const { return set_.long_value == ScreenSetting::LongValue::UsesWidth; }
  void print_here(std::string_view t, int at_col) {
    print_at(d_, t, f_.row, at_col, d_.print_attribute());
  }
  void cursor_to_pos() { d_.locate(f_.row, f_.col + pos_ - 1); }

  // Trim the value and remember it as the starting value.
  Step begin() {
    f_.value = trimmed(f_.value);
    // A number formatted with a leading blank loses it, so " 42" is edited as "42".
    if (numeric() && !f_.value.empty() && f_.value[0] == ' ') f_.value.erase(0, 1);
    // A value that is cut is cut here already, so that the starting value the undo compares with
    // is the value actually edited (otherwise Esc could never leave such a field).
    if (set_.long_value == ScreenSetting::LongValue::IsCut &&
        static_cast<int>(f_.value.size()) > std::max(f_.length, 0))
      f_.value.resize(static_cast<std::size_t>(std::max(f_.length, 0)));
    start_ = f_.value;
    return Step::Start;
  }

  // A fresh edit of the value: colours, length rule, buffer, position 1.
  Step start() {
    f_.result = kAccepted;
    d_.locate(f_.row, f_.col);
    scr_.cursor_on();
    scr_.set_color(0, 7);
    keys_ = 0;
    f_.length = std::max(f_.length, 0);
    const int vlen = static_cast<int>(f_.value.size());
    switch (set_.long_value) {
      case ScreenSetting::LongValue::UsesWidth:
        width_ = f_.width > 0 ? f_.width : f_.length;
        // The width grows to hold the whole value: width 0, length 5 and a value of 8 characters
        // give 8 positions.
        width_ = std::max(width_, vlen);
        break;
      case ScreenSetting::LongValue::IsCut:
        if (vlen > f_.length) f_.value.resize(static_cast<std::size_t>(f_.length));
        break;
      case ScreenSetting::LongValue::WidensField: f_.length = std::max(f_.length, vlen); break;
    }
    buf_ = pad(f_.value, static_cast<std::size_t>(length()), fill());
    pos_ = 1;
    return Step::Draw;
  }

  // The buffer at the field, the cursor at its start.
  Step draw() {
    print_here(buf_, f_.col);
    d_.locate(f_.row, f_.col);
    return Step::Key;
  }

  // One key.
  Step key() {
    const Text k = scr_.session.wait_key();
    // Every key counts, including those that only move the cursor, so first_key_blanks applies
    // only when the very first key is printable.
    ++keys_;
    if (k.size() == 1 && byte_at(k, 1) >= 32) return printable(static_cast<unsigned char>(k[0]));
    const int code = byte_at(k, 1);
    // Stays -1 unless the key is a zero byte followed by a scan code, so ordinary characters
    // cannot match the scan codes below.
    const int ext = k.size() == 2 && code == 0 ? byte_at(k, 2) : -1;
    if (k.size() == 1 && code == 13) {
      if (set_.underscore_fill) {
        // The search begins at the cursor, so an underscore typed before it is kept: "AB__" with
        // the cursor on position 3 becomes "AB".
        auto u = buf_.find('_', static_cast<std::size_t>(pos_ - 1));
        if (u != Text::npos) buf_.resize(u);
      }
      return Step::Finish;
    }
    if (ext == scan::kDel) {
      f_.value.clear();
      scr_.set_color(7, 0);
      return Step::Start;
    }
    if (ext == scan::kDown || ext == scan::kUp || (k.size() == 1 && code == 27)) {
      const int leave = ext == scan::kDown ? kCursorDown : ext == scan::kUp ? kCursorUp : kEscaped;
      if (!set_.undo_on_leave) {
        f_.value = start_;
        f_.result = leave;
        return Step::Show;
      }
      // With undo, a changed text is first put back and editing goes on; the key leaves the field
      // only when the trimmed buffer equals the starting value.
      Text now = trimmed(buf_);
      if (now != start_) {
        f_.value = start_;
        return Step::Begin;
      }
      f_.value = now;
      f_.result = leave;
      return Step::Show;
    }
    if (ext == scan::kLeft || (k.size() == 1 && code == 8)) {
      if (pos_ == 1) {
        scr_.bell();
      } else {
        --pos_;
        cursor_to_pos();
      }
      return Step::Key;
    }
    if (ext == scan::kRight) {
      if (pos_ >= length()) {
        scr_.bell();
      } else {
        ++pos_;
        cursor_to_pos();
      }
      return Step::Key;
    }
    if (ext == scan::kEnd || (k.size() == 1 && code == 10)) {
      // Accepts only what stands before the cursor: "ABCDE" with the cursor on position 3 becomes
      // "AB".
      buf_.resize(std::min(buf_.size(), static_cast<std::size_t>(pos_ - 1)));
      return Step::Finish;
    }
    if (ext == scan::kF1 + 9) {
      scr_.set_color(7, 0);
      help(scr_);
      scr_.set_color(0, 7);
      return Step::Key;
    }
    if (ext == scan::kAltF1 + 8 && set_.alt_f9_closes) {
      // The function code is set before the callback runs and the run ends, and the value being
      // edited is not stored.
      scr_.block().function_code = fn::kClose;
      scr_.set_color(10, 0);
      if (scr_.on_close_request) scr_.on_close_request();
      end_run(0);
    }
    scr_.bell();
    return Step::Key;
  }

  // A printable character.
  Step printable(unsigned char ch) {
    // Typing into the last position without kAutoAccept leaves pos_ at length() + 1, where further
    // characters are refused until the cursor moves back.
    if (pos_ > length()) {
      scr_.bell();
      return Step::Key;
    }
    // Typing at once replaces the old value, while moving the cursor first lets the user change it
    // in place.
    if (keys_ == 1 && set_.first_key_blanks) {
      buf_.assign(static_cast<std::size_t>(length()), ' ');
      print_here(buf_, f_.col);
      d_.locate(f_.row, f_.col);
    }
    if (numeric()) {
      // Characters that sort below '0', such as a blank or a point, pass this test; a minus passes
      // only in position 1.
      bool refused = ch > '9' || (ch == '-' && pos_ != 1);
      if (refused) {
        if (pos_ == 1) {
          scr_.error_line("NUMERIC DATA REQUIRED");
          // Drawing again puts the cursor back on the field after the message.
          return Step::Draw;
        }
        scr_.bell();
        return Step::Key;
      }
    }
    if (set_.uppercase && !(f_.flags & kKeepCase) && ch >= 'a' && ch <= 'z')
      ch = static_cast<unsigned char>(ch - 32);
    buf_[static_cast<std::size_t>(pos_ - 1)] = static_cast<char>(ch);
    print_here(Text(1, static_cast<char>(ch)), f_.col + pos_ - 1);
    // In a field of length 1 the first character accepted ends the entry without RETURN.
    if (pos_ == length() && (f_.flags & kAutoAccept)) {
      d_.locate(f_.row, f_.col + pos_);
      return Step::Finish;
    }
    ++pos_;
    cursor_to_pos();
    return Step::Key;
  }

  // Accepting: the checks of the flags.
  Step finish() {
    scr_.set_color(7, 0);
    f_.value = trimmed(buf_);
    if ((f_.flags & kEntryRequired) && f_.value.empty()) {
      scr_.error_line("ENTRY REQUIRED");
      // Begin makes the refused text the new starting value, so a later undo returns to that text.
      return Step::Begin;
    }
    // An empty value passes here; a field that must be filled completely needs kEntryRequired as
    // well.
    if ((f_.flags & kFullEntry) && !f_.value.empty() &&
        static_cast<int>(f_.value.size()) != length()) {
      scr_.error_line("FULL ENTRY REQUIRED");
      return Step::Begin;
    }
    return Step::Show;
  }

  // Leaving: the value shown in 10 on 0, flags reset, cursor off.
  void show() {
    const int len = length();
    buf_ = pad(f_.value, static_cast<std::size_t>(std::max(len, 0)));
    scr_.set_color(10, 0);
    print_here(buf_, f_.col);
    d_.locate(f_.row, f_.col + len);
    // Flags and width last for one entry, so a caller that uses the same Field again must set them
    // again.
    f_.flags = 0;
    f_.width = 0;
    scr_.cursor_off();
    // A field on row 24 leaves the message rows as they are, and its caller clears them when
    // needed.
    if (f_.row != 24) scr_.clear_message_rows();
  }

  Screen& scr_;
  Field& f_;
  platform::Display& d_;
  const ScreenSetting& set_;
  Text start_;
  Text buf_;
  // 1-based, from 1 to length() + 1.
  int pos_ = 1;
  int keys_ = 0;
  int width_ = 0;
};

}  // namespace

void field_entry(Screen& scr, Field& f) { FieldEditor(scr, f).run(); }

Text confirm(Screen& scr) {
  scr.row = 23;
  scr.col = 1;
  scr.clear_to_end_of_line();
  scr.print("Confirm (Y/N)...?");
  for (;;) {
    // A new Field for each round, since leaving one resets its flags and keeps the rejected answer
    // as its value.
    Field f;
    f.row = 23;
    f.col = 19;
    f.length = 1;
    f.flags = kAutoAccept | kEntryRequired;
    field_entry(scr, f);
    // Esc and the cursor keys do not answer the question; it is asked again until Y or N is given.
    if (f.result != kAccepted) continue;
    if (f.value == "Y" || f.value == "N") return f.value;
    if (f.value == "y" || f.value == "n") return f.value == "y" ? "Y" : "N";
    scr.bell();
  }
}

Field read_field(Screen& scr, int row, int col, int length, Text value,
                 std::string_view help_context, int flags) {
  Field f;
  f.value = std::move(value);
  f.row = row;
  f.col = col;
  f.length = length;
  f.flags = flags;
  scr.help_context = Text(help_context);
  field_entry(scr, f);
  return f;
}

// RETURN accepts the initial answer, or an empty one, since no entry is required; callers must
// look at result to tell that from Esc.
Field one_key_answer(Screen& scr, int row, int col, std::string_view help_context, Text initial) {
  return read_field(scr, row, col, 1, std::move(initial), help_context, kAutoAccept);
}

}  // namespace zarn::screen
