// Category definitions and the operations that keep categories consistent.
//
// A definition is 20 bytes: name (12, upper case, blank padded), use count (int), category number
// (byte 15; 0 while never used), which is also the first byte of the slot pattern (bytes 15-19:
// the categories of slots 1-5 of the last thought whose first categorization was this one), and
// the type code (byte 20: "B" date, "C" numeric, "D" alpha-numeric, "F" no value). The last value
// key of the category follows it, in memory (the category table) and in the category index.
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

#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "base/bytes.h"
#include "kernel/handover.h"
#include "kernel/session.h"

namespace zarn::main {

class Zarnm;

inline constexpr int kCategoryIndex = engine::layout::kCategoryIndex;
inline constexpr int kDefinitionLength = 20;
inline constexpr int kMaxCategories = 255;

// ---- the layout of a definition ----
inline Text def_name(std::string_view d) { return mid(d, 1, 12); }
inline int def_uses(std::string_view d) { return int_at(d, 13); }
inline int def_number(std::string_view d) { return byte_at(d, 15); }
inline int def_type(std::string_view d) { return byte_at(d, 20); }
inline Text def_head(std::string_view d) { return mid(d, 1, kDefinitionLength); }
// Width of a value key: 2 for "B", 8 for "C", 12 for "D", 0 otherwise.
inline int value_width(int type_code) { return std::max(0, engine::layout::value_width(type_code)); }
// The value key after the 20 bytes, at its type's width.
inline Text def_value(std::string_view d) { return mid(d, kDefinitionLength + 1, value_width(def_type(d))); }
// A definition never used: name, use count 0, five zero bytes, the type code.
Text new_definition(std::string_view name, int type_code);
// The type code of a content-type letter the user types: D gives B, N gives C, A gives D; 0 else.
int type_code_of_letter(int letter);
// The value-index entry of a categorization.
Text value_entry(int number, std::string_view value_key, int thought);

// Value conversions through the record manager (no date check in encode).
Text decode_value(engine::RecordManager& rm, int type_code, std::string_view value_key);
Text encode_value(engine::RecordManager& rm, int type_code, std::string_view text);
Text decode_value(Zarnm& m, int type_code, std::string_view value_key);
Text encode_value(Zarnm& m, int type_code, std::string_view text);
// A stored slot value (12 bytes, blank filled) brought to its value key: decoded, encoded again.
Text value_key_of_slot(engine::RecordManager& rm, int type_code, std::string_view slot_value);
Text value_key_of_slot(Zarnm& m, int type_code, std::string_view slot_value);

// True when the category table holds a definition with the given name under number n.
bool table_holds(const HandoverBlock& b, int n, std::string_view name);

// ---- operations ----

// Resolves the name typed for slot k into work_list[k]: an earlier slot holding the same category,
// else the category index (slot 1 takes its slot pattern as the proposed categories), else a new
// category after the content-type question. False when the user cancelled that question.
bool resolve_category(Zarnm& m, std::string_view name, int k);

// Gives definition e of slot k the lowest free category number, and the same number to the later
// work-list slots with the same name. False when all 255 are in use: the error line says so and
// is left standing for the main menu, since storing goes on and returns there.
bool give_number(Zarnm& m, Text& e, int k);

// The lowest category number not in use (1-255), 0 when all are.
int lowest_free_category(const HandoverBlock& b);

// Files a categorization e (definition and value key) of thought t whose category number the
// table holds: the value-index entry is inserted and, for a new use of the category, its use
// count raised and its definition filed (inserted at the first use, replaced after; a failure is
// system error `code`); the table and e get the definition with this value as its last.
void file_use(Session& s, engine::RecordManager& rm, Text& e, bool new_use, int t, int code);

// A categorization e of slot k of thought t is stored in place of o: e gets a number if it needs
// one (e is emptied when none is left), the value-index entry is inserted, the use count is raised
// for a new use, and the table and index get the definition.
void add_use(Zarnm& m, Text& e, int k, std::string_view o, int t);

// The categorization o of slot k of thought t is replaced by e (empty when removed): its value-index
// entry is deleted (unless an earlier slot now holds the very same one), and unless only the value
// changed the category gives up a use (give_up_use; its definition keeps o's value as last value).
void remove_use(Zarnm& m, std::string_view o, std::string_view e, int k, int t);

// Category d (its definition with the last value key it is to keep) gives up one use: the lowered
// use count goes to the category index and the table. With its last use the category itself goes
// from both (its number is free again), and when a selection criterion names it every criterion
// and the selection's scan state are cleared. Categorizing and deleting a thought both come here;
// an index that refuses the category entry ends the module with the caller's code `refused`.
void give_up_use(Session& s, engine::RecordManager& rm, Text d, int refused);

// The pick list, opened by a typed text beginning with "/" or "?". Categories: the names that begin
// with the rest of the text (all of them after a lone "/"); values of category `number`: from the
// typed value on. Returns the chosen name or value (padded to 12), or the typed text back (values:
// with "?" in front) when nothing is chosen. From slot 1 a chosen category's slot pattern becomes
// the proposed categories.
enum class PickMode { Categories, Values };
Text pick_list(Zarnm& m, PickMode mode, std::string_view typed, int number = 0, int slot = 0);

}  // namespace zarn::main
