// The main module's category operations: resolving a typed name to a category, giving numbers,
// adding and removing the uses of a thought's categorizations, and the pick list. The layout of a
// definition and the index work they share with import are in thoughts/category_definitions.h.
#pragma once

#include <string_view>

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "thoughts/category_definitions.h"

namespace zarn::main {

class Zarnm;

// The value conversions through the module's record manager.
Text decode_value(Zarnm& m, int type_code, std::string_view value_key);
Text encode_value(Zarnm& m, int type_code, std::string_view text);
Text value_key_of_slot(Zarnm& m, int type_code, std::string_view slot_value);

// ---- operations ----

// Resolves the name typed for slot k into work_list[k]: an earlier slot holding the same category,
// else the category index (slot 1 takes its slot pattern as the proposed categories), else a new
// category after the content-type question. False when the user cancelled that question.
bool resolve_category(Zarnm& m, std::string_view name, int k);

// Gives definition e of slot k the lowest free category number, and the same number to the later
// work-list slots with the same name. False when all 255 are in use: the error line says so and
// is left standing for the main menu, since storing goes on and returns there.
bool give_number(Zarnm& m, Text& e, int k);

// A categorization e of slot k of thought t is stored in place of o: e gets a number if it needs
// one (e is emptied when none is left), the value-index entry is inserted, the use count is raised
// for a new use, and the table and index get the definition.
void add_use(Zarnm& m, Text& e, int k, std::string_view o, int t);

// The categorization o of slot k of thought t is replaced by e (empty when removed): its value-index
// entry is deleted (unless an earlier slot now holds the very same one), and unless only the value
// changed the category gives up a use (give_up_use; its definition keeps o's value as last value).
void remove_use(Zarnm& m, std::string_view o, std::string_view e, int k, int t);

// The pick list, opened by a typed text beginning with "/" or "?". Categories: the names that begin
// with the rest of the text (all of them after a lone "/"); values of category `number`: from the
// typed value on. Returns the chosen name or value (padded to 12), or the typed text back (values:
// with "?" in front) when nothing is chosen. From slot 1 a chosen category's slot pattern becomes
// the proposed categories.
enum class PickMode { Categories, Values };
Text pick_list(Zarnm& m, PickMode mode, std::string_view typed, int number = 0, int slot = 0);

}  // namespace zarn::main
