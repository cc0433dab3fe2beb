// The thought list screen on the IDEAprobe selection (F4, function code 4) or the collection (F6,
// function code 6).
//
// Not built yet: it refuses with the menu's 400 Hz tone.
#pragma once

namespace zarn::main {

class Zarnm;

void thought_list_screen(Zarnm& m);

}  // namespace zarn::main
