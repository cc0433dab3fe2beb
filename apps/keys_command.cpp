#include "apps/keys_command.h"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/key_stand_ins.h"
#include "platform/key_decoder.h"
#include "platform/console_text.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_signals.h"

namespace zarn::app {

namespace {

using platform::KeyEvent;

void say(const std::string& line) {
  std::fputs(platform::escape_controls(line).c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

std::string describe_key(const KeyEvent& e) {
  std::string line = platform::report_codes(e.report);
  if (auto alt = platform::key_alternative(e.report)) line += " -> " + platform::report_codes(*alt);
  if (e.mods.known) line += "  [" + platform::modifier_names(e.mods) + "]";
  return line;
}

}  // namespace

int run_keys_command() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    platform::print_error("--keys needs a terminal");
    return 1;
  }
  std::setlocale(LC_ALL, "");
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    platform::print_error("cannot read the terminal's settings");
    return 1;
  }
  platform::terminal_guard::arm(STDOUT_FILENO);
  termios raw = saved;
  ::cfmakeraw(&raw);
  raw.c_oflag |= OPOST | ONLCR;  // output lines still end as lines
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  const char* term = std::getenv("TERM");
  int status = 0;
  {
    platform::TerminalKeyboard keys(STDIN_FILENO, STDOUT_FILENO, platform::flavor_for_term(term ? term : ""));
    keys.set_alternatives(false);
    try {
      keys.start();
      platform::terminal_guard::set_undo_bytes(keys.undo_bytes());
      say("In the editor these keys stand in for others, in every terminal:");
      for (const auto& k : editor::kKeyStandIns)
        say("  " + std::string(k.key) + std::string(8 - k.key.size(), ' ') + std::string(k.stands_for));
      say("Press keys to see their key reports; Ctrl-C ends.");
      say(keys.kitty_protocol() ? "This terminal reports the modifier state (kitty keyboard protocol)."
                                : "This terminal does not report the modifier state.");
      for (;;) {
        auto e = keys.wait_event(-1);
        if (!e) continue;
        if (e->kind == KeyEvent::Kind::modifiers) {
          say("[" + platform::modifier_names(e->mods) + "]");
          continue;
        }
        if (e->kind != KeyEvent::Kind::key) continue;
        say(describe_key(*e));
        if (e->report == "\x03") break;
      }
    } catch (const platform::TerminalClosed&) {
      status = 1;
    }
    keys.stop();
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  platform::terminal_guard::disarm();
  return status;
}

}  // namespace zarn::app
