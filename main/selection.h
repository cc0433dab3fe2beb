// The STATEofMIND form (F2 of the main menu): the conditions of the IDEAprobe selection.
//
// Five criteria (rows 5-13: category at column 35, operator at 52, value at 59), the date range
// (row 17: FROM at 36, TO at 60) and three match texts (row 21: columns 29, 47, 65), first shown
// as they stand, then entered field by field. A category is typed by its name or its first
// letters ("NOT FOUND" when none has them), "/" or "?" open the pick lists of categories and
// values, operators are read as = < > <= >= <> ^ (and =< => >< *; ^ is >= for a category that is
// not alpha-numeric; anything else rings the bell), values and dates are checked by the
// category's type. Esc finishes: the conditions close up, used ones first, the IDEAprobe
// selection is emptied and made the active list, and the thought list screen shows what the new
// search finds. Up on criterion 1 leaves without searching; the conditions edited stay for the
// next time the form is opened (and with the application), and the previous selection stays with
// the conditions that made it: it is shown and extended with those until a search is finished.
#pragma once

#include "kernel/session.h"

namespace zarn::main {

class Zarnm;

void state_of_mind(Zarnm& m);

// A new search on the conditions in the block, as finishing the form starts one: the used criteria
// and match texts first, in their order, the scan state reset, the active list parked and the
// IDEAprobe selection emptied at position 1 (activate it with the list switch to search).
void begin_search(Session& s);

}  // namespace zarn::main
