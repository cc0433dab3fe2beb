// Whether an application's file can take a thought, and what the user is told when it cannot.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"

namespace zarn::thoughts {

// The records a new thought takes besides its text's continuation records, which a store keeps
// back before it writes: its thought record, and the index nodes its keys may split.
inline constexpr int kNewThoughtRecords = 1 + engine::kKeyRoom;

// The message for an application whose file cannot take another thought.
Text full_application_message(const Text& app_name);

// True when the thought file has room for the text of pool(text_first ... text_last) written to
// the thought record `record` (its chain reused) and `more` records besides.
bool room_for_thought(engine::RecordManager& rm, const Text& record, int more);

// About how many more thoughts of a few lines (a thought record and a continuation record each)
// the thought file has room for, counted as a new thought's store counts: 0 exactly when not even
// a thought of one line would be stored.
int thoughts_left(engine::RecordManager& rm);

}  // namespace zarn::thoughts
