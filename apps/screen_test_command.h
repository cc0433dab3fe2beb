// `zarn --show-codes`: the terminal test screen. All 256 character codes in a grid of 16 rows
// (high hex digit) by 16 columns (low hex digit) on the real terminal display, with a few
// attributes below, so that the glyphs and colours of a terminal can be checked by eye or by a
// test. Esc ends it. With display mode "M" the attributes have the monochrome meanings.
//
// Grid: code 16*h + l is at row 3 + h, column 5 + 2*l; row 2 holds the low digits, column 2 the
// high ones. Row 20 shows "X" in the attributes 0-15 at columns 5 + 2*n, row 21 the backgrounds
// 0x07, 0x17 .. 0x77 and then 0x87 (blink). The cursor rests at row 25, column 1.
#pragma once

#include <string_view>

namespace zarn::app {

int run_screen_test_command(std::string_view display_mode);

}  // namespace zarn::app
