// The screen of one module: its drawing state (drawing row, column, attribute, normal attribute and
// drawing text), the screen label and help context, and the screen primitives built on them.
//
// A module constructs one Screen when it starts, so the drawing state is fresh in every module. The
// ScreenSetting it is made with holds the module's variants of the routines built on it: field
// entry, the title bar and the date drawing. The record manager given
// is the module's own; forms and help use it to reach the screen-form database.
//
// Drawing goes straight to screen memory (print_at); messages and prompts go through the display's
// print service at its cursor in its print colour.
#pragma once

#include <functional>
#include <string_view>

#include "base/bytes.h"
#include "kernel/module_setting.h"
#include "kernel/session.h"
#include "platform/display.h"

namespace zarn::engine {
class RecordManager;
}

namespace zarn::screen {

inline constexpr int kNormalAttribute = 3;
// Attributes with a fixed role.
inline constexpr int kTitleAttribute = 4;
inline constexpr int kShadeAttribute = 1;
inline constexpr int kBrightAttribute = 10;
inline constexpr int kReverseAttribute = 112;

class Screen {
 public:
  Screen(Session& s, engine::RecordManager& records, const ScreenSetting& setting);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Session& session;
  engine::RecordManager& records;
  const ScreenSetting setting;

  // ---- drawing state ----
  int row = 1;                         // drawing row
  int col = 1;                         // drawing column
  int attr = kNormalAttribute;         // drawing attribute
  int normal_attr = kNormalAttribute;  // what routines restore the drawing attribute to
  Text text;                           // drawing text

  // Text at row 1, column 69 naming the current screen (up to 12 characters).
  Text screen_label;
  // Topic shown by help (F10); also called the field name.
  Text help_context;

  // Alt-F9 in ZARNO's field entry: the application routine's close-and-end path. It must not
  // return (it ends the run); when it is not set, or returns, field entry ends the run itself.
  std::function<void()> on_close_request;

  platform::Display& display() { return session.display(); }
  HandoverBlock& block() { return session.block; }

  // ---- primitives ----
  // Cursor to (row, col).
  void place_cursor();
  // Cursor moved by row rows and col columns from where it is.
  void move_cursor();
  // The drawing text at (row, col) in the drawing attribute; nothing for an empty text.
  void draw_text();
  // Drawing attribute = 3; blanks from (row, col) to column 80; cursor there.
  void clear_to_end_of_line();
  // Blanks in attribute 3 on every row from the drawing row to row 25; cursor to (row, col).
  void clear_to_end_of_screen();
  // Drawing attribute = 3; columns 1-79 of rows 24 and 25 blanked (column 80 is left alone);
  // cursor to row 24, column 1.
  void clear_message_rows();
  // Clear the message rows, ring the bell and print "ERROR >>> " at row 24.
  void error_prefix();
  // The error line: the prefix, then the message.
  void error_line(std::string_view message);
  // The print service's clear screen.
  void clear_screen();
  // Cursor to row 1 of its present column.
  void cursor_to_row1();
  void cursor_on();
  void cursor_off();
  // The whole screen memory (4000 bytes) / put back a copy taken by save_screen().
  Text save_screen() const;
  void restore_screen(const Text& copy);

  // The bell (refused keys, not-found names).
  void bell();
  // Print service: text at the cursor in the print colour, and cursor placing.
  void print(std::string_view t);
  void locate(int r, int c);
  void set_color(int fg, int bg);
};

}  // namespace zarn::screen
