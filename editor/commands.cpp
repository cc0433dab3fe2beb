#include "editor/commands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "editor/alt_key_screen.h"
#include "editor/reformat.h"
#include "editor/saved_texts.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "screen/field_entry.h"
#include "screen/video.h"

namespace zarn::editor {

namespace {

namespace scan = platform::scan;

constexpr int kCols = platform::Display::kCols;
constexpr int kNormal = 3;
// A count bigger than the line store can only be refused; keeping it small keeps it an int.
constexpr int kMaxCount = 1000;

void ctrl_refused(Editor& ed) { ed.tone(400, 0.5); }
void alt_refused(Editor& ed) { ed.tone(500, 0.5); }

// ---- Ctrl commands ----

// Ctrl-End: the row from the cursor to column 80 becomes empty.
void clear_to_end(Editor& ed) {
  for (int c = ed.col; c <= kCols; ++c) ed.set_cell(ed.row, c, 0, kNormal);
  ed.b.editor_state = 1;
}

// Ctrl-PgUp and Ctrl-PgDn: the page with top line `top` (the header rule keeps it in the text).
void jump_to_page(Editor& ed, int top) {
  ed.store_row();
  ed.b.edit_top = top;
  ed.show_header();
  ed.show_page();
}

// Ctrl-Right: past the rest of the word and the blanks after it, onto the next word; a tone when
// column 80 stops it first.
void word_right(Editor& ed) {
  int c = ed.col;
  auto blank_here = [&] { return blank_cell(ed.char_at(ed.row, c)); };
  while (c < kCols && !blank_here()) ++c;
  bool found = false;
  if (blank_here()) {
    while (c < kCols && blank_here()) ++c;
    found = !blank_here();
  }
  if (!found) ed.tone(400, 0.5);
  ed.move_to(ed.row, c);
}

// Ctrl-Left: one column left, back over blanks, then to the first character of that word.
void word_left(Editor& ed) {
  if (ed.col == 1) {
    ed.tone(400, 0.5);
    return;
  }
  int c = ed.col - 1;
  while (c > 1 && blank_cell(ed.char_at(ed.row, c))) --c;
  while (c > 1 && !blank_cell(ed.char_at(ed.row, c - 1))) --c;
  ed.move_to(ed.row, c);
}

// Ctrl-K: between overstrike ("<EDIT>") and insert mode ("<INSERT>").
void toggle_insert_mode(Editor& ed) {
  auto& d = ed.s.display();
  if (ed.mode_text == "<EDIT>") {
    ed.mode_text = "<INSERT>";
    ed.insert_state = 1;
    d.set_cursor_shape(2, 11);
  } else {
    ed.mode_text = "<EDIT>";
    ed.insert_state = 0;
    d.set_cursor_shape(12, 13);
  }
  ed.show_mode();
}

// Ctrl-R: the cursor row as it was stored, dropping the changes made since.
void restore_row(Editor& ed) {
  ed.draw_line(ed.row, ed.cursor_line());
  // The row now matches its stored line again; storing it would only rewrite that line.
  if (ed.b.editor_state == 1) ed.b.editor_state = 2;
  ed.move_to(ed.row, ed.col);
}

// Ctrl-F: the free memory on row 24.
void show_free_memory(Editor& ed) {
  ed.scr.clear_message_rows();
  auto& d = ed.s.display();
  d.set_color(7, 0);
  d.locate(24, 1);
  d.print(number_text(ed.s.pf.memory.free_bytes()) + "bytes available.");
}

// Ctrl-M: a margin at the cursor column, the left one in columns 1-40, else the right one.
void set_margin(Editor& ed) {
  if (ed.col < 41) {
    ed.b.left_margin = ed.col;
  } else {
    ed.b.right_margin = ed.col;
  }
  ed.show_ruler();
}

// Ctrl-T: a tab stop at the cursor column is removed, else inserted in column order.
void toggle_tab_stop(Editor& ed) {
  Text& stops = ed.b.tab_stops;
  const char here = static_cast<char>(ed.col);
  if (auto at = stops.find(here); at != Text::npos) {
    stops.erase(at, 1);
  } else {
    auto larger = std::find_if(stops.begin(), stops.end(),
                               [&](char t) { return static_cast<unsigned char>(t) > ed.col; });
    stops.insert(larger, here);
  }
  ed.show_ruler();
}

// The line-count prompt of INSERT, DELETE and SAVE: the cursor line marked with a blinking "*",
// "NAME:  How many lines? " on row 24 with the last answer offered. Returns the count, or nothing
// when the answer is empty or the field was left another way (the rows are then redisplayed).
std::optional<int> line_count(Editor& ed, std::string_view name) {
  ed.store_row();
  auto& d = ed.s.display();
  d.locate(ed.row, 1);
  d.set_color(31, 0);
  d.print("*");
  d.set_color(7, 0);
  d.locate(ed.row, ed.col);
  ed.scr.clear_message_rows();
  d.locate(24, 1);
  d.print(Text(name) + ":  How many lines? ");
  const screen::Field f = screen::read_field(ed.scr, 24, 26, 3, ed.last_count, name);
  if (f.result != screen::kAccepted || f.value.empty()) {
    ed.redisplay_from(ed.row);
    return std::nullopt;
  }
  ed.last_count = f.value;
  // A negative count moves no line.
  return static_cast<int>(std::clamp(val(f.value), 0.0, static_cast<double>(kMaxCount)));
}

// After INSERT and DELETE: the rows from the cursor row redrawn, the page count brought up to date.
void after_line_command(Editor& ed) {
  ed.redisplay_from(ed.row);
  ed.b.editor_state = 2;
  ed.show_header();
  ed.move_to(ed.row, ed.col);
}

void insert_command(Editor& ed) {
  for (;;) {
    const std::optional<int> n = line_count(ed, "INSERT");
    if (!n) return;
    if (ed.insert_lines(*n)) break;
    ed.s.display().print(chr(7));  // no room at the end of the line store: the question again
  }
  after_line_command(ed);
}

void delete_command(Editor& ed) {
  const std::optional<int> n = line_count(ed, "DELETE");
  if (!n) return;
  ed.delete_lines(*n);
  after_line_command(ed);
}

void save_command(Editor& ed) {
  const std::optional<int> n = line_count(ed, "SAVE");
  if (!n) return;
  save_lines(ed, *n);
  ed.redisplay_from(ed.row);
  ed.move_to(ed.row, ed.col);
}

// ---- Alt commands ----

// An attribute key's result: the attribute of typed characters, also kept for the attribute lock.
void set_attribute(Editor& ed, int attr) { ed.cur_attr = ed.saved_attr = attr & 0xFF; }

// Alt-K: the attribute lock, marked at row 1, column 79. While it is on, typed characters get the
// attribute last set with the attribute keys.
void toggle_attribute_lock(Editor& ed) {
  ed.attr_lock = !ed.attr_lock;
  if (ed.attr_lock) {
    ed.cur_attr = ed.saved_attr;
    ed.set_cell(1, kCols - 1, 26, 6);
  } else {
    screen::write_screen_byte(ed.s.display(), platform::Display::offset(1, kCols - 1) + 1, 0);
  }
}

// Alt-D: the alternate-key screen, under the mode text "<ALT DEF>"; then the editor's screen again
// with the cursor where it was.
void define_alternate_keys(Editor& ed) {
  ed.store_row();
  const Text mode = ed.mode_text;
  const int r = ed.row, c = ed.col;
  ed.mode_text = "<ALT DEF>";
  ed.show_mode();
  ed.scr.clear_message_rows();
  alternate_key_screen(ed.scr);
  ed.mode_text = mode;
  ed.show_header();
  ed.show_page();
  ed.show_ruler();
  ed.s.display().set_cursor_visible(true);
  ed.move_to(r, c);
}

// The monochrome adapter's attribute keys: Alt-R reverse, Alt-U underline (blink and intensity kept).
bool mono_attribute_key(Editor& ed, int sc) {
  const int a = ed.cur_attr, kept = a & 136;
  if (sc == 19) {
    set_attribute(ed, kept + ((a & 112) != 0 ? 3 : 112));
    return true;
  }
  if (sc == 22) {
    set_attribute(ed, kept + ((a & 7) == 1 ? 3 : 1));
    return true;
  }
  return false;
}

// The colour display's attribute keys: each toggles one bit of the attribute.
bool colour_attribute_key(Editor& ed, int sc) {
  struct Bit {
    int scan, bit;
  };
  static constexpr Bit kBits[] = {{19, 4}, {34, 2}, {48, 1}, {20, 64}, {35, 32}, {49, 16}};
  for (const Bit& k : kBits) {
    if (k.scan == sc) {
      set_attribute(ed, ed.cur_attr ^ k.bit);
      return true;
    }
  }
  return false;
}

}  // namespace

void ctrl_command(Editor& ed, const Text& key) {
  switch (scan_code(key)) {
    case scan::kCtrlEnd: clear_to_end(ed); return;
    case scan::kCtrlPgUp: jump_to_page(ed, 1); return;
    case scan::kCtrlPgDn: jump_to_page(ed, ed.b.text_last - 19); return;
    case scan::kCtrlRight: word_right(ed); return;
    case scan::kCtrlLeft: word_left(ed); return;
    default: break;
  }
  // Ctrl with a letter is the letter's code minus 64; an extended key (first byte 0) gives "@".
  switch (byte_at(key, 1) + 64) {
    case 'L':
      load_text(ed);
      ed.memory_check();
      break;
    case 'K': toggle_insert_mode(ed); break;
    case 'R': restore_row(ed); break;
    case 'I': insert_command(ed); break;
    case 'D': delete_command(ed); break;
    case 'S': save_command(ed); break;
    case 'U':
      ed.store_row();
      ed.scr.clear_message_rows();
      delete_saved_texts(ed);
      break;
    case 'F': show_free_memory(ed); break;
    case 'C':
      ed.break_line(ed.col);
      ed.move_to(ed.row, ed.col);
      break;
    case 'P': reformat_paragraph(ed); break;
    case 'W':
      ed.b.edit_mode = ed.wrap_mode() ? "A" : "W";
      ed.redraw_corner();
      break;
    case 'M': set_margin(ed); break;
    case 'T': toggle_tab_stop(ed); break;
    default: ctrl_refused(ed); break;
  }
}

void alt_command(Editor& ed, const Text& key) {
  const int sc = scan_code(key);
  if (sc >= scan::kAlt1 && sc <= scan::kAltEquals) {
    const int k = sc - scan::kAlt1 + 1;
    if (k <= static_cast<int>(ed.b.alt_keys.size())) {
      ed.type_char(byte_at(ed.b.alt_keys, k));
    } else {
      alt_refused(ed);
    }
    return;
  }
  switch (sc) {
    case 25: ed.type_char(ed.char_at(ed.row, ed.col)); return;  // Alt-P: the character again
    case 23: set_attribute(ed, ed.cur_attr ^ 8); return;        // Alt-I: intensity
    case 33: set_attribute(ed, ed.cur_attr ^ 128); return;      // Alt-F: blink
    case 46: set_attribute(ed, kNormal); return;                // Alt-C: normal
    case 32: define_alternate_keys(ed); return;                 // Alt-D
    case 37: toggle_attribute_lock(ed); return;                 // Alt-K
    default: break;
  }
  const bool done =
      ed.b.display_mode == "C" ? colour_attribute_key(ed, sc) : mono_attribute_key(ed, sc);
  if (!done) alt_refused(ed);
}

}  // namespace zarn::editor
