// The real terminal for a run: sets up ncursesw on standard input and output (locale, raw mode,
// colours, the alternate screen), owns the display, keyboard and sound drawn on it, and puts the
// terminal back on every way out: end() or the destructor (also when an exception unwinds), and,
// through terminal_guard, std::exit, fatal signals, SIGTERM, SIGHUP and SIGINT.
//
// Only one session exists at a time.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/terminal_display.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_sound.h"

struct screen;

namespace zarn::platform {

struct NotATerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TerminalSession {
 public:
  struct Options {
    bool key_alternatives = true;  // see key_alternative()
  };
  // Throws NotATerminal when standard input or output is not a terminal or curses cannot run on
  // it.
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

  ::screen* screen_ = nullptr;
  std::unique_ptr<TerminalDisplay> display_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<TerminalSound> sound_;
  std::string curses_undo_;
  bool ended_ = false;
};

}  // namespace zarn::platform
