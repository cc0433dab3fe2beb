// Opening the current application on its drive: its name from the dictionary, the mount prompt
// for diskette drives A and B, the new-application check, and its saved state. Also the drive
// probe and the recovery for a drive that is not available.
#pragma once

#include "engine/record_manager.h"
#include "screen/screen.h"

namespace zarn::utility {

inline constexpr char kDiskNotAvailable[] = "Disk Requested is Not Available Please Change ID !";
// An application whose data file another ZARN holds open: its DOS name, then this; and the
// line below it, before the file's path.
inline constexpr char kOpenElsewhere[] = " is open in another ZARN";
inline constexpr char kOneAtATime[] = "Only one ZARN at a time can open ";
inline constexpr char kFormDatabaseTaken[] = "ZARN-SCR holds the screen forms; choose another name";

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
// to ZARNO with function code 9 when the user declines or the file cannot be opened; a file that
// is not one of ours, or is damaged (cut short, records its header does not count), is left as it
// is, and the menu says why and how to check it. The data file is locked from here until the
// application's state is saved (Session::application_lock); a file another ZARN holds open is
// refused, and the menu names it.
void new_application_check(screen::Screen& scr);

// The category table and category_count from the category index of the open application.
void load_category_table(Session& s, engine::RecordManager& rm);

// Back to the application menu: function code 9, no application, hand over to ZARNO.
[[noreturn]] void back_to_application_menu(Session& s);

// Back to the application menu with the reason the application could not be opened: the error
// line's message and a line for row 25, shown by the menu once it is drawn.
[[noreturn]] void refuse_application(Session& s, Text error, Text detail);

// Shows the reason the last application could not be opened, when there is one, on the message
// rows (the error line and row 25), and forgets it.
void show_refusal(screen::Screen& scr);

}  // namespace zarn::utility
