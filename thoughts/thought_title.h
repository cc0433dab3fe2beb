// A thought's title, as the editor, printing and export show it.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "kernel/handover.h"

namespace zarn::thoughts {

// The editor's title for a thought: "Dated " and its date (MM/DD/YYYY) when it has no
// categorization, otherwise its first category's name and, when the value shows as something,
// "(" value ")". The utility module titles thoughts with it too. A first categorization whose
// category does not exist (a damaged file) gives the date's title, as none would.
Text thought_title(const HandoverBlock& b, engine::RecordManager& rm, const Text& thought);

}  // namespace zarn::thoughts
