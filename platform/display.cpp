/*
 * Writes text into an array of character and attribute pairs at a cursor, as a teletype would.
 * print() stores each glyph and advance() wraps the cursor; scroll_up() leaves the cursor alone,
 * so its callers set it back to the last row. The colour set last also fills scrolled-in rows and
 * clears.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstring>

namespace zarn::platform {

Display::Display() {
  for (int i = 0; i < kBytes; i += 2) {
    mem_[static_cast<std::size_t>(i)] = ' ';
    mem_[static_cast<std::size_t>(i) + 1] = 7;
  }
}

Text Display::row_text(int row) const {
  Text t;
  for (int c = 1; c <= kCols; ++c) t += static_cast<char>(char_at(row, c));
  return t;
}

void Display::locate(int row, int col) {
  // Clamping keeps the cursor on a real cell, which print() relies on when it indexes memory
  // unchecked.
  cur_row_ = std::clamp(row, 1, kRows);
  cur_col_ = std::clamp(col, 1, kCols);
}

void Display::set_cursor_shape(int start_line, int end_line) {
  cursor_start_ = start_line;
  cursor_end_ = end_line;
}

void Display::set_color(int fg, int bg) {
  // Foreground 16-31 means blinking in the print service's colour numbering.
  int blink = fg >= 16 ? 0x80 : 0;
  // For example, set_color(20, 1) gives 0x80 | 0x10 | 4 = 0x94.
  print_attr_ = blink | ((bg & 7) << 4) | (fg & 15);
}

void Display::scroll_up() {
  // The ranges overlap, so memmove is needed; row 25 keeps its old cells until the loop blanks
  // them.
  std::memmove(mem_.data(), mem_.data() + 160, static_cast<std::size_t>(kBytes - 160));
  for (int c = 1; c <= kCols; ++c) {
    mem_[static_cast<std::size_t>(offset(kRows, c))] = ' ';
    mem_[static_cast<std::size_t>(offset(kRows, c)) + 1] = static_cast<uint8_t>(print_attr_);
  }
}

void Display::advance() {
  // The wrap is immediate: a glyph in row 25, column 80 scrolls the screen at once.
  if (++cur_col_ > kCols) {
    cur_col_ = 1;
    if (++cur_row_ > kRows) {
      scroll_up();
      cur_row_ = kRows;
    }
  }
}

void Display::print(std::string_view text) {
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 7) {
      if (on_bell) on_bell();
    } else if (b == 13 || b == 10) {
      // Either byte alone does both moves, so a CR LF pair goes down two rows.
      cur_col_ = 1;
      if (++cur_row_ > kRows) {
        scroll_up();
        cur_row_ = kRows;
      }
    } else {
      std::size_t o = static_cast<std::size_t>(offset(cur_row_, cur_col_));
      mem_[o] = b;
      mem_[o + 1] = static_cast<uint8_t>(print_attr_);
      advance();
    }
  }
}

void Display::clear_screen() {
  for (int i = 0; i < kBytes; i += 2) {
    mem_[static_cast<std::size_t>(i)] = ' ';
    mem_[static_cast<std::size_t>(i) + 1] = static_cast<uint8_t>(print_attr_);
  }
  cur_row_ = 1;
  cur_col_ = 1;
}

}  // namespace zarn::platform
