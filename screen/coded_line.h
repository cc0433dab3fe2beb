// Coded lines: lines of text that carry their own display attributes.
//
//   empty      draws nothing but the fill
//   plain      first byte not 0: at most its first 80 characters, in attribute 3
//   segmented  first byte 0, then segments of (attribute byte, length byte n, n characters); a
//              segment is taken only while both header bytes are present, a short segment draws
//              the characters present and still advances by n, and a segment reaching past
//              column 80 is cut there (later segments are not drawn)
//
// Drawing starts at the drawing row and column; the rest of the row up to column 80 is then
// filled with NUL characters in attribute 3. Afterwards the drawing column is 1 and the drawing
// attribute is the normal attribute. The characters alone: base/coded_text.h.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace zarn::screen {

void draw_coded_line(Screen& scr, std::string_view line);

}  // namespace zarn::screen
