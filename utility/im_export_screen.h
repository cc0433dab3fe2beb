// The im/export options screen (function code 51): the user switches the options on and off one
// key at a time, names the exchange file and begins an import or an export; Esc stores the
// options in ie_options and leaves.
#pragma once

#include "screen/screen.h"

namespace zarn::utility {

void im_export(screen::Screen& scr);

}  // namespace zarn::utility
