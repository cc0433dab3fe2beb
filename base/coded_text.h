// Coded lines as data: a line of text that carries its own display attributes.
//
//   plain      empty, or first byte not 0: the characters as they are
//   segmented  first byte 0, then segments of (attribute byte, length byte n, n characters); a
//              segment is taken only while both header bytes are present, and of a short last
//              segment the characters present
//
// Text files, export, printing and the text search take lines as their characters alone; the
// screen draws them (screen/coded_line.h).
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zarn {

// Calls f(attribute, characters) for each segment of a segmented coded line, in order: a segment
// is taken while both its header bytes are present, and of a short last segment the characters
// present.
template <typename F>
void for_each_segment(std::string_view line, F&& f) {
  for (std::size_t p = 1; p + 1 < line.size(); p += 2 + static_cast<unsigned char>(line[p + 1]))
    f(static_cast<int>(static_cast<unsigned char>(line[p])),
      line.substr(p + 2, static_cast<unsigned char>(line[p + 1])));
}

// The characters of a coded line without its attributes: a plain line as it is, a segmented one
// the characters of its segments in order.
Text coded_line_characters(std::string_view line);
// The same, added to the end of `to` (for texts built of many lines).
void add_coded_line_characters(Text& to, std::string_view line);

}  // namespace zarn
