// Saved texts: lines of the editor saved to a file and loaded back, and saved files deleted.
// A name ending in ".SAV" is a saved text, the data file with file id 25 that keeps the lines with
// their attributes and the editor settings; any other name is a plain host text file.
//
// The Ctrl commands call these: Ctrl-S after its line-count prompt (save_lines), Ctrl-L
// (load_text) and Ctrl-U (delete_saved_texts). Each works at the cursor line and leaves the
// editor's screen redisplayed from the cursor row.
#pragma once

#include "editor/editor.h"

namespace zarn::editor {

// Saves n lines from the cursor line.
void save_lines(Editor& ed, int n);
// Loads a saved text or a host text file at the cursor line.
void load_text(Editor& ed);
// Deletes saved files, one per file-name prompt, until the prompt is cancelled.
void delete_saved_texts(Editor& ed);

}  // namespace zarn::editor
