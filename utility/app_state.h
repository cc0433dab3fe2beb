// The application state a user leaves in an application (selection conditions, date range,
// matching texts, editor settings, last selection index, current thought, print options and the
// collection), kept in the two application-state records of object 73 of its main data file.
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

// Loads the state of the application just opened into the block, creating the two records with
// their defaults when the application has none. A saved value that cannot be right (a current
// thought that is no thought, margins off the screen, ...) is replaced by its default, and the
// user is told on the message rows and asked for a key. Afterwards no list is active but the
// collection (or, when it is empty, the IDEAprobe selection); the screen label is the list label.
void load_application_state(screen::Screen& scr);

// Writes the open application's state back (the active list parked first, the collection cut to
// its first 100 entries), releases the main data file and empties the node-cache zone. A missing
// first state record is system error 2185.
void save_application_state(screen::Screen& scr);

}  // namespace zarn::utility
