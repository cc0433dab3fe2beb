// The terminfo entry of the terminal named by TERM, through ncurses' low-level interface (no
// curses screen): set up once per session, then capabilities by their short names.
#pragma once

#include <string>

namespace zarn::platform::terminfo {

// Loads the entry for TERM, for output on fd. Returns an error text, empty on success.
std::string setup(int fd);
// Frees the entry loaded by setup().
void release();

// A string capability as it is sent: without its padding marks ($<n>), which a terminal
// emulator does not need. Empty when the terminal has none.
std::string string_cap(const char* name);
// A string capability that is data, not a command (acsc): as the entry holds it.
std::string data_cap(const char* name);
// A string capability with one or two numbers put in, without padding marks as string_cap.
std::string param_cap(const char* name, int a, int b = 0);
// A numeric capability, -1 when absent.
int number_cap(const char* name);
bool flag_cap(const char* name);

}  // namespace zarn::platform::terminfo
