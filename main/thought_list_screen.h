// The thought list screen on the IDEAprobe selection (F4, function code 4, and the end of the
// STATEofMIND form) or the collection (F6, function code 6).
//
// Under the headings (rows 3-10; for the selection the summary of its conditions on row 5) the
// list is shown ten entries a page from row 10: the entry number's last two digits, "**" for the
// current thought, its date, its first text line cut to 38 characters, and one categorization
// (criterion 1's category on the selection, else the first). On the selection each line may take
// the search a step further (next match), so the list grows as the user pages. One character
// answers: a digit chooses a line (0 for the tenth) and shows that thought, Return the next
// page, F the first, P the previous, R (collection only) asks which entry to remove (A removes
// all); Esc and the cursor keys leave, and anything else rings the bell. An empty list returns at
// once. Leaving puts the list position on the current thought when it is listed.
#pragma once

namespace zarn::main {

class Zarnm;

void thought_list_screen(Zarnm& m);

}  // namespace zarn::main
