// The two thought lists (the IDEAprobe selection and the collection), the active list and the
// list switch. Both lists are byte strings of 2-byte thought record numbers (low byte first);
// two zero bytes are the tombstone of a deleted thought. The active list is moved into
// `collected` and its home field holds the marker "A"; with no list active `collected` holds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "kernel/session.h"

namespace zarn::thoughts {

inline constexpr const char* kMarker = "A";
inline constexpr const char* kSelectionLabel = " IDEAprobe";
inline constexpr const char* kCollectionLabel = " COLLECTED";

// List switch: "" parks the active list, "G" activates the collection, any other code the
// IDEAprobe selection. Returns the list label to show after activating, or nothing after parking.
// The marker in none of the three fields is system error 560.
std::optional<Text> list_switch(Session& s, std::string_view code);

// The 0-based byte offset of the first entry of `list` that is thought number `t` (2 bytes, low
// byte first); nothing when the list does not name it.
std::optional<std::size_t> list_position(std::string_view list, std::string_view t);

// The label of the list now active: " IDEAprobe" when the selection's home holds the marker,
// otherwise " COLLECTED".
Text list_label(const HandoverBlock& b);

}  // namespace zarn::thoughts
