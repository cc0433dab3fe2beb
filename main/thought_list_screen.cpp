#include "main/thought_list_screen.h"

#include "main/main_menu.h"

namespace zarn::main {

void thought_list_screen(Zarnm& m) { refusal_tone(m); }

}  // namespace zarn::main
