#include "main/erase_thought.h"

#include <unordered_set>

#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "kernel/system_error.h"
#include "main/categories.h"
#include "thoughts/thought_lists.h"

namespace zarn::main {

namespace {

namespace layout = engine::layout;

// The use of category c with the stored slot value, in thought t, goes: its value-index entry, one
// count, and the category itself with its last use.
void remove_categorization(Session& s, engine::RecordManager& rm, int c, const Text& slot_value,
                           int t) {
  const Text& d = s.block.category_table[c];
  // A category the table no longer holds has no value index to remove the entry from.
  if (d.empty()) system_error(s, module_err::kValueKeyNotDeleted, rm.cur_object);
  const int type = thoughts::def_type(d);

  rm.select_file(type);
  if (!rm.erase(thoughts::value_entry(c, thoughts::value_key_of_slot(rm, type, slot_value), t)))
    system_error(s, module_err::kValueKeyNotDeleted, rm.cur_object);

  thoughts::give_up_use(s, rm, d, module_err::kCategoryNotDeleted);
}

// Bytes 1-2 of record r become 1, 0; the rest stays as it is on disk.
void mark_abandoned(engine::RecordManager& rm, int r) {
  Text rec = rm.read_raw(r);
  set_byte(rec, layout::kObjectPos, layout::kAbandonedMark);
  set_byte(rec, layout::kMarkPos, 0);
  rm.write_raw(r, rec);
}

// The thought record and every record of its text chain, emptied ones included (they stay linked).
void abandon_records(Session& s, engine::RecordManager& rm, int t, int link) {
  rm.select_file(layout::kThoughtFile);
  mark_abandoned(rm, t);
  std::unordered_set<int> seen{t};
  while (link != 0) {
    // A damaged link must not abandon a record of another structure, nor walk a loop for ever.
    if (!seen.insert(link).second) system_error(s, engine::err::kTextLoop, rm.cur_object);
    const Text rec = rm.read_raw(link);
    if (byte_at(rec, layout::kObjectPos) != 0)
      system_error(s, engine::err::kNotContinuation, rm.cur_object);
    const int next = int_at(rec, layout::kContinuationLinkPos);
    mark_abandoned(rm, link);
    link = next;
  }
}

// The first entry t of a list (not the marker of an active list) becomes a tombstone.
void bury(ThoughtList& list, const Text& t) {
  if (list == thoughts::kMarker) return;
  if (const auto i = thoughts::list_position(list, t)) list.set_entry(*i, 0);
}

}  // namespace

void erase_thought(Session& s, engine::RecordManager& rm, const Text& thought) {
  HandoverBlock& b = s.block;
  const layout::ThoughtRecord rec = layout::ThoughtRecord::parse(thought);
  const int t = rec.head;

  for (const layout::CategorizationSlot& slot : rec.slots) {
    if (slot.category == 0) break;
    remove_categorization(s, rm, slot.category, slot.value, t);
  }

  abandon_records(s, rm, t, rec.link);

  rm.select_file(layout::kDateIndex);
  if (!rm.erase(layout::DateEntry{rec.date, t}.bytes()))
    system_error(s, module_err::kDateKeyNotDeleted, rm.cur_object);

  // Every list that names the thought, the active one included; with no list active the parked
  // selection must not keep it either.
  const Text entry = int_text(t);
  bury(b.prior_list, entry);
  bury(b.kept_list, entry);
  bury(b.collected, entry);
}

}  // namespace zarn::main
