// Reviewing, browsing, updating and deleting the current thought, from the main menu.
//
// Review forward (PgDn) shows the text a page of 20 lines at a time in the editor's layout
// ("<REVIEW>", the thought title, the page count): the first PgDn after the summary of a thought
// reads the rest of its text and shows page 1; at the last page a 200 Hz tone answers. Review back
// (PgUp) goes a page back, and from page 1 returns to the summary (300 Hz tone, the categorization
// area drawn again under lines 1-10). Neither reads a key; both beep without a current thought.
//
// Previous thought (Left) steps the active list back, cutting out the tombstones it passes, and
// shows the thought there (a beep at the first entry); next thought (Right) asks next match for
// the next entry and shows it (the bell at the end).
//
// Update (F3) runs the editor on the whole text from the page last reviewed; a changed text is
// confirmed ("CONFIRM-EDIT") and written back into the thought's chain, or, on "N", thrown away
// by showing the stored thought again. Delete (Alt-F3) asks "CONFIRM-DEL" and then removes the
// thought with everything that refers to it (main/erase_thought.h); there is no current thought
// afterwards.
#pragma once

#include "engine/record_manager.h"
#include "kernel/handover.h"

namespace zarn::main {

class Zarnm;

void review_forward(Zarnm& m);
void review_back(Zarnm& m);
void next_thought(Zarnm& m);
void previous_thought(Zarnm& m);
void update_thought(Zarnm& m);
void delete_thought(Zarnm& m);

}  // namespace zarn::main
