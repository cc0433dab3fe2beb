// Whether an application's file can take a thought, and what the user is told when it cannot.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "kernel/handover.h"

namespace zarn::thoughts {

// The records a new thought takes besides its text's continuation records, which a store keeps
// back before it writes: its thought record, and the index nodes its keys may split.
inline constexpr int kNewThoughtRecords = 1 + engine::kKeyRoom;

// The records the application's file would hold after a reorganization, at most: its header,
// every live thought with its text, and every index built with full nodes (as the reorganizer
// builds them). Reads the whole file; the record manager's call state is left as it was.
int records_after_reorganizing(const HandoverBlock& b, engine::RecordManager& rm);

// Records a reorganization would leave free for new thoughts and their keys.
int records_left_after_reorganizing(const HandoverBlock& b, engine::RecordManager& rm);

// The message for an application whose file cannot take another thought: to reorganize it when a
// reorganization would give back room for one (its deleted thoughts, emptied records and half
// empty nodes), otherwise to start another application.
Text full_application_message(const HandoverBlock& b, engine::RecordManager& rm);

// True when the thought file has room for the text of pool(text_first ... text_last) written to
// the thought record `record` (its chain reused) and `more` records besides.
bool room_for_thought(engine::RecordManager& rm, const Text& record, int more);

// About how many more thoughts of a few lines (a thought record and a continuation record each)
// the thought file has room for, counted as a new thought's store counts: 0 exactly when not even
// a thought of one line would be stored.
int thoughts_left(engine::RecordManager& rm);

}  // namespace zarn::thoughts
