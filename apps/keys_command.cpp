#include "apps/keys_command.h"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/key_stand_ins.h"
#include "platform/console_text.h"
#include "platform/key_decoder.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"

namespace zarn::app {

namespace {

using platform::KeyEvent;

// How long the diagnostic waits for the terminal to answer before it says what it speaks.
constexpr int kAnswerWaitMs = 500;

void say(const std::string& line) {
  // The line feed is written separately because escape_controls is there to make control
  // characters visible and should not see it.
  std::fputs(platform::escape_controls(line).c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The alternative and the modifiers are added only when there is something to tell. Ctrl-C reads
// "3", followed by its modifier names if the terminal reports them.
std::string describe_key(const KeyEvent& e) {
  std::string line = platform::report_codes(e.report);
  if (auto alt = platform::key_alternative(e.report)) line += " -> " + platform::report_codes(*alt);
  if (e.mods.known) line += "  [" + platform::modifier_names(e.mods) + "]";
  return line;
}

}  // namespace

int run_keys_command() {
  // Both ends must be terminals, since the input's modes are changed and the keyboard object is
  // given the output as well.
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
  // Armed before the modes change and disarmed only after they are restored, so the terminal is
  // never in changed modes without the guard.
  platform::terminal_guard::arm(STDOUT_FILENO);
  // The modes of a run, so that the keys shown are the keys a run gets; lines still end as lines.
  termios raw = platform::raw_terminal_modes(saved, true);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  // TERM may be unset, and a string cannot be built from a null pointer, so an empty name is
  // passed then.
  const char* term = std::getenv("TERM");
  int status = 0;
  {
    platform::TerminalKeyboard keys(STDIN_FILENO, STDOUT_FILENO,
                                    platform::flavor_for_term(term ? term : ""));
    // Keeps the reports as the keys give them; describe_key looks up the alternative itself and
    // shows both.
    keys.set_alternatives(false);
    // Registered before start, so the guard learns the current undo bytes from the first change of
    // modes on.
    keys.set_on_modes_changed(
        [&keys] { platform::terminal_guard::set_undo_bytes(keys.undo_bytes()); });
    try {
      keys.start();
      // The answer settles what kitty_protocol reports below, so the wait comes before that
      // question.
      keys.await_answer(kAnswerWaitMs);
      say("Stand-ins for keys that terminals or desktops keep (press, for, where):");
      auto stand_in = [](std::string_view press, std::string_view stands_for,
                         std::string_view where) {
        char line[160];
        // The explicit lengths are needed because a string_view need not end in a zero; a line too
        // long for the buffer is cut.
        std::snprintf(line, sizeof line, "  %-22.*s  %-21.*s  %.*s", static_cast<int>(press.size()),
                      press.data(), static_cast<int>(stands_for.size()), stands_for.data(),
                      static_cast<int>(where.size()), where.data());
        say(line);
      };
      for (const auto& k : platform::kStandIns) stand_in(k.press, k.stands_for, k.where);
      for (const auto& k : editor::kKeyStandIns) stand_in(k.press, k.stands_for, k.where);
      say("Press keys to see their key reports; Ctrl-C ends.");
      say(keys.kitty_protocol()
              ? "This terminal reports the modifier state (kitty keyboard protocol)."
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
        // Tested after the key has been shown, so the Ctrl-C that ends the loop gets its own line
        // too.
        if (e->report == "\x03") break;
      }
    } catch (const platform::TerminalClosed&) {
      // A terminal that goes away only changes the status; the keyboard is still stopped and the
      // modes restored.
      status = 1;
    }
    keys.stop();
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  platform::terminal_guard::disarm();
  return status;
}

}  // namespace zarn::app
