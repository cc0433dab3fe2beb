// Whether an application's file can take a thought, and what the user is told when it cannot.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"

namespace zarn::thoughts {

// The message for an application whose file cannot take another thought.
Text full_application_message(const Text& app_name);

// True when the thought file has room for the text of pool(text_first ... text_last) written to
// the thought record `record` (its chain reused) and `more` records besides.
bool room_for_thought(engine::RecordManager& rm, const Text& record, int more);

}  // namespace zarn::thoughts
