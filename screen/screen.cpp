/*
 * Carries out the screen primitives of a module. draw_text, place_cursor and the two clear-to-end
 * routines work from row, col and attr, so a caller sets these fields before the call. Clearing a
 * line or the message rows also leaves attr at 3, and a later draw_text uses that value until it
 * is set again.
 */
#include "screen/screen.h"

#include <algorithm>

#include "screen/video.h"

namespace zarn::screen {

using platform::Display;

Screen::Screen(Session& s, engine::RecordManager& rm, const ScreenSetting& variants)
    : session(s), records(rm), setting(variants) {}

void Screen::place_cursor() { display().locate(row, col); }

void Screen::move_cursor() {
  auto& d = display();
  // Here row and col are distances, not a position: with the cursor at (5, 10), row 2 and col -3
  // take it to (7, 7).
  d.locate(d.cursor_row() + row, d.cursor_col() + col);
}

void Screen::draw_text() {
  if (!text.empty()) print_at(display(), text, row, col, attr);
}

void Screen::clear_to_end_of_line() {
  attr = kNormalAttribute;
  // Column 80 gives one blank; without this test column 82 would turn -1 into a huge unsigned
  // length.
  if (col <= Display::kCols)
    print_at(display(), Text(static_cast<std::size_t>(81 - col), ' '), row, col, attr);
  place_cursor();
}

void Screen::clear_to_end_of_screen() {
  const Text blanks(Display::kCols, ' ');
  for (int r = std::max(row, 1); r <= Display::kRows; ++r)
    print_at(display(), blanks, r, 1, kNormalAttribute);
  place_cursor();
}

void Screen::clear_message_rows() {
  attr = kNormalAttribute;
  const Text blanks(79, ' ');
  print_at(display(), blanks, 24, 1, attr);
  print_at(display(), blanks, 25, 1, attr);
  display().locate(24, 1);
}

void Screen::error_prefix() {
  clear_message_rows();
  print("\aERROR >>> ");
}

void Screen::error_line(std::string_view message) {
  error_prefix();
  print(message);
}

void Screen::clear_screen() { display().clear_screen(); }

void Screen::cursor_to_row1() { display().locate(1, display().cursor_col()); }

void Screen::cursor_on() { display().set_cursor_visible(true); }

void Screen::cursor_off() { display().set_cursor_visible(false); }

Text Screen::save_screen() const {
  Text copy(Display::kBytes, ' ');
  screen_to_text(session.display(), 0, copy, Display::kBytes);
  return copy;
}

void Screen::restore_screen(const Text& copy) {
  // A copy shorter than the screen replaces only its own bytes.
  text_to_screen(display(), copy, 0, Display::kBytes);
}

void Screen::bell() { session.sound().bell(); }

void Screen::print(std::string_view t) { display().print(t); }

void Screen::locate(int r, int c) { display().locate(r, c); }

void Screen::set_color(int fg, int bg) { display().set_color(fg, bg); }

}  // namespace zarn::screen
