#include "platform/terminal_session.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/terminal_signals.h"
#include "platform/terminal_terminfo.h"

namespace zarn::platform {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

bool g_session_open = false;

void write_all(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(kOut, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Loads the terminal's terminfo entry and checks that it can place the cursor.
void setup_terminfo() {
  if (!::isatty(kIn) || !::isatty(kOut)) throw NotATerminal("zarn needs a terminal");
  const char* term = std::getenv("TERM");
  const std::string name = term && *term ? term : "(none)";
  if (std::string err = terminfo::setup(kOut); !err.empty())
    throw NotATerminal("zarn cannot use the terminal type " + name + ": " + err);
  if (terminfo::string_cap("cup").empty()) {
    terminfo::release();
    throw NotATerminal(
        "the terminal type " + name +
        " cannot place the cursor, which ZARN needs; run it in a terminal emulator or in tmux");
  }
}

}  // namespace

void check_terminal() {
  setup_terminfo();
  terminfo::release();
}

termios raw_terminal_modes(termios t, bool keep_output) {
  ::cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ISTRIP);
  t.c_cflag |= CS8;
  if (keep_output) t.c_oflag |= OPOST | ONLCR;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

TerminalSession::TerminalSession(Options options) {
  if (g_session_open) throw std::logic_error("a terminal session is already open");
  std::setlocale(LC_ALL, "");
  setup_terminfo();
  g_session_open = true;
  terminal_guard::arm(kOut);
  try {
    termios saved{};
    if (::tcgetattr(kIn, &saved) == 0) {
      termios raw = raw_terminal_modes(saved, false);
      ::tcsetattr(kIn, TCSANOW, &raw);
    }
    // Colours off, the alternate screen blanked (see end()), the cursor shown and its shape back,
    // the main screen back.
    const std::string acs_off = terminfo::string_cap("rmacs");
    screen_undo_ = terminfo::string_cap("Se") + terminfo::string_cap("sgr0") + acs_off +
                   terminfo::string_cap("clear") + terminfo::string_cap("cnorm") +
                   terminfo::string_cap("rmcup");
    update_undo_bytes();
    // The alternate screen, and the line-drawing set made ready where the terminal wants that
    // first (a VT100 shifts to it with SO only once enacs named it).
    write_all(terminfo::string_cap("smcup") + terminfo::string_cap("enacs"));

    display_ = std::make_unique<TerminalDisplay>(kOut, terminfo_codes(), locale_glyphs(),
                                                 terminfo::number_cap("colors"));
    const char* term = std::getenv("TERM");
    keyboard_ = std::make_unique<TerminalKeyboard>(
        kIn, kOut, KeySetting(flavor_for_term(term ? term : ""), options.latin1_alt));
    keyboard_->set_alternatives(options.key_alternatives);
    keyboard_->set_on_modes_changed([this] { update_undo_bytes(); });
    keyboard_->start();
    sound_ = std::make_unique<TerminalSound>(kOut);

    // Keys waiting hold frames back; a wait about to block draws them.
    display_->set_input_waiting([this] { return keyboard_->input_waiting(); });
    keyboard_->set_before_block([this] { display_->draw_held(); });
    keyboard_->set_key_gate([this] { return display_->usable(); }, [this] { sound_->bell(); });
    keyboard_->set_wakeup(terminal_guard::wake_fd(), [this] {
      if (terminal_guard::take_resize()) display_->resized();
    });
    terminal_guard::set_orderly_end(true);
    keyboard_->set_end_check([] { return terminal_guard::end_signal(); });
    display_->resized();  // picks up a size changed while starting, and draws the first frame
  } catch (...) {
    end();
    throw;
  }
}

void TerminalSession::update_undo_bytes() {
  std::string undo;
  if (keyboard_) undo += keyboard_->undo_bytes();
  undo += screen_undo_;
  terminal_guard::set_undo_bytes(undo);
}

void TerminalSession::end() {
  if (ended_) return;
  ended_ = true;
  if (keyboard_) {
    try {
      keyboard_->stop();  // writes its own undo bytes
    } catch (...) {
    }
  }
  // What is left: colours, cursor, a blank alternate screen (terminals that reflow it into the
  // main screen on a later resize then carry nothing over), the main screen, the terminal modes.
  update_undo_bytes();
  terminal_guard::restore();
  terminal_guard::set_orderly_end(false);
  terminfo::release();
  g_session_open = false;
}

TerminalSession::~TerminalSession() { end(); }

}  // namespace zarn::platform
