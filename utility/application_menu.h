// The application menu of ZARNO: the twelve application slots of the dictionary, edited in place
// (name, drive letter, description) and chosen; and the close-and-end path of function code 54.
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

// Runs the menu (function code 9 or 54). With code 54 the system ends here. Otherwise it returns
// once a slot has been chosen and written back; the caller then opens the current application.
void application_menu(screen::Screen& scr);

// What leaving the system writes: the open application's state, and the system record's "C" mark
// with aux_file_name. Files stay open.
void save_on_leaving(screen::Screen& scr);

// Function code 54 from anywhere in ZARNO (also Alt-F9 in a field): the open application's state
// is saved, "RETURN TO DOS", the system record gets the "C" mark and aux_file_name, all files are
// closed and the run ends.
[[noreturn]] void close_and_end(screen::Screen& scr);

}  // namespace zarn::utility
