// "\INCLUDE" lines: a line of a thought's text that names another thought by an alpha-numeric
// categorization, "\INCLUDE" + one character + category name, optionally followed by "(" value ")".
// Printing and export put the named thought's lines in place of the line; the include stack holds
// the thoughts whose "\INCLUDE" line is being expanded, so that a thought never includes itself
// again inside itself and the nesting stays bounded.
//
// look_up_include does the checks and the lookup; the caller pushes the frame, makes the found
// thought current and, after its last line, pops the frame and goes on after the "\INCLUDE" line.
// A line that cannot be expanded gets its error text appended and is handled as plain text.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "kernel/session.h"

namespace zarn::utility {

inline constexpr int kIncludeDepth = 25;

// Appended (after character 4) to a line whose expansion failed.
inline constexpr const char* kIncludeNotFound = "   *** NOT FOUND ***";
inline constexpr const char* kIncludeNotAlpha = "  *** CATEGORY NOT ALPHANUMBERIC ***";
inline constexpr const char* kIncludeNoThought = "  *** THOUGHT NOT FOUND ***";
inline constexpr const char* kIncludeTooMany = "  *** TOO MANY \\INCLUDES ***";
inline constexpr const char* kIncludeNesting = "   *** INCLUDE NESTING ERROR  ***";

// True when a command text is an "\INCLUDE" command.
bool is_include(std::string_view command);

struct IncludeFrame {
  int thought = 0;  // record number of the including thought
  int line = 0;     // index of its "\INCLUDE" line
};

class IncludeStack {
 public:
  bool empty() const { return frames_.empty(); }
  int size() const { return static_cast<int>(frames_.size()); }
  bool full() const { return size() >= kIncludeDepth; }
  // True when thought r is being expanded.
  bool holds(int r) const;
  void push(IncludeFrame f) { frames_.push_back(f); }
  IncludeFrame pop();
  void clear() { frames_.clear(); }

 private:
  std::vector<IncludeFrame> frames_;
};

struct IncludeLookup {
  int thought = 0;  // record number of the thought to include; 0 when the line is not expanded
  Text error;       // then: what to append to the line (character 4 and the error text)
};

// Looks up the thought an "\INCLUDE" command names, for a line of thought `current`: the category
// in the category table, its type, the value in the alpha value index, then the stack's depth and
// whether `current` is already being expanded.
IncludeLookup look_up_include(Session& s, engine::RecordManager& rm, std::string_view command,
                              const IncludeStack& stack, int current);

}  // namespace zarn::utility
