// Next match: moves the active list to its next live entry (cutting tombstones out on the way) and,
// at the end of the IDEAprobe selection, goes on with the resumable selection scan until one more
// thought satisfies the conditions, appending it to the selection.
//
// One implementation serves the main menu and the thought list screen and, with its job setting,
// printing and export: there Esc during a scan aborts the job (-2) and the entry the scan stood on
// is examined again when the scan resumes.
#pragma once

#include "engine/record_manager.h"
#include "kernel/session.h"

namespace zarn::main {

struct MatchSetting {
  // Printing and export: Esc during a scan gives -2 and keeps select_key on the last entry
  // accepted, so the interrupted entry is examined again when the scan resumes.
  bool job = false;
};

// Results of next_match (also left in rm.rec_no).
inline constexpr int kMatchFound = 0;    // collected_pos addresses the next entry
inline constexpr int kMatchNone = -1;    // no further entry (or Esc in the main module)
inline constexpr int kMatchAborted = -2; // Esc during a job's scan

int next_match(Session& s, engine::RecordManager& rm, MatchSetting setting = {});

}  // namespace zarn::main
