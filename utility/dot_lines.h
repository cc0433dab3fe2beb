// Dot lines: text lines that are commands to printing and export rather than text. A dot line is a
// plain line beginning with "\", or a coded line whose first segment's text begins with "\".
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zarn::utility {

// The command text of a dot line (the line itself for a plain line, from its fourth byte for a
// coded line), or empty when the line is not a dot line.
inline Text dot_command_text(std::string_view line) {
  if (byte_at(line, 1) == '\\') return Text(line);
  if (byte_at(line, 1) == 0 && byte_at(line, 3) > 0 && byte_at(line, 4) == '\\')
    return mid(line, 4);
  return {};
}

}  // namespace zarn::utility
