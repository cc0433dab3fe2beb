// Building a new main data file from the copy of the old one: only the thoughts with their texts
// and categorizations are carried over, and every index is built afresh in the new record
// numbers.
//
// The copy is read with plain record reads; the new file is written through the record manager,
// whose app_name names it (it must not exist yet). For each thought record of the copy, in record
// order: a new thought record, its text chain copied record by record, its date-index key, and a
// value-index key per categorization. Damaged data is repaired rather than fatal:
//   - a text chain is cut at the first link that leads outside the copy, back into the chain, to a
//     record that is no continuation record of a thought (an abandoned one, for instance), or to a
//     record holding no lines, nothing but one empty line, or lines that run past its end; a
//     thought record whose own lines are damaged keeps those before the damage and ends there;
//   - a categorization whose category no longer exists (or whose definition is unusable) is
//     dropped, and so is one that follows an empty slot; both are counted as not recovered;
//   - a value is decoded and encoded again, and the thought keeps the value as encoded, so that its
//     slot and its value-index key always agree;
//   - a second definition with the name of an earlier category, and a value-index key a thought
//     holds twice, are skipped and counted as duplicates.
// The categories are filed last, each with its use count recounted from the thoughts rebuilt; a
// category no thought uses any more is not carried over, as removing its last use would do.
#pragma once

#include <functional>

#include "engine/record_manager.h"
#include "platform/dos.h"

namespace zarn::reorg {

struct RebuildCounts {
  int thoughts = 0;       // thoughts rebuilt
  int not_recovered = 0;  // categorizations dropped
  int duplicates = 0;     // duplicate entries skipped
};

// Builds the new file from records 2 to last of the copy `work`. category_table and
// category_count of the session's block hold the old application's definitions on entry, and the
// definitions carried over (with their new use counts) on return. progress is told the number of
// thoughts rebuilt so far after each one. Index insertions the new file refuses for any other
// reason than a duplicate end in the system-error report (1022 category index, 1050 date index).
RebuildCounts rebuild(Session& s, engine::RecordManager& rm, const platform::RandomFile& work,
                      int last, const std::function<void(int)>& progress);

}  // namespace zarn::reorg
