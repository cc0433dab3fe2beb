/*
 * Works out how full the application's file is, by two routes. One reads the records up to the
 * high water mark, counts what a rebuilt file would need and turns the remainder into the wording
 * of the full-file message. The other asks the record manager how many records are left now and
 * compares that with what a text needs. The first route puts the record manager's call state back;
 * the second leaves the thought file selected.
 */
#include "thoughts/thought_room.h"

#include <algorithm>
#include <array>

#include "engine/bulk_index.h"
#include "engine/layouts.h"

namespace zarn::thoughts {

namespace layout = engine::layout;

namespace {

// Also caps the high water mark read from the file, so neither the scan nor a link it follows goes
// beyond this number.
constexpr int kMostRecords = 32767;
// A text holds at most one record per line of the line store: a longer chain is a loop.
constexpr int kLongestChain = kLineLimit;

}  // namespace

int records_after_reorganizing(const HandoverBlock& b, engine::RecordManager& rm) {
  const auto saved = rm.call_state();
  rm.select_file(layout::kThoughtFile);
  const int last = std::min(static_cast<int>(layout::DataFileHeader::parse(rm.read_raw(1)).high_water),
                            kMostRecords);
  int records = 1;  // the header
  std::array<std::size_t, 256> entries{};  // by index object
  std::array<bool, 256> used{};            // categories a thought keeps
  for (int r = 2; r <= last; ++r) {
    const Text t = rm.read_raw(r);
    if (byte_at(t, layout::kObjectPos) != layout::kThoughtFile) continue;
    ++records;
    ++entries[layout::kDateIndex];
    // Its text, as far as its chain goes on in continuation records holding lines.
    int link = int_at(t, layout::kThoughtLinkPos);
    for (int hops = 0; link >= 2 && link <= last && hops < kLongestChain; ++hops) {
      const Text c = rm.read_raw(link);
      const int first = byte_at(c, layout::kContinuationTextPos);
      // A zero byte followed by the end mark counts as emptied too, so such a record ends the
      // chain uncounted.
      if (byte_at(c, layout::kObjectPos) != 0 || byte_at(c, layout::kMarkPos) != layout::kThoughtFile ||
          first == layout::kEndOfLines ||
          (first == 0 && byte_at(c, layout::kContinuationTextPos + 1) == layout::kEndOfLines))
        break;
      ++records;
      link = int_at(c, layout::kContinuationLinkPos);
    }
    for (int i = 1; i <= layout::kSlotCount; ++i) {
      const int c = layout::slot_category(t, i);
      if (c == 0) break;
      const Text& d = b.category_table[c];
      if (d.empty() || layout::value_width(layout::def_type(d)) < 0) continue;
      ++entries[static_cast<std::size_t>(layout::value_index_of(layout::def_type(d)))];
      used[static_cast<std::size_t>(c)] = true;
    }
  }
  // A category adds one entry however many thoughts use it, hence flags instead of a running
  // count.
  for (bool u : used) entries[layout::kCategoryIndex] += u ? 1 : 0;
  for (int object : {layout::kDateIndex, layout::kDateValueIndex, layout::kNumericValueIndex,
                     layout::kAlphaValueIndex, layout::kFlagValueIndex, layout::kCategoryIndex}) {
    const std::size_t n = entries[static_cast<std::size_t>(object)];
    // An index without entries adds no records, except the category index, which is sized even at
    // zero.
    if (n == 0 && object != layout::kCategoryIndex) continue;
    rm.select_file(object);  // its description loaded
    const Text& d = b.pool[b.descriptor_base() + object];
    records += engine::PackedIndex(layout::ObjectDescription::from_working_copy(d), n).records();
  }
  rm.restore_call_state(saved);
  return records;
}

int records_left_after_reorganizing(const HandoverBlock& b, engine::RecordManager& rm) {
  return std::max(0, kMostRecords - records_after_reorganizing(b, rm));
}

Text full_application_message(const HandoverBlock& b, engine::RecordManager& rm) {
  if (records_left_after_reorganizing(b, rm) >= kNewThoughtRecords)
    return b.app_name + " is full: reorganize it or start another application";
  return b.app_name + " is full even reorganized: start another application";
}

int thoughts_left(engine::RecordManager& rm) {
  rm.select_file(engine::layout::kThoughtFile);
  const int beyond = rm.records_left() - kNewThoughtRecords;
  // With 5 records beyond the reserve this gives 1 + 5 / 2 = 3: the reserve covers the first
  // thought, each further pair one more.
  return beyond < 0 ? 0 : 1 + beyond / 2;
}

bool room_for_thought(engine::RecordManager& rm, const Text& record, int more) {
  rm.select_file(engine::layout::kThoughtFile);
  // Set before records_for_text is called, which works from them; they stay set afterwards.
  rm.start_text = record;
  rm.link_pos = engine::layout::kThoughtLinkPos;
  rm.text_pos = engine::layout::kThoughtTextPos;
  return rm.records_left() >= rm.records_for_text() + more;
}

}  // namespace zarn::thoughts
