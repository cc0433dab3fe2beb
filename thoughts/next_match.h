// Next match: moves the active list to its next live entry (cutting tombstones out on the way) and,
// at the end of the IDEAprobe selection, goes on with the resumable selection scan until one more
// thought satisfies the conditions, appending it to the selection.
//
// The scan examines one index entry per step (one thought record read, and its text records when
// match texts are set) and looks at the keyboard once per entry: Esc ends the request, and the
// next request takes the scan up at the entry it stood on, with nothing skipped. The scan state
// (select_index, select_key, select_keylen) is in the hand-over block, so a scan resumes after a
// hand-over too. A scan goes on only while the list has entries; a new scan starts on an empty
// selection. Thoughts come in the order of the scanned index; a thought is listed once.
//
// One implementation serves the main menu and the thought list screen and, with its job setting,
// printing and export: there Esc during a scan aborts the job (-2).
#pragma once

#include <functional>

#include "engine/record_manager.h"
#include "kernel/session.h"

namespace zarn::thoughts {

// Why a shell command passed over an index entry of a damaged file.
enum class PassedOver {
  Unreadable,     // the thought it names cannot be read: outside the file, no thought record, or
                  // a text chain that breaks off
  NotItsThought,  // a date-index entry whose date is not the date of the thought it names
};
using OnPassedOver = std::function<void(int record, PassedOver why)>;

struct MatchSetting {
  // Printing and export: Esc during a scan gives -2 instead of -1.
  bool job = false;
  // The shell commands: an index entry whose thought record cannot be read, or a date-index entry
  // that is not its thought's (which would list the thought again), is passed over and told here.
  // Without it the first ends the module through the system-error report, as on the screens.
  OnPassedOver on_passed_over = nullptr;
};

// Results of next_match (also left in rm.rec_no).
inline constexpr int kMatchFound = 0;     // collected_pos addresses the next entry
inline constexpr int kMatchNone = -1;     // no further entry (or Esc in the main module)
inline constexpr int kMatchAborted = -2;  // Esc during a job's scan

int next_match(Session& s, engine::RecordManager& rm, const MatchSetting& setting = {});

}  // namespace zarn::thoughts
