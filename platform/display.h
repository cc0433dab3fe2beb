// The text screen: 4000 bytes of screen memory (25 rows x 80 cells of character and attribute)
// plus the print service (cursor, print colour, teletype output, clear screen).
//
// This class is the in-memory screen used as is by tests; the terminal subclass renders the same
// memory to a real terminal in present(), which is called whenever the program waits for input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/bytes.h"

namespace zarn::platform {

class Display {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kBytes = kRows * kCols * 2;

  Display();
  virtual ~Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Screen memory; cell (r, c) is at offset (r-1)*160 + (c-1)*2: character, then attribute.
  // Bytes outside screen memory read as 0 and are never written.
  int read_byte(int offset) const {
    return offset < 0 || offset >= kBytes ? 0 : mem_[static_cast<std::size_t>(offset)];
  }
  void write_byte(int offset, int value) {
    if (offset >= 0 && offset < kBytes)
      mem_[static_cast<std::size_t>(offset)] = static_cast<uint8_t>(value & 0xFF);
  }
  const std::array<uint8_t, kBytes>& memory() const { return mem_; }
  std::array<uint8_t, kBytes>& memory() { return mem_; }

  // Cell accessors for 1-based rows and columns.
  int char_at(int row, int col) const { return mem_[offset(row, col)]; }
  int attr_at(int row, int col) const { return mem_[offset(row, col) + 1]; }
  // The 80 characters of a row as bytes.
  Text row_text(int row) const;
  static int offset(int row, int col) { return (row - 1) * 160 + (col - 1) * 2; }

  // Print service.
  void locate(int row, int col);
  int cursor_row() const { return cur_row_; }
  int cursor_col() const { return cur_col_; }
  void set_cursor_visible(bool on) { cursor_visible_ = on; }
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_shape(int start_line, int end_line);
  int cursor_shape_start() const { return cursor_start_; }
  int cursor_shape_end() const { return cursor_end_; }
  // Print colour: foreground 0-15, background 0-7.
  void set_color(int fg, int bg);
  int print_attribute() const { return print_attr_; }
  // Teletype output at the cursor in the print colour: CR moves to column 1 of the next row, LF to
  // the next row, BEL rings the bell; every other byte is written as a glyph. The screen scrolls up
  // when output passes row 25.
  void print(std::string_view text);
  // Fills the screen with blanks in the print colour and homes the cursor.
  void clear_screen();

  // Called for the bell character in print(); the session connects it to the sound service.
  std::function<void()> on_bell;

  // Shows the memory on the device, if there is one. Only cells changed since the last call need
  // to reach it.
  virtual void present() {}

 private:
  void advance();
  void scroll_up();

  std::array<uint8_t, kBytes> mem_{};
  int cur_row_ = 1, cur_col_ = 1;
  bool cursor_visible_ = true;
  int cursor_start_ = 6, cursor_end_ = 7;
  int print_attr_ = 7;
};

}  // namespace zarn::platform
