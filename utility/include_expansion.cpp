/*
 * Resolves an "\INCLUDE" command to a record number: it splits the text into name and value, finds
 * the category by name, then searches the alpha value index under that category's number. The
 * first check that fails decides the error text. The look-up reads the include stack but does not
 * change it.
 */
#include "utility/include_expansion.h"

#include <algorithm>

#include "engine/index_calls.h"
#include "engine/layouts.h"

namespace zarn::utility {

namespace {

constexpr std::string_view kInclude = "\\INCLUDE";
constexpr int kNameFrom = 10;  // the name follows "\INCLUDE" and one more character
constexpr int kAlphaType = 'D';

IncludeLookup failed(const char* message) { return {0, chr(4) + message}; }

}  // namespace

bool is_include(std::string_view command) { return command.starts_with(kInclude); }

bool IncludeStack::holds(int r) const {
  return std::any_of(frames_.begin(), frames_.end(),
                     [r](const IncludeFrame& f) { return f.thought == r; });
}

// Needs a non-empty stack: back() on an empty vector is undefined.
IncludeFrame IncludeStack::pop() {
  IncludeFrame f = frames_.back();
  frames_.pop_back();
  return f;
}

IncludeLookup look_up_include(Session& s, engine::RecordManager& rm, std::string_view command,
                              const IncludeStack& stack, int current) {
  // For "\INCLUDE TOPIC(ABC)" the name is TOPIC and the value ABC; without "(" the value is empty,
  // without ")" it runs to the end.
  const Text rest = mid(command, kNameFrom);
  const std::size_t open = rest.find('(');
  const std::string_view name = std::string_view(rest).substr(0, open);
  std::string_view value;
  if (open != Text::npos) {
    value = std::string_view(rest).substr(open + 1);
    value = without_trailing_blanks(value.substr(0, value.find(')')));
  }

  const HandoverBlock& b = s.block;
  int number = 0;
  for (int n = 1; n <= b.category_count && number == 0; ++n) {
    const Text& d = b.category_table[n];
    if (!d.empty() &&
        without_trailing_blanks(engine::layout::CategoryDefinition::parse(d).name) == name)
      number = n;
  }
  if (number == 0) return failed(kIncludeNotFound);
  const auto definition = engine::layout::CategoryDefinition::parse(b.category_table[number]);
  if (definition.type_code != kAlphaType) return failed(kIncludeNotAlpha);

  const auto found =
      engine::find_entry(rm, engine::layout::kAlphaValueIndex, chr(number) + Text(value), -1);
  if (!found) return failed(kIncludeNoThought);
  const auto entry =
      engine::layout::ValueEntry::parse(*found, engine::layout::value_width(kAlphaType));
  // The entry must be of this category too: the first entry not below the key may be another's.
  if (entry.category != number || without_trailing_blanks(entry.value) != value)
    return failed(kIncludeNoThought);
  if (stack.full()) return failed(kIncludeTooMany);
  // `current` is tested, not the thought found: when thought 7 names itself, the first look-up
  // returns 7, and the next fails once the caller has pushed frame 7.
  if (stack.holds(current)) return failed(kIncludeNesting);
  return {entry.thought, {}};
}

}  // namespace zarn::utility
