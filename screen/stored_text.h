// A text kept in the screen-form database: a screen form (kind 1) or a help text (kind 2),
// filed under its name, as a list of coded lines.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "engine/layouts.h"

namespace zarn::screen {

inline constexpr int kFormKind = engine::layout::kStoredFormKind;
inline constexpr int kHelpKind = engine::layout::kStoredHelpKind;

struct StoredText {
  int kind = kFormKind;     // kFormKind or kHelpKind
  Text name;                // up to 12 characters (help: the topic's first 12)
  std::vector<Text> lines;  // coded lines
};

}  // namespace zarn::screen
