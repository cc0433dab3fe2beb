// Reformatting a paragraph (Ctrl-P): words of the rows below are pulled up onto the cursor row as
// far as the right margin allows, row after row, and a row reaching past the margin is wrapped as
// typing would wrap it.
//
// Words are joined after one blank, or two after ".", "?" and "!". A word runs to the next blank
// or one of ".,?/!;:" (which it keeps); several blanks are taken one by one. A row emptied by the
// pull is deleted. The paragraph ends at a row that begins with a blank (or is empty) at the pull
// column: the left margin, or the cursor column when the cursor is left of it. The first row below
// is pulled even then; when it is empty, it is deleted and nothing else happens. A row with text
// left of the pull column is never pulled from: it starts a paragraph of its own. When a word does
// not fit, the rest of its row moves to column 1 (the left margin when column 1 is blank) and what
// was pulled from that row goes; no character and no word boundary is lost.
// A row past the margin without a break point within 20 columns stops the reformat with a beep.
// The cursor ends at the left margin of the last row worked on.
#pragma once

#include "editor/editor.h"

namespace zarn::editor {

void reformat_paragraph(Editor& ed);

}  // namespace zarn::editor
