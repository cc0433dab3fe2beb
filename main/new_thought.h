// A new thought, and collecting the current thought.
//
// New thought: the user writes the text in the editor on an emptied line store; trailing empty
// lines are dropped; an empty or untouched text, or a "N" to "Confirm (Y/N)...?", stores nothing
// and leaves no current thought. Otherwise the thought record (today's date, no categorizations)
// and its text (continuation records as needed) are written, the thought becomes the current
// thought, the collection the active list, the date-index key (date high byte first, record
// number) is inserted (11140 when it cannot be), and categorizing follows. The list position is
// then the last entry of the collection; the new thought is not added to it.
//
// Before anything is written the application's file must have room for the thought: when it has
// not (it nears the 32,767 records a file can hold), nothing is stored, the user is told on the
// main menu, and the text is kept for the next new thought, which starts with it.
//
// Collect: the current thought moves to the end of the collection (it is never listed twice); the
// list position does not change.
#pragma once

#include "base/bytes.h"
#include "engine/record_manager.h"
#include "thoughts/thought_room.h"

namespace zarn::main {

class Zarnm;

void new_thought(Zarnm& m);
// False (the text kept and the message left for the main menu) when the application's file has
// no room for the text of the line store.
bool room_for_text(Zarnm& m);
void collect(Zarnm& m);

// Lowers text_last past the empty lines at the end of the line store (0 for an empty text).
void drop_trailing_empty_lines(Zarnm& m);

// Writes lines 1 to text_last of the line store into the thought record `record` (bytes 1-2 its
// record number; its continuation records reused, emptied or added as needed) and writes the
// record, which becomes the current thought.
void store_thought_text(Zarnm& m, const Text& record);

}  // namespace zarn::main
