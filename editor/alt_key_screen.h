// The alternate-key screen (Alt-D): the twelve alternate key values (typed with Alt-1 ... Alt-9,
// Alt-0, Alt-minus, Alt-equals) listed on rows 6-17 with their codes, and changed by code.
//
// "Enter key to change (1 to 12 or RETURN)... " takes a key number; anything outside 1-12 (an
// empty answer reads as 0) leaves the screen. "Enter ASCII value for key or RETURN ..... " then
// takes a code from 1 to 254, which becomes the key's value. Any other answer shows the chart of
// the special characters (codes 1-6, 14-27 and 128-255) and asks again; a second such answer goes
// back to the list unchanged. Answers are typed as a line (Backspace erases, Esc clears the line
// or, on an empty line, answers like Return, Return ends it); one that is not a number is asked
// for again after "?Redo from start".
//
// Only alt_keys of the hand-over block changes. Rows 3-25 are the screen's; the caller redraws
// them afterwards.
#pragma once

#include "screen/screen.h"

namespace zarn::editor {

void alternate_key_screen(screen::Screen& scr);

}  // namespace zarn::editor
