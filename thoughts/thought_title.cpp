/*
 * Builds a thought's title from its first slot alone: the category name with its value, or the
 * date when that slot names no defined category.
 */
#include "thoughts/thought_title.h"

#include "base/dates.h"
#include "engine/layouts.h"
#include "thoughts/category_definitions.h"

namespace zarn::thoughts {

Text thought_title(const HandoverBlock& b, engine::RecordManager& rm, const Text& thought) {
  const auto rec = engine::layout::ThoughtRecord::parse(thought);
  const int c = rec.slots[0].category;
  const Text& d = b.category_table[c];
  if (c == 0 || d.empty()) return "Dated " + decode_date(rec.date);
  Text title = trimmed(def_name(d));
  const int type = def_type(d);
  const Text value = trimmed(shown_slot_value(rm, type, rec.slots[0].value));
  // A value of blanks only is trimmed to nothing and leaves the bare name.
  if (!value.empty()) title += "(" + value + ")";
  return title;
}

}  // namespace zarn::thoughts
