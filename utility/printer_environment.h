// The printer environment screens: the list of the nine environments, where the user chooses the
// current one, deletes, renames or starts a new one, and the settings of one environment (form
// feed, description, effect sequences, printer commands and the character set).
//
// Esc in the list makes the environment on the cursor row current and leaves; the caller goes
// on (the print options screen, or back to the main menu).
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

void environment_screens(screen::Screen& scr);

}  // namespace zarn::utility
