/*
 * Converts categorization values between their stored and shown forms and keeps a category's use
 * count in step between the in-memory category table and the category index. The conversions pass
 * their input and result through fields of the shared record manager, so each call overwrites what
 * the previous one left there. Filing or giving up a use also changes which index is selected, so
 * a caller must select its own again afterwards.
 */
#include "thoughts/category_definitions.h"

#include <algorithm>

#include "kernel/system_error.h"

namespace zarn::thoughts {

int type_code_of_letter(int letter) {
  switch (letter) {
    case 'D': return 'B';
    case 'N': return 'C';
    case 'A': return 'D';
    default: return 0;
  }
}

Text value_entry(int number, std::string_view value_key, int thought) {
  return engine::layout::ValueEntry{number, Text(value_key), thought}.bytes();
}

Text decode_value(engine::RecordManager& rm, int type_code, std::string_view value_key) {
  rm.type_letter = static_cast<char>(type_code);
  rm.stored_value = Text(value_key);
  rm.decode_value();
  return rm.display_text;
}

Text encode_value(engine::RecordManager& rm, int type_code, std::string_view text) {
  rm.type_letter = static_cast<char>(type_code);
  rm.display_text = Text(text);
  rm.validate_flag = 0;
  rm.encode_value();
  return rm.stored_value;
}

Text shown_slot_value(engine::RecordManager& rm, int type_code, std::string_view slot_value) {
  return decode_value(rm, type_code, slot_key(slot_value, type_code));
}

// The round trip through the shown text yields the key that encoding that text gives, which need
// not equal the slot's leading bytes.
Text value_key_of_slot(engine::RecordManager& rm, int type_code, std::string_view slot_value) {
  return encode_value(rm, type_code, shown_slot_value(rm, type_code, slot_value));
}

int categorizations_without_category(const HandoverBlock& b, std::string_view thought) {
  int n = 0;
  for (const engine::layout::CategorizationSlot& slot :
       engine::layout::ThoughtRecord::parse(thought).slots)
    if (slot.category != 0 && b.category_table[slot.category].empty()) ++n;
  return n;
}

bool table_holds(const HandoverBlock& b, int n, std::string_view name) {
  // The range test comes before the lookup because n indexes the table directly.
  if (n < 1 || n > kMaxCategories) return false;
  const Text& t = b.category_table[n];
  return !t.empty() && def_name(t) == pad(name, engine::layout::kCategoryNameLength);
}

int lowest_free_category(const HandoverBlock& b) {
  for (int i = 1; i <= kMaxCategories; ++i)
    if (b.category_table[i].empty()) return i;
  return 0;
}

void file_use(Session& s, engine::RecordManager& rm, Text& e, bool new_use, int t, int code) {
  // Value and number are taken out first, since e is rebuilt from the table's entry below.
  const Text value = def_value(e);
  const int n = def_number(e);
  Text& entry = s.block.category_table[n];
  // The table's definition is the current one (its use count may have moved since e was taken);
  // it takes this categorization's value as its last value.
  e = def_head(entry) + value;
  rm.select_file(def_type(e));
  rm.insert(value_entry(n, value, t));  // an entry already present stays as it is

  // Without a new use the count and the category index stay untouched. With one, a count of 0
  // becomes 1 and the definition is inserted; 4 becomes 5 and the existing entry is replaced.
  if (new_use) {
    const int uses = def_uses(e) + 1;
    set_def_uses(e, uses);
    rm.select_file(kCategoryIndex);
    if (!(uses == 1 ? rm.insert(e) : rm.replace(e))) system_error(s, code, rm.cur_object);
  }
  entry = e;
}

// Removes no value-index entry. d is a copy, so clearing the table entry cannot empty the
// definition still needed for the erase.
void give_up_use(Session& s, engine::RecordManager& rm, Text d, int refused) {
  HandoverBlock& b = s.block;
  const int n = def_number(d);
  Text& entry = b.category_table[n];
  const int uses = def_uses(d) - 1;
  set_def_uses(d, uses);
  rm.select_file(kCategoryIndex);
  if (uses > 0) {
    if (!rm.replace(d)) system_error(s, refused, rm.cur_object);
    entry = d;
    return;
  }
  entry.clear();
  if (!rm.erase(d)) system_error(s, refused, rm.cur_object);
  auto names_it = [n](const NumberedArray<Text, 1, 5>& criteria) {
    return std::any_of(criteria.begin(), criteria.end(),
                       [n](const Text& c) { return engine::layout::criterion_category(c) == n; });
  };
  if (names_it(b.state_conditions)) {
    for (Text& c : b.state_conditions) c.clear();
    // A scan position in the category's value index means nothing once the criteria are gone.
    b.select_index = 0;
    b.select_key.clear();
  }
  // The criteria being edited are a separate set that may be absent, so they are tested and
  // cleared independently of the stored ones.
  if (b.edited_conditions && names_it(b.edited_conditions->criteria))
    for (Text& c : b.edited_conditions->criteria) c.clear();
}

}  // namespace zarn::thoughts
