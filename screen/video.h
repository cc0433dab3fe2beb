// The machine-level screen routines: direct reads and writes of the 4000 bytes of text-screen
// memory, block moves, and the free-space query of a drive.
//
// There is one screen memory (the platform display), so no segment is passed. Offsets are 0-based
// byte offsets into screen memory: cell (r, c) is at (r - 1) x 160 + (c - 1) x 2, character first,
// then attribute. Bytes outside screen memory are never written and read as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/bytes.h"
#include "kernel/session.h"
#include "platform/display.h"

namespace zarn::screen {

// Writes the characters of text into consecutive cells from (row, col), each with the low byte of
// attr. Nothing is clipped: past column 80 the text continues on the next row; writing stops at the
// end of screen memory. The cursor does not move.
void print_at(platform::Display& d, std::string_view text, int row, int col, int attr);

// Move screen, mode 1: copies count bytes of screen memory from offset `from` to offset `to`. When
// from is below to, the copy runs downwards and from and to name the LAST bytes of the two blocks
// (so overlapping blocks move down intact); otherwise it runs upwards from the first bytes.
void move_screen(platform::Display& d, int from, int to, int count);
// Move screen, mode 2: count bytes of screen memory from offset `from` into the text `to`,
// overwriting its bytes from the first (the text is grown to count bytes when shorter).
void screen_to_text(const platform::Display& d, int from, Text& to, int count);
// Move screen, mode 3: count bytes of the text `from` (as many as it has) to screen offset `to`.
void text_to_screen(platform::Display& d, std::string_view from, int to, int count);

// The byte at a screen offset (0-255).
int read_screen_byte(const platform::Display& d, int offset);
// Writes the low byte of value at a screen offset.
void write_screen_byte(platform::Display& d, int offset, int value);

// Free bytes of a drive (0 = the current drive, 1 = A, 2 = B, ...), or nothing when the drive is
// invalid or the query fails. This stands for the sectors-per-cluster x free-clusters x
// bytes-per-sector product of the DOS query.
std::optional<std::uintmax_t> free_disk_space(Session& s, int drive);

}  // namespace zarn::screen
