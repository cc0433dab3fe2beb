// An index call in one step, for code that only wants an entry: select the object's index, hand
// in the key and the comparison mode, run the operation, and take the entry it found. The record
// manager is left as the operation leaves it, so a caller may go on from there (delete the entry,
// step to the next one).
#pragma once

#include <optional>
#include <vector>

#include "base/bytes.h"
#include "engine/record_manager.h"

namespace zarn::engine {

// find_key with key and match_len (0 exact, n > 0 a prefix of n bytes, -1 the first entry not
// lower than the key); the entry found, or nothing.
std::optional<Text> find_entry(RecordManager& rm, int object, const Text& key, int match_len);
// next_key: the entry after the one the last call on this index stood on (with no cursor in this
// run yet, the first entry not lower than key); nothing at the end of the index, or, with
// match_len n > 0, at the first entry whose first n bytes differ from the key's.
std::optional<Text> next_entry(RecordManager& rm, int object, const Text& key, int match_len = -1);
// Every entry of an index in key order.
std::vector<Text> index_entries(RecordManager& rm, int object);

}  // namespace zarn::engine
