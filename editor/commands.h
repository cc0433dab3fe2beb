// The Ctrl and Alt commands of the editor: the key loop calls these with the key read while Ctrl or
// Alt is held (Esc under Ctrl never comes here: it leaves the editor). They work on the editor's
// state and screen and return to the key loop.
//
// Ctrl commands work on lines and layout, Alt commands on characters and attributes. A key that
// names no command gives a tone: 400 Hz for half a tick under Ctrl, 500 Hz for half a tick under
// Alt.
#pragma once

#include "editor/editor.h"

namespace zarn::editor {

// key: a one-character report (Ctrl-L is character 12) or NUL and a scan code (Ctrl-End 0,117).
void ctrl_command(Editor& ed, const Text& key);
// key: a one-character report or NUL and a scan code (Alt-P 0,25; Alt-1 0,120).
void alt_command(Editor& ed, const Text& key);

}  // namespace zarn::editor
