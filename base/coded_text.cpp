#include "base/coded_text.h"

#include <algorithm>

namespace zarn {

void add_coded_line_characters(Text& to, std::string_view line) {
  if (line.empty() || byte_at(line, 1) != 0) {
    to += line;
    return;
  }
  for (int p = 2; p + 1 <= static_cast<int>(line.size()); p += 2 + byte_at(line, p + 1))
    to += std::string_view(line).substr(std::min(line.size(), static_cast<std::size_t>(p + 1)),
                                        byte_at(line, p + 1));
}

Text coded_line_characters(std::string_view line) {
  Text chars;
  add_coded_line_characters(chars, line);
  return chars;
}

}  // namespace zarn
