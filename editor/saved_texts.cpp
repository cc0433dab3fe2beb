#include "editor/saved_texts.h"

namespace zarn::editor {

// Not built yet: each refuses with the tone of an unknown Ctrl key.
void save_lines(Editor& ed, int /*n*/) { ed.tone(400, 0.5); }
void load_text(Editor& ed) { ed.tone(400, 0.5); }
void delete_saved_texts(Editor& ed) { ed.tone(400, 0.5); }

}  // namespace zarn::editor
