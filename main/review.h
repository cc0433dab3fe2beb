// Reviewing, browsing, updating and deleting the current thought, from the main menu: PgDn and
// PgUp page through its text, Right and Left step through the active list, F3 updates the text in
// the editor, Alt-F3 deletes the thought with everything that refers to it.
//
// Not built yet: each of these refuses with the menu's 400 Hz tone.
#pragma once

namespace zarn::main {

class Zarnm;

void review_forward(Zarnm& m);
void review_back(Zarnm& m);
void next_thought(Zarnm& m);
void previous_thought(Zarnm& m);
void update_thought(Zarnm& m);
void delete_thought(Zarnm& m);

}  // namespace zarn::main
