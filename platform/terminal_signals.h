// The terminal on the ways out that skip its owner's destructor, and its resizes.
//
// Once armed, the terminal is put back on fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL), on SIGTERM, SIGHUP, SIGINT and SIGQUIT, and on std::exit: the handler writes the
// prepared undo bytes (key protocols, Meta modes, colours, cursor, alternate screen) and sets the
// terminal modes saved at arming back, both async-signal-safe, then re-raises the signal with its
// default action.
//
// With orderly ends on, the first SIGTERM, SIGHUP or SIGINT only records the signal and wakes the
// wait descriptor: the program's next wait for a key ends in order (the handler saves nothing
// itself). ZARN reads Ctrl-C as a key, so a SIGINT comes from outside, as a SIGTERM does. A second
// one, when that wait never comes, puts the terminal back and ends at once.
//
// Resizes (SIGWINCH) make the same descriptor readable, so that a blocked wait for a key wakes.
#pragma once

#include <string_view>

namespace zarn::platform::terminal_guard {

// Saves the modes of the terminal on fd and installs the handlers (once per process).
void arm(int fd);
// The bytes written to the terminal before its modes are set back (at most 1 KiB are kept).
void set_undo_bytes(std::string_view bytes);
// Puts the terminal back now; does nothing when not armed. Disarms.
void restore();
// The owner has put the terminal back itself.
void disarm();
bool armed();

// A descriptor that becomes readable at each resize and end request; installs the resize handler
// on first use.
int wake_fd();
// True once for each resize (or several in a row) since the last call.
bool take_resize();

// SIGTERM, SIGHUP and SIGINT request an orderly end instead of ending at once.
void set_orderly_end(bool on);
// The signal that requested the end, 0 when none did.
int end_signal();
// Ends the process with the default action of the signal (after the terminal was put back).
[[noreturn]] void die_of(int sig);

}  // namespace zarn::platform::terminal_guard
