#include "editor/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>

#include "editor/commands.h"
#include "editor/key_stand_ins.h"
#include "editor/line_store.h"
#include "kernel/module_codes.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "screen/coded_line.h"
#include "screen/help.h"
#include "screen/screen.h"
#include "screen/video.h"

namespace zarn::editor {

using platform::Display;
namespace scan = platform::scan;

namespace {

constexpr int kBackspace = 8, kTab = 9, kLineDownChar = 10, kLineUpChar = 11, kReturn = 13;
constexpr int kEsc = 27;
constexpr int kNormal = 3;
constexpr int kRulerLit = 10;
constexpr int kCols = Display::kCols;
constexpr int kHelpKey = scan::kF1 + 9;  // F10
// While the keyboard reports modifier state, the wait wakes this often, so that Ctrl or Alt pressed
// or released on its own shows or hides its help even when the device sends no report for it.
constexpr int kModifierWatchMs = 200;
// Rows 4-22 up one row, and rows 3-21 down one row (copied from their last bytes).
constexpr int kRow4 = 480, kRow3 = 320, kRow21End = 3359, kRow22End = 3519, kNineteenRows = 3040;
// The message rows 24 and 25 in screen memory.
constexpr int kMessageRowsOffset = 3680, kMessageRowsBytes = 320;

bool break_char(int ch) {
  return ch == 0 ||
         std::string_view(" ,./?;:!").find(static_cast<char>(ch)) != std::string_view::npos;
}

}  // namespace

Editor::Editor(Session& session, screen::Screen& screen)
    : s(session), b(session.block), scr(screen) {}

int Editor::left_margin() const { return std::clamp(b.left_margin, 1, kCols); }

int Editor::right_margin() const { return std::clamp(b.right_margin, left_margin(), kCols); }

int Editor::line_bound() const {
  return b.text_limit >= 1 && b.text_limit <= kLineLimit ? b.text_limit : kLineLimit;
}

int Editor::char_at(int r, int c) const {
  return screen::read_screen_byte(s.display(), Display::offset(r, c));
}

int Editor::attr_at(int r, int c) const {
  return screen::read_screen_byte(s.display(), Display::offset(r, c) + 1);
}

void Editor::set_cell(int r, int c, int ch, int attr) {
  screen::write_screen_byte(s.display(), Display::offset(r, c), ch);
  screen::write_screen_byte(s.display(), Display::offset(r, c) + 1, attr);
}

void Editor::beep() { s.sound().bell(); }

void Editor::tone(int frequency, double ticks) { s.sound().tone(frequency, ticks); }

void Editor::set_cursor_shape() {
  const bool mono = b.video_segment == 0xB000;
  if (insert_state == 0)
    mono ? s.display().set_cursor_shape(10, 11) : s.display().set_cursor_shape(6, 7);
  else if (insert_state == 2)
    mono ? s.display().set_cursor_shape(2, 11) : s.display().set_cursor_shape(3, 7);
  else s.display().set_cursor_shape(2, 11);
}

// ---- the key loop ----

void Editor::edit() {
  enter();
  // A run asked to end from outside keeps the text with the cursor row's last changes.
  s.store_edit = [this] { store_row(); };
  for (;;) {
    skip_protected();
    show_position();
    update_ruler_highlight();
    place_cursor();
    show_corner();
    const bool known = s.keyboard().modifiers().known;
    const std::optional<Text> key = s.inkey(known ? kModifierWatchMs : -1);
    const Held h = held(key);
    // The modifier held for the command that left a message, still held: the message stays in
    // view. Pressed anew, the modifier shows its help over the message.
    const bool held_since_message = !message_.empty() && h == held_;
    held_ = h;
    if (key && !message_.empty()) {
      // The user's next key: the message has been seen.
      message_.clear();
      if (help == KeyHelp::None) scr.clear_message_rows();
    }
    if (h == Held::Ctrl) {
      if (help != KeyHelp::Ctrl && (key || !held_since_message)) show_ctrl_help();
      help_sticky_ = !s.keyboard().modifiers().known;
      if (!key) continue;
      if (*key == chr(kEsc)) {
        leave();
        return;
      }
      // A pending wrap belongs to the character just typed at the margin; after a Ctrl command
      // (which moves the cursor or changes rows or the mode) it would break the wrong row.
      wrap_pending = false;
      const Text command_key = *key == chr(kCtrlIStandIn)   ? chr(kTab)
                               : *key == chr(kCtrlMStandIn) ? chr(kReturn)
                                                            : *key;
      keep_message([&] { ctrl_command(*this, command_key); });
      continue;
    }
    if (h == Held::Alt) {
      if (help != KeyHelp::Alt && (key || !held_since_message)) show_alt_help();
      help_sticky_ = !s.keyboard().modifiers().known;
      if (key) keep_message([&] { alt_command(*this, *key); });
      continue;
    }
    if (!key) {
      // Ctrl or Alt released: its help goes, and a message it covered comes back. Help asked for
      // with a key stays until the next key.
      if (help != KeyHelp::None && !help_sticky_) {
        clear_key_help();
        if (!message_.empty())
          screen::text_to_screen(s.display(), message_, kMessageRowsOffset, kMessageRowsBytes);
      }
      continue;
    }
    const KeyHelp help_before = help;
    if (help != KeyHelp::None) clear_key_help();
    if (key->size() == 1 && byte_at(*key, 1) >= ' ') {
      type_char(byte_at(*key, 1));
      continue;
    }
    if (command(*key, help_before)) return;
  }
}

Editor::Held Editor::held(const std::optional<Text>& key) const {
  const platform::Modifiers m = s.keyboard().modifiers();
  if (m.known) return m.ctrl ? Held::Ctrl : m.alt ? Held::Alt : Held::None;
  if (!key) return Held::None;
  // The device does not say what is held: a control character can only come from a Ctrl key, and
  // the Ctrl and Alt scan codes only from those keys.
  if (key->size() == 1) {
    const int c = byte_at(*key, 1);
    const bool core_key = c == kBackspace || c == kTab || c == kReturn || c == kEsc;
    return c >= 1 && c < ' ' && !core_key ? Held::Ctrl : Held::None;
  }
  const int sc = scan_code(*key);
  if ((sc >= scan::kCtrlF1 && sc < scan::kCtrlF1 + 10) ||
      (sc >= scan::kCtrlLeft && sc <= scan::kCtrlHome) || sc == scan::kCtrlPgUp)
    return Held::Ctrl;
  if ((sc >= 16 && sc <= 53) || (sc >= scan::kAltF1 && sc < scan::kAltF1 + 10) ||
      (sc >= scan::kAlt1 && sc <= scan::kAltEquals))
    return Held::Alt;
  return Held::None;
}

void Editor::keep_message(const std::function<void()>& command) {
  Text before;
  screen::screen_to_text(s.display(), kMessageRowsOffset, before, kMessageRowsBytes);
  command();
  Text after;
  screen::screen_to_text(s.display(), kMessageRowsOffset, after, kMessageRowsBytes);
  if (after == before) return;  // the key help is still there
  help = KeyHelp::None;
  help_sticky_ = false;
  bool blank = true;
  for (std::size_t i = 0; i < after.size() && blank; i += 2)
    blank = blank_cell(static_cast<unsigned char>(after[i]));
  if (blank) return;
  message_ = std::move(after);
}

void Editor::enter() {
  const int bound = line_bound();
  b.text_first = std::clamp(b.text_first, 1, bound);
  b.text_last = std::clamp(b.text_last, 0, bound);
  b.edit_top = std::clamp(b.edit_top, b.text_first, bound);

  s.display().set_cursor_visible(true);
  b.editor_state = 0;
  insert_state = 0;
  set_cursor_shape();
  help = KeyHelp::None;
  help_sticky_ = false;
  message_.clear();
  held_ = Held::None;
  attr_lock = false;
  wrap_pending = false;
  corner_letter_ = corner_attr_ = -1;
  mode_text = "<EDIT>";

  s.display().set_color(7, 0);
  scr.clear_screen();
  show_header();
  show_page();
  show_ruler();
  move_to(kFirstTextRow, 1);
}

void Editor::leave() {
  store_row();
  s.store_edit = nullptr;
  if (help != KeyHelp::None) clear_key_help();
  s.display().set_cursor_visible(false);
  scr.attr = kNormal;
  insert_state = 0;
  set_cursor_shape();
  wrap_pending = false;
}

bool Editor::command(const Text& key, KeyHelp help_before) {
  const int sc = scan_code(key);
  wrap_pending = false;
  if (sc != scan::kIns && insert_state == 2) {
    insert_state = 0;
    set_cursor_shape();
  }
  auto left = [this] {
    if (col > 1) {
      move_to(row, col - 1);
    } else if (line_up()) {
      move_to(row, kCols);
    }
  };
  if (sc < 0) {
    switch (key.size() == 1 ? byte_at(key, 1) : -1) {
      case kBackspace: left(); return false;
      case kLineDownChar: line_down(); return false;
      case kLineUpChar: line_up(); return false;
      case kReturn:
        if (line_down()) move_to(row, left_margin());
        return false;
      case kTab: {
        int target = kCols;
        for (char t : b.tab_stops) {
          const int stop = static_cast<unsigned char>(t);
          if (stop > col && stop < target) target = stop;
        }
        move_to(row, target);
        return false;
      }
      case kEsc: leave(); return true;
      default: beep(); return false;
    }
  }
  switch (sc) {
    case scan::kIns:
      if (insert_state != 1) insert_state = insert_state == 0 ? 2 : 0;
      set_cursor_shape();
      break;
    case scan::kEnd: {
      const int last = last_non_nul(row);
      const int target = std::min(last + 1, kCols);
      move_to(row, last == 0 || col == target ? 1 : target);
      break;
    }
    case scan::kRight:
      if (col < kCols) {
        move_to(row, col + 1);
      } else if (line_down()) {
        move_to(row, 1);
      }
      break;
    case scan::kHome:
      store_row();
      if (row == kFirstTextRow && col == 1)
        move_to(std::min(kLastTextRow, kFirstTextRow + line_bound() - top()), 1);
      else move_to(kFirstTextRow, 1);
      break;
    case scan::kLeft: left(); break;
    case scan::kDown: line_down(); break;
    case scan::kUp: line_up(); break;
    case scan::kDel:
      for (int c = col; c < kCols; ++c) set_cell(row, c, char_at(row, c + 1), attr_at(row, c + 1));
      screen::write_screen_byte(s.display(), Display::offset(row, kCols), 0);
      b.editor_state = 1;
      break;
    case scan::kPgDn:
      if (top() + 20 > line_bound()) {
        s.display().print(chr(7));
      } else {
        store_row();
        b.edit_top += 20;
        show_header();
        show_page();
      }
      break;
    case scan::kPgUp:
      if (top() <= b.text_first) {
        s.display().print(chr(7));
      } else {
        store_row();
        b.edit_top -= 20;
        show_header();
        show_page();
      }
      break;
    case scan::kShiftTab: {
      int target = 1;
      for (char t : b.tab_stops) {
        const int stop = static_cast<unsigned char>(t);
        if (stop < col && stop > target) target = stop;
      }
      move_to(row, target);
      break;
    }
    case kHelpKey:
      // Help puts back the screen, which holds the page being edited, and the cursor.
      scr.help_context = "SCREEN-EDIT";
      screen::help(scr);
      break;
    case kCtrlHelpKey:
      if (help_before != KeyHelp::Ctrl) {
        show_ctrl_help();
        help_sticky_ = true;
      }
      break;
    case kAltHelpKey:
      if (help_before != KeyHelp::Alt) {
        show_alt_help();
        help_sticky_ = true;
      }
      break;
    default: beep(); break;
  }
  return false;
}

// ---- typing ----

void Editor::type_char(int ch) {
  if (insert_state == 0) {
    if (wrap_pending && wrap(ch) != Wrap::Moved) return;
    if (!wrap_mode()) {
      const int rm = right_margin();
      if (col == rm) {
        tone(550, 0.8);
      } else if (col == rm - 8) {
        tone(400, 0.1);
      }
    }
    write_char(ch);
    return;
  }
  if (wrap_mode() && wrap_pending && wrap(ch) != Wrap::Moved) return;
  const int limit = wrap_mode() ? right_margin() : kCols;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The shift pushes column 80 out of the row, so it must be empty too (text can lie right of
    // the margin in mode "W").
    if (blank_cell(char_at(row, limit)) && blank_cell(char_at(row, kCols))) {
      for (int c = kCols - 1; c >= col; --c) set_cell(row, c + 1, char_at(row, c), attr_at(row, c));
      write_char(ch);
      return;
    }
    if (!wrap_mode()) {
      tone(660, 0.5);
      return;
    }
    // Make room by breaking the row at the cursor, then try again. A cursor right of the margin
    // cannot make room that way.
    if (attempt > 0 || col > limit) {
      beep();
      return;
    }
    if (break_line(col) == 0) return;
  }
}

void Editor::write_char(int ch) {
  set_cell(row, col, ch, cur_attr);
  b.editor_state = 1;
  if (wrap_mode() && col == right_margin()) {
    wrap_pending = true;
  } else if (col == kCols) {
    beep();
  } else {
    move_to(row, col + 1);
  }
}

int Editor::wrap_break_point(int ch, int at) const {
  const int rm = right_margin();
  if (wrap_pending && ch == ' ') return rm + 1;
  if (blank_cell(char_at(row, rm))) return at + 1;
  for (int c = rm; c >= std::max(1, rm - 20); --c)
    if (break_char(char_at(row, c))) return c + 1;
  return 0;
}

Editor::Wrap Editor::wrap(int ch) {
  const int bp = wrap_break_point(ch, col);
  if (bp == 0) {
    beep();
    return Wrap::Refused;
  }
  const int next = break_line(bp);
  if (next == 0) return Wrap::Refused;
  wrap_pending = false;
  line_down();  // break_line made sure that the line below exists and is on the screen
  move_to(row, next);
  return ch == ' ' ? Wrap::Swallowed : Wrap::Moved;
}

int Editor::break_line(int bp) {
  bp = std::clamp(bp, 1, kCols + 1);
  // A new line needs a line below the cursor line inside the bound and an empty last line to
  // shift into place; without them nothing changes, so no text is overwritten.
  if (cursor_line() + 1 > line_bound() || !b.pool[kLineLimit].empty()) {
    s.display().print(chr(7));
    return 0;
  }
  if (row == kLastTextRow) {
    line_down();
    line_up();
  }
  int last = 0;
  for (int c = kCols; c >= bp; --c) {
    if (!blank_cell(char_at(row, c))) {
      last = c;
      break;
    }
  }
  editor::insert_lines(b, cursor_line() + 1, 1);
  // The rows below the cursor row follow the line store down one row; the new row starts empty.
  if (row + 1 < kLastTextRow)
    screen::move_screen(s.display(), kRow21End, kRow22End, (kLastTextRow - 1 - row) * 160);
  for (int c = 1; c <= kCols; ++c) set_cell(row + 1, c, 0, kNormal);
  // The moved cells start at the left margin, or further left when they would not fit there.
  const int count = last == 0 ? 0 : last - bp + 1;
  const int start = std::min(left_margin(), kCols + 1 - count);
  for (int i = 0; i < count; ++i) {
    set_cell(row + 1, start + i, char_at(row, bp + i), attr_at(row, bp + i));
    set_cell(row, bp + i, 0, kNormal);
  }
  b.editor_state = 1;
  store_row_at(row + 1);
  store_row_at(row);
  b.editor_state = 2;
  return std::min(start + count, kCols);
}

// ---- moving and storing ----

void Editor::move_to(int r, int c) {
  row = std::clamp(r, kFirstTextRow, kLastTextRow);
  col = std::clamp(c, 1, kCols);
  const int a = attr_at(row, col);
  if (char_at(row, col) != 0 && !attr_lock && a != kProtectedAttr) cur_attr = a;
}

void Editor::update_ruler_highlight() {
  auto& d = s.display();
  for (int c = 1; c <= col; ++c)
    screen::write_screen_byte(d, Display::offset(kRulerRow, c) + 1, kRulerLit);
  for (int c = col + 1; c <= kCols; ++c) {
    if (attr_at(kRulerRow, c) == kNormal) break;
    screen::write_screen_byte(d, Display::offset(kRulerRow, c) + 1, kNormal);
  }
}

bool Editor::line_down() {
  store_row();
  if (cursor_line() + 1 > line_bound()) {
    beep();
    return false;
  }
  if (row < kLastTextRow) {
    move_to(row + 1, col);
  } else {
    ++b.edit_top;
    screen::move_screen(s.display(), kRow4, kRow3, kNineteenRows);
    draw_line(kLastTextRow, top() + 19);
    show_header();
    move_to(row, col);
  }
  if (cursor_line() > b.text_last) b.text_last = cursor_line();
  return true;
}

bool Editor::line_up() {
  store_row();
  if (row > kFirstTextRow) {
    move_to(row - 1, col);
    return true;
  }
  if (top() <= b.text_first) {
    beep();
    return false;
  }
  --b.edit_top;
  screen::move_screen(s.display(), kRow21End, kRow22End, kNineteenRows);
  draw_line(kFirstTextRow, top());
  show_header();
  move_to(row, col);
  return true;
}

int Editor::last_non_nul(int r) const {
  for (int c = kCols; c >= 1; --c)
    if (char_at(r, c) != 0) return c;
  return 0;
}

void Editor::store_row() {
  if (b.editor_state != 1) return;
  store_row_at(row);
  b.editor_state = 2;
}

void Editor::store_row_at(int r) {
  const int line = r + top() - kFirstTextRow;
  if (line < 1 || line > kLineLimit) return;
  Text coded;
  if (const int last = last_non_nul(r); last > 0) {
    coded.push_back('\0');
    for (int c = 1; c <= last;) {
      const int a = attr_at(r, c);
      Text chars;
      for (; c <= last && attr_at(r, c) == a; ++c) {
        const int ch = char_at(r, c);
        chars += chr(ch == 0 ? ' ' : ch);
      }
      coded += chr(a) + chr(static_cast<int>(chars.size())) + chars;
    }
  }
  b.pool[line] = std::move(coded);
  memory_check();
}

void Editor::memory_check() {
  const long f = s.pf.memory.free_bytes();
  if (f >= 4000) return;
  s.display().locate(25, 1);
  s.display().print("ATTENTION: Only" + number_text(f) + "bytes of memory left.");
  if (f < 3000) tone(250, 0.5);
  if (f < 2000) beep();
}

bool Editor::insert_lines(int n) { return editor::insert_lines(b, cursor_line(), n); }

void Editor::delete_lines(int n) { editor::delete_lines(b, cursor_line(), n); }

// ---- display ----

void Editor::draw_line(int r, int line) {
  scr.row = r;
  scr.col = 1;
  const bool in_store = line >= 1 && line <= line_bound();
  screen::draw_coded_line(scr, in_store ? std::string_view(b.pool[line]) : std::string_view());
}

void Editor::redisplay_from(int r) {
  for (int rr = std::max(r, kFirstTextRow); rr <= kLastTextRow; ++rr)
    draw_line(rr, top() + rr - kFirstTextRow);
}

void Editor::show_header() {
  if (b.text_last < b.edit_top) b.text_last = std::min(b.edit_top + 19, line_bound());
  if (b.text_first > b.edit_top) b.edit_top = b.text_first;
  auto& d = s.display();
  d.set_color(7, 0);
  d.locate(1, 1);
  d.print("Mode:");
  // The title has columns 17-44, up to the page count.
  d.locate(1, 17);
  d.print(pad(b.mode_title, 28));
  const auto page = static_cast<long>(std::floor((b.edit_top - b.text_first + 20) / 20.0));
  const auto pages = static_cast<long>(std::floor((b.text_last - b.text_first) / 20.0 + 1));
  d.locate(1, 45);
  d.print("Page" + number_text(page) + "of" + number_text(pages) + "   ");
}

void Editor::show_mode() {
  auto& d = s.display();
  d.locate(1, 6);
  d.print(Text(10, ' '));
  d.locate(1, 6);
  d.print(mode_text);
}

void Editor::show_page() {
  for (int r = kFirstTextRow; r <= kLastTextRow; ++r) draw_line(r, top() + r - kFirstTextRow);
  screen::print_at(s.display(), Text(kCols, '-'), 2, 1, kNormal);
  show_mode();
  move_to(kFirstTextRow, left_margin());
  if (!attr_lock) {
    const int a = attr_at(kFirstTextRow, 1);
    cur_attr = a == 0 ? kNormal : a;
  }
}

void Editor::show_ruler() {
  const int lm = left_margin(), rm = right_margin();
  Text ruler(kCols, '-');
  for (int c = 1; c < lm; ++c) ruler[static_cast<std::size_t>(c - 1)] = '=';
  for (int c = rm + 1; c <= kCols; ++c) ruler[static_cast<std::size_t>(c - 1)] = '=';
  ruler[static_cast<std::size_t>(lm - 1)] = 16;
  ruler[static_cast<std::size_t>(rm - 1)] = 17;
  for (char t : b.tab_stops) {
    const int stop = static_cast<unsigned char>(t);
    if (stop >= 1 && stop <= kCols) ruler[static_cast<std::size_t>(stop - 1)] = 24;
  }
  for (int c = 1; c <= kCols; ++c)
    set_cell(kRulerRow, c, static_cast<unsigned char>(ruler[static_cast<std::size_t>(c - 1)]),
             c <= col ? kRulerLit : kNormal);
}

void Editor::show_position() {
  auto& d = s.display();
  d.set_color(7, 0);
  d.locate(1, 63);
  d.print(pad("L" + number_text(cursor_line()) + "  C" + number_text(col) + "  ", 15));
}

void Editor::show_corner() {
  const platform::Modifiers m = s.keyboard().modifiers();
  const int mode = b.edit_mode.empty() ? 'W' : byte_at(b.edit_mode, 1);
  const bool capitals = m.known && m.caps_lock != m.shift;
  const int letter = capitals ? std::toupper(mode) : std::tolower(mode);
  if (letter == corner_letter_ && cur_attr == corner_attr_) return;
  set_cell(1, kCols, letter, cur_attr);
  corner_letter_ = letter;
  corner_attr_ = cur_attr;
}

void Editor::skip_protected() {
  if (cur_attr == kProtectedAttr) return;
  // Bounded: at most every cell of the page, and a refused line down ends it.
  for (int steps = 0; attr_at(row, col) == kProtectedAttr && steps < 20 * kCols; ++steps) {
    if (col < kCols) {
      move_to(row, col + 1);
    } else {
      wrap_pending = false;
      if (!line_down()) break;
      move_to(row, 1);
    }
  }
}

void Editor::place_cursor() {
  s.display().locate(row, col);
  s.display().set_cursor_visible(true);
}

// ---- key help ----

// Two message lines on the message rows 24 and 25.
void Editor::draw_help_lines(int first, int second) {
  scr.row = 24;
  scr.col = 1;
  screen::draw_coded_line(scr, b.message_lines[first]);
  scr.row = 25;
  screen::draw_coded_line(scr, b.message_lines[second]);
}

void Editor::show_ctrl_help() {
  draw_help_lines(line::kCtrlHelp, line::kCtrlHelp + 1);
  help = KeyHelp::Ctrl;
}

void Editor::show_alt_help() {
  draw_help_lines(line::kAltHelp, line::kAltHelp + 1);
  // The alternate key values, value k at column 15 + 5k, in the attribute of the help line there.
  for (int k = 1; k <= 12 && k <= static_cast<int>(b.alt_keys.size()); ++k)
    screen::write_screen_byte(s.display(), Display::offset(25, 15 + 5 * k), byte_at(b.alt_keys, k));
  help = KeyHelp::Alt;
}

void Editor::clear_key_help() {
  scr.clear_message_rows();
  help = KeyHelp::None;
  help_sticky_ = false;
}

}  // namespace zarn::editor
