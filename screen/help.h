// Help: the help text filed under the help context, page by page (rows 3-22), with the words of
// row 22 of its last page offered as further topics.
//
// On a page that is followed by more, "RETURN for more or ESC to exit..." waits for a key; on the
// last page, "Use any key to point to more help, then press RETURN..." and the highlight (attribute
// 112) moves from word to word of row 22 with every key; Return opens the highlighted word (looked
// up by its first 12 characters), or leaves on a word beginning with EXIT; Esc leaves. A last page
// without any word on row 22 waits for one key and leaves. A topic that is not filed rings the
// bell and leaves at once.
//
// Leaving puts back exactly what was there: the screen, the cursor position, the drawing state,
// the print colour and the screen label; the cursor is then visible. pool(0) is not touched.
// With no help context: a bell and "SORRY, NO HELP." on the message rows; with less than 5000
// bytes of free memory: a bell and "INSUFFICIENT MEMORY!".
#pragma once

#include "screen/screen.h"

namespace zarn::screen {

void help(Screen& scr);

}  // namespace zarn::screen
