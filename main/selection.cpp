#include "main/selection.h"

#include "main/main_menu.h"

namespace zarn::main {

void state_of_mind(Zarnm& m) { refusal_tone(m); }

}  // namespace zarn::main
