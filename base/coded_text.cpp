/*
 * Reduces coded lines to their characters by appending to a text the caller owns, so a text of
 * many lines needs no temporary per line.
 */
#include "base/coded_text.h"

namespace zarn {

void add_coded_line_characters(Text& to, std::string_view line) {
  if (line.empty() || byte_at(line, 1) != 0) {
    to += line;
    return;
  }
  for_each_segment(line, [&](int, std::string_view chars) { to += chars; });
}

Text coded_line_characters(std::string_view line) {
  Text chars;
  add_coded_line_characters(chars, line);
  return chars;
}

}  // namespace zarn
