#include "main/review.h"

#include "main/main_menu.h"

namespace zarn::main {

void review_forward(Zarnm& m) { refusal_tone(m); }
void review_back(Zarnm& m) { refusal_tone(m); }
void next_thought(Zarnm& m) { refusal_tone(m); }
void previous_thought(Zarnm& m) { refusal_tone(m); }
void update_thought(Zarnm& m) { refusal_tone(m); }
void delete_thought(Zarnm& m) { refusal_tone(m); }

}  // namespace zarn::main
