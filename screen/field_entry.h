// Field entry: the one routine for typed input. The user edits a value of fixed length at a screen
// position; the field's rules (numeric, entry required, full entry) are enforced with fixed
// messages on the error line, and the result code says how the field was left.
//
// The Screen's ScreenSetting selects the variants:
//   long_value        WidensField: a value longer than the field raises the field length
//                     (Field::length keeps it); IsCut: it is cut to the field; UsesWidth: the
//                     field is edited over its display width (ZARNR);
//   alt_f9_closes     Alt-F9 leaves the system (function code 54 and Screen::on_close_request,
//                     which ends the run);
//   underscore_fill   flag 32 shows the empty part as "_", and Return takes the buffer up to the
//                     first "_" at or after the cursor;
//   first_key_blanks, uppercase: the first key blanks the field, letters become capitals;
//   undo_on_leave     Esc and the cursor keys on a changed field first put its value back
//                     (otherwise they leave at once).
// F10 shows help on Screen::help_context and comes back to the field as it was.
//
// On return the value is shown in print colour 10 on 0 (which stays set), flags (and the display
// width) are 0, the cursor is off, and the message rows are cleared unless the field is on row 24.
#pragma once

#include "base/bytes.h"
#include "screen/screen.h"

namespace zarn::screen {

// Field flags.
inline constexpr int kAutoAccept = 2;     // accept when a character is typed into the last position
inline constexpr int kEntryRequired = 4;  // "ENTRY REQUIRED" for an empty result
inline constexpr int kFullEntry = 8;      // "FULL ENTRY REQUIRED" for a non-empty short result
inline constexpr int kNumeric = 16;       // numeric characters only; one leading blank dropped
inline constexpr int kUnderscoreFill =
    32;                               // empty part shown as "_" (ScreenSetting::underscore_fill)
inline constexpr int kKeepCase = 64;  // letters are not turned to upper case

// Result codes.
inline constexpr int kAccepted = 0;
inline constexpr int kEscaped = 1;
inline constexpr int kCursorDown = 2;
inline constexpr int kCursorUp = 8;

struct Field {
  Text value;   // initial value; the result (trimmed)
  int row = 1;  // position of the field's first character
  int col = 1;
  int length = 1;  // character positions
  int flags = 0;   // sum of the flags above; 0 on return
  int width = 0;   // ZARNR: display width (0 = the field length); 0 on return
  int result = 0;  // result code
};

void field_entry(Screen& scr, Field& f);

// Field entry on a field at (row, col) of that length, starting from value, under the help
// context; the field with its result comes back.
Field read_field(Screen& scr, int row, int col, int length, Text value,
                 std::string_view help_context, int flags = 0);

// A one-character answer typed at (row, col) under the help context, taken as soon as it is typed;
// Esc and the cursor keys leave with their result codes.
Field one_key_answer(Screen& scr, int row, int col, std::string_view help_context,
                     Text initial = {});

// "Confirm (Y/N)...?" on row 23 with a one-character field at column 19; asks again on Esc, cursor
// keys and (with a bell) other letters. Returns "Y" or "N". The help context is the caller's.
Text confirm(Screen& scr);

}  // namespace zarn::screen
