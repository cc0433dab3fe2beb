// Category definitions: value conversions and the index work of a category's uses, shared by the
// main module's categorizing and the utility module's import. The layout of a definition is in
// engine/layouts.h.
//
// The value indexes (objects 66, 67, 68: the type code) hold, per categorization, the entry
// category number + value key (2, 8 or 12 bytes) + thought record number (int).
//
// Numbers are given on first use (lowest free first) and freed when the use count returns to 0.
// Index failures end the module: 3035 (add use), 5015 (value entry missing on removal), 5035
// (category entry not updated on removal).
#pragma once

#include <algorithm>
#include <string_view>

#include "base/bytes.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/handover.h"
#include "kernel/session.h"

namespace zarn::thoughts {

inline constexpr int kCategoryIndex = engine::layout::kCategoryIndex;
inline constexpr int kMaxCategories = 255;

// The definition accessors of the record layouts, for the code that keeps definitions as texts.
using engine::layout::def_head;
using engine::layout::def_name;
using engine::layout::def_number;
using engine::layout::def_pattern;
using engine::layout::def_type;
using engine::layout::def_uses;
using engine::layout::def_value;
using engine::layout::new_definition;
using engine::layout::set_def_number;
using engine::layout::set_def_pattern;
using engine::layout::set_def_uses;
// Width of a value key: 2 for "B", 8 for "C", 12 for "D", 0 otherwise.
inline int value_width(int type_code) {
  return std::max(0, engine::layout::value_width(type_code));
}
// The type code of a content-type letter the user types: D gives B, N gives C, A gives D; 0 else.
int type_code_of_letter(int letter);
// The value-index entry of a categorization.
Text value_entry(int number, std::string_view value_key, int thought);

// Value conversions through the record manager (no date check in encode).
Text decode_value(engine::RecordManager& rm, int type_code, std::string_view value_key);
Text encode_value(engine::RecordManager& rm, int type_code, std::string_view text);
// The value key of a stored slot value (12 bytes, blank filled): its first bytes, at the type's
// width.
inline Text slot_key(std::string_view slot_value, int type_code) {
  return mid(slot_value, 1, value_width(type_code));
}
// A stored slot value as it is shown: its value key decoded.
Text shown_slot_value(engine::RecordManager& rm, int type_code, std::string_view slot_value);
// A stored slot value brought to its value key: decoded, encoded again.
Text value_key_of_slot(engine::RecordManager& rm, int type_code, std::string_view slot_value);

// The categorizations of a thought record whose category the table does not hold (a damaged
// file): a reader that goes on past them leaves them out.
int categorizations_without_category(const HandoverBlock& b, std::string_view thought);

// True when the category table holds a definition with the given name under number n.
bool table_holds(const HandoverBlock& b, int n, std::string_view name);

// ---- uses of a category ----

// The lowest category number not in use (1-255), 0 when all are.
int lowest_free_category(const HandoverBlock& b);

// Files a categorization e (definition and value key) of thought t whose category number the
// table holds: the value-index entry is inserted and, for a new use of the category, its use
// count raised and its definition filed (inserted at the first use, replaced after; a failure is
// system error `code`); the table and e get the definition with this value as its last.
void file_use(Session& s, engine::RecordManager& rm, Text& e, bool new_use, int t, int code);

// Category d (its definition with the last value key it is to keep) gives up one use: the lowered
// use count goes to the category index and the table. With its last use the category itself goes
// from both (its number is free again), and when a selection criterion names it every criterion
// and the selection's scan state are cleared. Categorizing and deleting a thought both come here;
// an index that refuses the category entry ends the module with the caller's code `refused`.
void give_up_use(Session& s, engine::RecordManager& rm, Text d, int refused);

}  // namespace zarn::thoughts
