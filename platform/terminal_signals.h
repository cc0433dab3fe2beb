// The terminal on the ways out that skip its owner's destructor, and its resizes.
//
// Once armed, the terminal is put back on fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL), on SIGTERM, SIGHUP, SIGINT and SIGQUIT, and on std::exit: the handler writes the
// prepared undo bytes (key protocols, colours, cursor, alternate screen) and sets the terminal
// modes saved at arming back, both async-signal-safe, then re-raises the signal with its default
// action. Resizes (SIGWINCH) make a descriptor readable, so that a blocked wait for a key wakes.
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

// A descriptor that becomes readable at each resize; installs the handler on first use.
int resize_fd();
// Empties it after a wake-up.
void drain_resize_fd();

}  // namespace zarn::platform::terminal_guard
