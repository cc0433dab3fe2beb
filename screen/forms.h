// Screen forms and the title rows.
//
// A screen form is a named list of coded lines in the screen-form database. draw_form() draws its
// lines on the rows below the drawing row, each from column 1; afterwards the drawing row is the
// row of the last line drawn. A name that is not filed rings the bell once and draws nothing.
// While it runs, the lines are staged in pool from the entry after the sixth pool bound upward (so
// no node-cache entry is ever touched), at most up to pool(800); those entries are empty again
// afterwards.
//
// The title rows: "    ZARN    " and app_name on row 1 from column 1, the screen label at column
// 69, and the shaded bar on row 2, in attribute 4 (1 on a colour adapter when the screen's
// setting shades the title). The
// drawing row is then 2, so a form drawn next starts on row 3.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace zarn::screen {

// The name of a screen form with its kind byte in front, as draw_form() takes it.
Text form_name(std::string_view name);

// Draws the form whose name (with its kind byte in front) is given.
void draw_form(Screen& scr, const Text& name);

void draw_title_rows(Screen& scr);

}  // namespace zarn::screen
