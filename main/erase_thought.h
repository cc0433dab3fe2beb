// The engine work of deleting a thought, without the screen: everything in the application that
// refers to the thought goes, and its records are marked abandoned.
//
//   - each categorization's value-index entry (category number + value key + record number) is
//     deleted, and its category's use count lowered; a category whose last use goes is deleted
//     from the category index and the category table (its number is free again), and when a
//     selection criterion names it every criterion and the selection's scan state are cleared;
//   - the thought record and every record of its text chain get bytes 1-2 = 1, 0 (abandoned; they
//     stay off the free list until a reorganization);
//   - the date-index key (date high byte first, record number) is deleted;
//   - the thought's entry in each thought list becomes a tombstone (two zero bytes), so that no
//     list length or position moves.
//
// A key that cannot be deleted ends the module through the system-error report: 16045 (value
// entry), 16065 (category entry), 16200 (date key); what was done before stays done. The current
// thought and the open files are the caller's: they are left as they are.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "kernel/module_codes.h"
#include "kernel/session.h"

namespace zarn::main {

// Deletes the thought whose first record (bytes 1-2 its record number, as read) is `thought`.
void erase_thought(Session& s, engine::RecordManager& rm, const Text& thought);

}  // namespace zarn::main
