// Printing (function code 8): the print options screen. It shows the current printer
// environment, the title and the options; the user sets them one key at a time, gives printer
// commands at once, opens the printer environments, and starts print jobs with Return. Esc at the
// option prompt keeps the options in print_options and leaves; Esc at the title leaves without
// keeping them. The current thought and the active list are given back after every job.
#pragma once

#include "engine/record_manager.h"
#include "screen/screen.h"

namespace zarn::utility {

void print_options_screen(screen::Screen& scr, engine::RecordManager& rm);

}  // namespace zarn::utility
