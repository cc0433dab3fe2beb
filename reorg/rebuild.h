// Building a new main data file from the copy of the old one: only the thoughts with their texts
// and categorizations are carried over, and every index is built afresh in the new record
// numbers.
//
// The copy is read in runs of records; the new file is laid out and written in long runs of
// records, never through the record manager: the header, then each thought record of the copy (in
// record order) followed by its text chain copied record by record, then every index built whole
// from its sorted entries (engine/bulk_index.h): the date index, the value indexes and the
// category index. The file holds what the live data needs and nothing more: its nodes are full,
// no record is free, its high-water mark is its last record. What is kept in memory while it is
// built is the index entries (a few bytes per thought and categorization), never the records.
// Damaged data is repaired rather than fatal:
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

#include "engine/checker.h"
#include "engine/record_manager.h"
#include "platform/dos.h"

namespace zarn::reorg {

struct RebuildCounts {
  int thoughts = 0;       // thoughts rebuilt
  int not_recovered = 0;  // categorizations dropped
  int duplicates = 0;     // duplicate entries skipped
};

// Builds the new file `out` (empty, its writes not held) from records 2 to last of the copy
// `work`, its indexes as `descriptions` describe them. category_table and category_count of the
// session's block hold the old application's definitions on entry, and the definitions carried
// over (with their new use counts) on return. rm converts values (its descriptions loaded);
// progress is told the number of thoughts rebuilt so far after each one. An index the
// description cannot hold (more levels than it allows, more records than a file takes) throws
// std::runtime_error; a failing read or write throws platform::DosError.
RebuildCounts rebuild(Session& s, engine::RecordManager& rm,
                      const engine::Descriptions& descriptions, const platform::RandomFile& work,
                      int last, platform::RandomFile& out,
                      const std::function<void(int)>& progress);

}  // namespace zarn::reorg
