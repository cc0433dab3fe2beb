// The line store: entries 1-500 of pool hold the text being edited, one coded line each. These
// operations insert and delete lines by exchanging entries, so no line is copied; text_last follows
// and never passes line 500.
#pragma once

#include "kernel/handover.h"

namespace zarn::editor {

// Inserts n empty lines at line c (1-500), shifting lines c to 500-n down by n. Refused (false,
// nothing changed) unless the last n lines of the store are all empty. text_last grows by n.
bool insert_lines(HandoverBlock& b, int c, int n);

// Deletes n lines at line c, cut to the lines up to text_last; the lines below move up and empty
// lines arrive at the end of the store. text_last shrinks by the number deleted.
void delete_lines(HandoverBlock& b, int c, int n);

}  // namespace zarn::editor
