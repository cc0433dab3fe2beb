// The nine printer environments in the dictionary and the current one named by the system
// record. An environment is read and written as its 14 records.
#pragma once

#include "engine/layouts.h"
#include "kernel/session.h"

namespace zarn::utility {

using engine::layout::PrinterEnvironment;

// The environment (1-9) whose first record is r; 1 for a number that names none.
int environment_of_record(int r);

// The first record of the current environment (the system record's 0, or a number that names no
// environment, is environment 1).
int current_environment_record(Session& s);
// Makes the environment whose first record is r current; `list_left` also marks the system
// record as left from the environment list.
void make_environment_current(Session& s, int r, bool list_left = false);

PrinterEnvironment read_environment(Session& s, int r);
void write_environment(Session& s, int r, const PrinterEnvironment& e);
// Its 14 records written as zero bytes.
void erase_environment(Session& s, int r);

}  // namespace zarn::utility
