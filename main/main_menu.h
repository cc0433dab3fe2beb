// The main menu: the hub of ZARNM.
//
// The whole menu is the title rows ("    MENU"), the form "MENU1-" + display_mode and the free space
// of the application's drive on row 1. While it waits for a key ("CONVERSING") the date and time
// run on row 23: the wait blocks on the keyboard and wakes once a second to redraw them. Every
// function is a function key: F1-F10 run the thought functions of this module, hand over to ZARNO
// (F8 printing, F9 application menu) or show help; Alt-F3 deletes, Alt-F6/F8/F9 hand over to
// ZARNO (import/export, printer environment, close), Alt-F7 starts ZARNG with the application
// state saved first (without a ZARNG configured it says so and stays); PgUp, PgDn, Left and Right
// review and browse. Return and Esc show the whole menu again; any other character shows the
// next pair of prompt lines. Refused keys give a short 400 Hz tone.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.h"

namespace zarn::main {

class Zarnm;

// Shows the menu and serves its keys; leaves only by handing over or starting a program.
[[noreturn]] void main_menu(Zarnm& m);

// The drive the free space is asked for: 1 for A, 2 for B, ... when app_name begins with a drive
// letter and a colon, else 0 (the current drive).
int app_drive(std::string_view app_name);
// The free-space text of title row 1: the free bytes as "###,###,###" (right-aligned in 11
// positions with thousands commas) and " bytes available on this disk."; a count that does not
// fit nine digits is given in megabytes the same way, with " MB available on this disk.".
Text free_space_text(std::uintmax_t bytes);

// The short 400 Hz tone of a refused key. Half a clock tick is below what the tone service plays,
// so the shortest tone it has (one tick) stands for it.
void refusal_tone(Zarnm& m);

}  // namespace zarn::main
