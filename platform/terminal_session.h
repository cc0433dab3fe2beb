// The real terminal for a run: sets up standard input and output (locale, terminfo, raw modes,
// the alternate screen), owns the display, keyboard and sound drawn on it, and puts the terminal
// back on every way out: end() or the destructor (also when an exception unwinds), and, through
// terminal_guard, std::exit, fatal signals, SIGTERM, SIGHUP and SIGINT.
//
// While a session is open, SIGTERM, SIGHUP and SIGINT end the run in order: the next wait for a key
// throws EndRequested with the signal (see terminal_guard); the owner keeps what it must, ends the
// session and dies of the signal with terminal_guard::die_of().
//
// While the terminal is too small for the screen (the display shows its notice), keys are
// dropped with the bell: what cannot be seen is not acted on.
//
// Only one session exists at a time.
#pragma once

#include <termios.h>

#include <memory>
#include <stdexcept>

#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_sound.h"

namespace zarn::platform {

struct NotATerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws NotATerminal unless standard input and output are a terminal that can place the cursor
// (TERM=dumb cannot); changes nothing.
void check_terminal();

// The modes a run reads its keys in: no line editing, echo or signals from keys; no flow control,
// so that Ctrl-S and Ctrl-Q are keys; all eight bits of every byte; a read returns as soon as one
// byte is there. With keep_output, output processing stays on (lines still end as lines).
termios raw_terminal_modes(termios t, bool keep_output);

class TerminalSession {
 public:
  struct Options {
    bool key_alternatives = true;  // see key_alternative()
    bool latin1_alt = false;       // see KeySetting
  };
  // Throws NotATerminal as check_terminal() does.
  explicit TerminalSession(Options options);
  TerminalSession() : TerminalSession(Options{}) {}
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  TerminalDisplay& display() { return *display_; }
  TerminalKeyboard& keyboard() { return *keyboard_; }
  TerminalSound& sound() { return *sound_; }

  // Puts the terminal back now (the destructor does it otherwise); the services must not be used
  // after it.
  void end();

 private:
  void update_undo_bytes();

  std::unique_ptr<TerminalDisplay> display_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<TerminalSound> sound_;
  std::string screen_undo_;
  bool ended_ = false;
};

}  // namespace zarn::platform
