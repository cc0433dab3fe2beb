// Opening the current application on its drive: its name from the dictionary, the mount prompt
// for diskette drives A and B, the new-application check, and its saved state. Also the drive
// probe and the recovery for a drive that is not available.
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

inline constexpr char kDiskNotAvailable[] = "Disk Requested is Not Available Please Change ID !";

// Opens the application of the current slot and loads its state. Does not return (hands over to
// ZARNO with function code 9, the application menu) when the user gives up or the drive fails.
void open_application(screen::Screen& scr);

// The application name of a slot record: the trimmed name, with the drive letter and a colon in
// front when the slot has one.
Text slot_app_name(const Text& slot_record);

// True when the application name names the screen-form database's own file: such an application
// would write thoughts among the screen forms, and lose them when that file is built again.
bool is_form_database(Session& s, const Text& app_name);

// True when drive letter d exists and can be written (a scratch file ERR.TTT is created, closed and
// deleted on it). On failure the recovery message is on the error line.
bool drive_probe(screen::Screen& scr, char d);

// The new-application check: opens the main data file; a file that never had a record is a new
// application, created only when the user confirms. Then the category table is loaded. Hands over
// to ZARNO with function code 9 when the user declines or the file cannot be opened.
void new_application_check(screen::Screen& scr);

// Back to the application menu: function code 9, no application, hand over to ZARNO.
[[noreturn]] void back_to_application_menu(Session& s);

}  // namespace zarn::utility
