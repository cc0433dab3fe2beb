#include "editor/commands.h"

namespace zarn::editor {

// Every Ctrl key names no command yet: the tone of an unknown Ctrl key.
void ctrl_command(Editor& ed, const Text& /*key*/) { ed.tone(400, 0.5); }

// Every Alt key names no command yet: the tone of an unknown Alt key.
void alt_command(Editor& ed, const Text& /*key*/) { ed.tone(500, 0.5); }

}  // namespace zarn::editor
