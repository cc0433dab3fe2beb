/*
 * Works on screen memory as a flat run of bytes, two to a cell. print_at turns a row and column
 * into an offset, while the block and single-byte routines take offsets directly. The drive query
 * is separate and goes through the session's DOS services.
 */
#include "screen/video.h"

#include <algorithm>

#include "kernel/system_error.h"

namespace zarn::screen {

using platform::Display;

void print_at(Display& d, std::string_view text, int row, int col, int attr) {
  int o = Display::offset(row, col);
  for (char ch : text) {
    if (o >= Display::kBytes) break;
    // A start before screen memory skips characters but still advances: row 0, column 79 is offset
    // -4, so the third character lands in the first cell.
    if (o >= 0) {
      d.write_byte(o, static_cast<unsigned char>(ch));
      d.write_byte(o + 1, attr);
    }
    o += 2;
  }
}

void move_screen(Display& d, int from, int to, int count) {
  if (count <= 0) return;
  if (from < to) {
    // With from 5, to 7 and count 2, byte 5 goes to 7, then byte 4 to 6.
    for (int i = 0; i < count; ++i) d.write_byte(to - i, d.read_byte(from - i));
  } else {
    for (int i = 0; i < count; ++i) d.write_byte(to + i, d.read_byte(from + i));
  }
}

void screen_to_text(const Display& d, int from, Text& to, int count) {
  if (count <= 0) return;
  // A longer text keeps its bytes beyond count.
  if (to.size() < static_cast<std::size_t>(count)) to.resize(static_cast<std::size_t>(count), ' ');
  for (int i = 0; i < count; ++i)
    to[static_cast<std::size_t>(i)] = static_cast<char>(d.read_byte(from + i));
}

void text_to_screen(Display& d, std::string_view from, int to, int count) {
  int n = std::min(count, static_cast<int>(from.size()));
  for (int i = 0; i < n; ++i)
    d.write_byte(to + i, static_cast<unsigned char>(from[static_cast<std::size_t>(i)]));
}

int read_screen_byte(const Display& d, int offset) { return d.read_byte(offset); }

void write_screen_byte(Display& d, int offset, int value) { d.write_byte(offset, value); }

std::optional<std::uintmax_t> free_disk_space(Session& s, int drive) {
  std::optional<std::uintmax_t> free;
  if (!protect([&] { free = s.dos().free_space(drive); })) return std::nullopt;
  return free;
}

}  // namespace zarn::screen
