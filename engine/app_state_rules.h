// The values the fields of an application's saved state can hold, and the repair of a state read
// from its two records: every value that no screen of the system can have produced (a damaged or
// foreign record) is replaced by the field's default, so that it can neither show nonsense nor
// spread into the indexes. The loader repairs and tells the user; the data-file checker reports
// what the repair would change.
//
// Fields and the values taken as right:
//   criteria 1-5     empty, or a category number (1-255) alone, with an operator, or with an
//                    operator, a type code B, C, D or F and at most that type's value key
//   match texts      at most 12 characters (the field's length)
//   margins          left 0 (never set: the opening gives 1 and 80) or 1-40 with right 41-80,
//                    the columns Ctrl-M can set
//   tab stops        columns 1-80, ascending (up to the first NUL byte)
//   select index     0 (no search yet), 66, 67, 68, 70 or 71
//   current thought  0 (none) or a thought record of the file
//   print options    exactly one of A, S and C on (any byte but 0), a last line of 1-999 not
//                    below the first, page length 1-99, margins 0-99, line spacing 0-9
//   collection       at most 100 entries of 2 bytes, each 0 (a deleted thought) or a thought
//                    record of the file
//
// The state is saved when the user leaves an application, and a thought may be deleted after it
// was saved: a run killed after the delete leaves a state that names it. That is no fault: the
// current thought is then none and the collection keeps a tombstone in its place, as the delete
// itself would have left them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/layouts.h"

namespace zarn::engine {

// The print options of a new application.
Text default_print_options();
// The tab stops of a new application: columns 10, 20, ... 70.
Text default_tab_stops();

// One value replaced: the field's name as the user knows it, and what was wrong with it, worded
// to follow the name ("the margins" "are columns 200 and 10").
struct StateRepair {
  std::string field;
  std::string detail;
  std::string sentence() const { return field + " " + detail; }
};

// What a record the state names is (the current thought, each entry of the collection): a
// thought, a thought deleted since the state was saved, or something else, with why as a clause
// ("which is outside the file").
struct NamedRecord {
  enum class Kind { Thought, DeletedThought, Other } kind = Kind::Thought;
  std::string why;  // for Other
};
using ThoughtCheck = std::function<NamedRecord(int r)>;

// Repairs part 1's fields and the collection in place; returns what it replaced, in field order.
std::vector<StateRepair> repair_app_state(layout::AppStatePart1& part1, Text& collection,
                                          const ThoughtCheck& why_not_thought);

}  // namespace zarn::engine
