/*
 * Draws the code and attribute grid cell by cell into the display, then waits for Esc. The grid is
 * written once and presented again before each wait. A signal that asks for the end is remembered
 * and acted on after the terminal session is gone.
 */
#include "apps/screen_test_command.h"

#include "platform/console_text.h"
#include "platform/terminal_session.h"
#include "platform/terminal_signals.h"

namespace zarn::app {

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

void fill(platform::Display& d) {
  d.set_color(7, 0);
  d.clear_screen();
  // A cell is two bytes, the character code and then its attribute.
  auto put = [&d](int row, int col, int code, int attribute) {
    d.write_byte(platform::Display::offset(row, col), code);
    d.write_byte(platform::Display::offset(row, col) + 1, attribute);
  };
  auto text = [&put](int row, int col, std::string_view s) {
    for (char c : s) put(row, col++, static_cast<unsigned char>(c), 7);
  };
  text(1, 1, "Character codes: row = high hex digit, column = low hex digit.   Esc ends.");
  for (int l = 0; l < 16; ++l) put(2, 5 + 2 * l, kHex[static_cast<std::size_t>(l)], 7);
  for (int h = 0; h < 16; ++h) {
    put(3 + h, 2, kHex[static_cast<std::size_t>(h)], 7);
    // Code 65, hex 41, has h 4 and l 1 and stands at row 7, column 7.
    for (int l = 0; l < 16; ++l) put(3 + h, 5 + 2 * l, 16 * h + l, 7);
  }
  text(20, 1, "Fg");
  for (int a = 0; a < 16; ++a) put(20, 5 + 2 * a, 'X', a);
  text(21, 1, "Bg");
  // The background sits above the low four bits: b 1 gives 23, hex 17.
  for (int b = 0; b < 8; ++b) put(21, 5 + 2 * b, 'X', b * 16 + 7);
  put(21, 5 + 2 * 8, 'X', 0x87);
  d.locate(25, 1);
  d.set_cursor_visible(true);
}

}  // namespace

int run_screen_test_command(std::string_view display_mode) {
  int end_signal = 0;
  try {
    platform::TerminalSession term;
    term.display().set_display_mode(display_mode);
    fill(term.display());
    try {
      for (;;) {
        term.display().present();
        auto key = term.keyboard().wait(-1);
        // A wait may return without a key; the loop then presents and waits again.
        if (key && *key == "\x1b") break;
      }
    } catch (const platform::EndRequested& e) {
      if (e.signal == 0) return 1;  // the terminal went away
      end_signal = e.signal;
    }
  } catch (const platform::NotATerminal& e) {
    platform::print_error(e.what());
    return 1;
  }
  if (end_signal) platform::terminal_guard::die_of(end_signal);
  return 0;
}

}  // namespace zarn::app
