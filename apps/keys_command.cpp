#include "apps/keys_command.h"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "apps/environment.h"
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
  // The newline goes out in a call of its own, outside the text handed to escape_controls.
  std::fputs(platform::escape_controls(line).c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The bytes that came, as hex digits: what a user can report.
std::string bytes_text(std::string_view bytes) {
  std::string s = "  bytes";
  char hex[4];
  for (char c : bytes) {
    // The buffer fits a space, two digits and the terminating NUL. Without the cast, where char is
    // signed, byte C3 would widen to a negative int, print as ffffffc3 and be cut to " ff".
    std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
    s += hex;
  }
  return s;
}

std::string describe_key(const KeyEvent& e) {
  std::string line = platform::report_codes(e.report);
  if (auto alt = platform::key_alternative(e.report)) line += " -> " + platform::report_codes(*alt);
  if (e.mods.known) line += "  [" + platform::modifier_names(e.mods) + "]";
  return line + bytes_text(e.bytes);
}

// The Latin-1 character that the bytes are in UTF-8, when they are one of those that a terminal
// sending Alt by setting bit 7 sends for an Alt key (0 otherwise).
char32_t latin1_character(std::string_view bytes) {
  if (bytes.size() != 2) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  if ((b0 != 0xC2 && b0 != 0xC3) || (b1 & 0xC0) != 0x80) return 0;
  // Five bits of the lead byte and six of the second make the character: C3 A1 gives 0xC0 | 0x21 =
  // 0xE1. Lead bytes C2 and C3 cover exactly U+0080 to U+00FF, where bit 7 is set.
  const char32_t ch = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
  return platform::latin1_alt_key(ch) ? ch : 0;
}

// Said once, at the first Latin-1 character that may be an Alt key.
void say_latin1_note(char32_t ch) {
  // Clearing bit 7 gives the key back: 0xE1 becomes 0x61, 'a', which the note names as Alt-A.
  const char key = static_cast<char>(ch & 0x7F);
  const std::string alt =
      std::string("Alt-") + static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
  say("  If you pressed " + alt + ": this terminal sends Alt by setting bit 7 of the key,");
  say("  as xterm does by default (behind tmux or screen ZARN cannot change that).");
  say("  Put the line  XTerm*metaSendsEscape: true  in ~/.Xresources, run");
  say("  xrdb -merge ~/.Xresources and open a new xterm; or start ZARN with");
  say("  ZARN_LATIN1_ALT=on to read such characters as Alt keys (accented letters");
  say("  then cannot be typed).");
}

}  // namespace

int run_keys_command() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    platform::print_error("--keys needs a terminal");
    return 1;
  }
  bool latin1_alt = false;
  try {
    latin1_alt = latin1_alt_setting();
  } catch (const std::runtime_error& e) {
    platform::print_error(e.what());
    return 2;
  }
  std::setlocale(LC_ALL, "");
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    platform::print_error("cannot read the terminal's settings");
    return 1;
  }
  // Armed before the raw modes are set and disarmed after the saved ones are put back, so no
  // stretch in raw mode is without the guard.
  platform::terminal_guard::arm(STDOUT_FILENO);
  // The modes of a run, so that the keys shown are the keys a run gets; lines still end as lines.
  termios raw = platform::raw_terminal_modes(saved, true);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  const char* term = std::getenv("TERM");
  const platform::KeyFlavor flavor = platform::flavor_for_term(term ? term : "");
  int status = 0;
  {
    // Lives in a block of its own, so it is stopped and destroyed before the saved settings go
    // back.
    platform::TerminalKeyboard keys(STDIN_FILENO, STDOUT_FILENO,
                                    platform::KeySetting(flavor, latin1_alt));
    keys.set_alternatives(false);
    keys.set_on_modes_changed(
        [&keys] { platform::terminal_guard::set_undo_bytes(keys.undo_bytes()); });
    try {
      keys.start();
      keys.await_answer(kAnswerWaitMs);
      say("Stand-ins for keys that terminals or desktops keep (press, for, where):");
      auto stand_in = [](std::string_view press, std::string_view stands_for,
                         std::string_view where) {
        char line[160];
        // A string_view need not end in NUL, so each length is passed as a precision. The first
        // two columns are padded to 22 and 21 characters, and the line is cut at 159.
        std::snprintf(line, sizeof line, "  %-22.*s  %-21.*s  %.*s", static_cast<int>(press.size()),
                      press.data(), static_cast<int>(stands_for.size()), stands_for.data(),
                      static_cast<int>(where.size()), where.data());
        say(line);
      };
      for (const auto& k : platform::kStandIns) {
        const bool f12_here = std::string_view(k.press) != "F12" || platform::sends_f12(flavor);
        const platform::StandIn& shown = f12_here ? k : platform::kRxvtF12;
        stand_in(shown.press, shown.stands_for, shown.where);
      }
      for (const auto& k : editor::kKeyStandIns) stand_in(k.press, k.stands_for, k.where);
      say("Press keys to see their key reports; Ctrl-C ends.");
      say(keys.kitty_protocol()
              ? "This terminal reports the modifier state (kitty keyboard protocol)."
              : "This terminal does not report the modifier state.");
      // Starts true when Latin-1 characters are already read as Alt keys, since the note would
      // recommend the setting in force.
      bool latin1_said = latin1_alt;
      for (;;) {
        auto e = keys.wait_event(-1);
        if (!e) continue;
        if (e->kind == KeyEvent::Kind::modifiers) {
          say("[" + platform::modifier_names(e->mods) + "]" + bytes_text(e->bytes));
          continue;
        }
        if (e->kind != KeyEvent::Kind::key) continue;
        say(describe_key(*e));
        if (const char32_t ch = latin1_character(e->bytes); ch && !latin1_said) {
          say_latin1_note(ch);
          latin1_said = true;
        }
        // Compared after the key is shown, so Ctrl-C gets its own line before the loop ends.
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
