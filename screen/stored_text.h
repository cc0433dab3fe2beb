// A text kept in the screen-form database: a screen form (kind 1) or a help text (kind 2),
// filed under its name, as a list of coded lines.
#pragma once

#include <vector>

#include "base/bytes.h"

namespace zarn::screen {

struct StoredText {
  int kind = 1;             // 1 = screen form, 2 = help text
  Text name;                // up to 12 characters (help: the topic's first 12)
  std::vector<Text> lines;  // coded lines
};

inline constexpr int kFormKind = 1;
inline constexpr int kHelpKind = 2;

}  // namespace zarn::screen
