#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/terminal_session.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal_signals.h"

namespace zarn::platform {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool g_session_open = false;

}  // namespace

TerminalSession::TerminalSession(Options options) {
  if (g_session_open) throw std::logic_error("a terminal session is already open");
  if (!::isatty(kIn) || !::isatty(kOut)) throw NotATerminal("zarn needs a terminal");
  std::setlocale(LC_ALL, "");
  terminal_guard::arm(kOut);
  int resize_fd = terminal_guard::resize_fd();  // before curses, which then leaves SIGWINCH to us

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminal_guard::disarm();
    const char* term = std::getenv("TERM");
    throw NotATerminal(std::string("zarn cannot use the terminal type ") + (term ? term : "(none)"));
  }
  g_session_open = true;
  try {
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // keys are read and decoded by TerminalKeyboard, not by curses
    meta(stdscr, TRUE);
    typeahead(-1);          // never hold back drawing because keys are waiting
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    // Colours off, the alternate screen blanked (see end()), the cursor shown, the main screen
    // back.
    curses_undo_ = capability("sgr0") + capability("clear") + capability("cnorm") + capability("rmcup");
    update_undo_bytes();
    erase();
    refresh();  // the alternate screen is on from here

    display_ = std::make_unique<TerminalDisplay>(kOut);
    const char* term = std::getenv("TERM");
    keyboard_ = std::make_unique<TerminalKeyboard>(kIn, kOut, flavor_for_term(term ? term : ""));
    keyboard_->set_alternatives(options.key_alternatives);
    keyboard_->start();
    update_undo_bytes();
    keyboard_->set_wakeup(resize_fd, [this] { display_->resized(); });
    sound_ = std::make_unique<TerminalSound>(kOut);
    display_->resized();  // picks up a size changed while starting
  } catch (...) {
    end();
    throw;
  }
}

void TerminalSession::update_undo_bytes() {
  std::string undo;
  if (keyboard_) undo += keyboard_->undo_bytes();
  if (display_) undo += display_->undo_bytes();
  undo += curses_undo_;
  terminal_guard::set_undo_bytes(undo);
}

void TerminalSession::end() {
  if (ended_) return;
  ended_ = true;
  if (keyboard_) keyboard_->stop();
  if (display_) {
    std::string reset = display_->undo_bytes();
    if (!reset.empty()) {
      [[maybe_unused]] ssize_t n = ::write(kOut, reset.data(), reset.size());
    }
  }
  // A blank alternate screen to leave: terminals that reflow it into the main screen on a later
  // resize (tmux after the pane was resized meanwhile) then carry nothing over.
  erase();
  refresh();
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  terminal_guard::disarm();
  g_session_open = false;
}

TerminalSession::~TerminalSession() { end(); }

}  // namespace zarn::platform
