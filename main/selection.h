// The IDEAprobe selection: the STATEofMIND form of selection conditions (F2 of the main menu) and
// next match, which extends the selection by the next thought that satisfies them.
//
// Not built yet: the form refuses with the menu's 400 Hz tone.
#pragma once

namespace zarn::main {

class Zarnm;

void state_of_mind(Zarnm& m);

}  // namespace zarn::main
