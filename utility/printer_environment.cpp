/*
 * Runs two nested screens: run() draws the list again and again, and list() reads names there
 * until Esc ends the whole or an environment has been edited. edit() leads through the settings in
 * a fixed order; Esc in one part skips the later ones but still reaches save(). The parts change a
 * PrinterEnvironment in memory, and save() writes it back, whereas list() erases a stored
 * environment at once. Bytes in the effect, command and character set strings are counted from 1,
 * so loop index i goes with byte i + 1.
 */
#include "utility/printer_environment.h"

#include <string>
#include <utility>

#include "engine/dictionary.h"
#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "utility/environment_records.h"

namespace zarn::utility {

namespace {

using namespace engine::layout;

constexpr int kValueAttribute = 10;
constexpr int kFirstRow = 9, kLastRow = 17;  // environment k on row 8 + k
constexpr int kEffectRow = 8, kEffectCol = 33;
constexpr int kCommandRow = 14, kSequenceCol = 20, kMarginCol = 74;
constexpr int kCharsetRow = 23;
constexpr int kStep = 4;  // columns from one 3-digit value to the next

// The codes go round from 1 to 255 and leave out 0, which sent_for() takes as "no translation":
// after 255 comes 1, and before 1 comes 255.
int next_code(int c) { return c == 255 ? 1 : c + 1; }
int previous_code(int c) { return c == 1 ? 255 : c - 1; }

// A value typed as a decimal number: a text that does not begin with one counts as 0.
int typed_number(const Text& t) { return static_cast<int>(val(t)); }
bool is_byte(int n) { return n >= 0 && n <= 255; }

// Made for one call of environment_screens(). It holds references to the screen and its session
// and owns neither.
class EnvironmentScreens {
 public:
  explicit EnvironmentScreens(screen::Screen& scr) : scr_(scr), s_(scr.session) {}

  void run() {
    // Starts on the current environment: number 3 gives row 11. The row is declared outside the
    // loop because list() moves it by reference and must find it again after a redraw.
    int row = 8 + environment_of_record(current_environment_record(s_));
    for (;;) {
      show_list();
      if (!list(row)) return;
    }
  }

 private:
  static int record_of_row(int row) { return environment_record(row - 8); }

  void put_value(int row, int col, const Text& text) {
    screen::print_at(s_.display(), text, row, col, kValueAttribute);
  }
  // Padded to three columns, so that a 7 written over 255 leaves no old digits behind.
  void put_number(int row, int col, int v) { put_value(row, col, pad(std::to_string(v), 3)); }
  // A character as the screen can show it: the codes that move the cursor on a printer as a blank.
  static Text shown_char(int c) { return c == 0 || (c >= 11 && c <= 13) ? Text(" ") : chr(c); }

  screen::Field read(int row, int col, int length, const Text& value, const char* help,
                     int flags = 0) {
    return screen::read_field(scr_, row, col, length, value, help, flags);
  }

  // ---- the list ----

  void show_list() {
    scr_.clear_screen();
    scr_.row = 1;
    screen::draw_form(scr_, screen::form_name("ENVIRONMENT1"));
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      std::array<Text, kEnvironmentRecords> records;
      // One record is enough for the name, description and flag shown here. The other elements
      // stay empty, so don't rely on further settings of this parsed environment; list() reads the
      // full one before editing.
      records[0] = engine::read_dictionary(s_, record_of_row(row));
      const PrinterEnvironment e = PrinterEnvironment::parse(records);
      if (!e.unused()) show_row(row, e);
    }
  }

  void show_row(int row, const PrinterEnvironment& e) {
    put_value(row, 2, pad(trimmed(e.name), kEnvironmentNameLength));
    put_value(row, 16, pad(trimmed(e.description), kEnvironmentDescriptionLength));
    put_value(row, 73, e.top_of_form ? chr(e.top_of_form) : Text(" "));
  }
  // Blanks the same columns that show_row() fills; the two must change together.
  void blank_row(int row) {
    put_value(row, 2, Text(kEnvironmentNameLength, ' '));
    put_value(row, 16, Text(kEnvironmentDescriptionLength, ' '));
    put_value(row, 73, " ");
  }

  // The name field on the cursor row until the user leaves (false) or an environment has been
  // edited (true: the list is shown again, the cursor on the same row).
  bool list(int& row) {
    for (;;) {
      const int r = record_of_row(row);
      PrinterEnvironment e = read_environment(s_, r);
      // An unused environment counts as nameless, which also sends any typed name to the "new
      // environment" branch below.
      const Text present = e.unused() ? Text() : trimmed(e.name);
      const screen::Field f = read(row, 2, kEnvironmentNameLength, present, "ENVIRONMENT");
      if (f.result == screen::kEscaped) {
        make_environment_current(s_, r, true);
        return false;
      }
      if (f.result == screen::kCursorDown) {
        row = row == kLastRow ? kFirstRow : row + 1;
        continue;
      }
      if (f.result == screen::kCursorUp) {
        row = row == kFirstRow ? kLastRow : row - 1;
        continue;
      }
      if (f.value.empty()) {
        // Emptying the name deletes the stored environment immediately, with no question asked,
        // and the cursor moves on; after row 17 it returns to row 9.
        erase_environment(s_, r);
        blank_row(row);
        row = row == kLastRow ? kFirstRow : row + 1;
        continue;
      }
      // A name that begins the present one keeps all settings: with LASER2 present, typing LASER
      // renames it and LASER2 leaves it as it is. LASER3 is no beginning of LASER2, so it erases
      // the environment and starts a new one.
      if (!present.empty() && present.starts_with(f.value)) {
        make_environment_current(s_, r);
        e.name = f.value;
      } else {
        // A new environment on this row: it starts empty, with the former description and flag.
        erase_environment(s_, r);
        // The values kept come from e, which was read before the record was erased.
        PrinterEnvironment fresh = PrinterEnvironment::zero();
        fresh.name = f.value;
        fresh.description = e.description;
        fresh.top_of_form = e.top_of_form;
        e = std::move(fresh);
      }
      edit(r, e);
      return true;
    }
  }

  // ---- one environment ----

  void edit(int r, PrinterEnvironment& e) {
    scr_.clear_screen();
    scr_.row = 1;
    screen::draw_form(scr_, screen::form_name("ENVIRONMENT2"));
    put_value(4, 21, pad(trimmed(e.name), kEnvironmentNameLength));
    put_value(4, 79, e.top_of_form ? chr(e.top_of_form) : Text(" "));
    put_value(5, 21, pad(trimmed(e.description), kEnvironmentDescriptionLength));
    // Six values to a row: i = 15 stands on row 8 + 2 = 10, column 33 + 4 * 3 = 45, and shows byte
    // 16.
    for (int i = 0; i < kEffectBytes; ++i)
      put_number(kEffectRow + i / 6, kEffectCol + kStep * (i % 6), byte_at(e.effects, i + 1));
    // Stops at the first unused command, so this relies on save() keeping the used ones in front.
    for (int i = 0; i < kPrinterCommands && e.commands[static_cast<std::size_t>(i)].used(); ++i)
      show_command(i, e.commands[static_cast<std::size_t>(i)]);
    // The order is that of the && chain: a part returning false stops the later ones from being
    // asked. What was entered before Esc is already in e and is saved below.
    if (flag(e) && description(e) && effects(e) && commands(e)) charset(e);
    save(r, e);
  }

  void show_command(int i, const PrinterCommand& c) {
    const int row = kCommandRow + i;
    put_value(row, 2, pad(trimmed(c.name), kCommandNameLength));
    for (int j = 0; j < kCommandSequenceLength; ++j)
      put_number(row, kSequenceCol + kStep * j, byte_at(c.sequence, j + 1));
    put_number(row, kMarginCol, c.left_margin);
  }

  // Each part returns false when the user leaves with Esc (the environment is then saved).
  bool flag(PrinterEnvironment& e) {
    for (;;) {
      const Text now = e.top_of_form ? chr(e.top_of_form) : Text();
      const screen::Field f = read(4, 79, 1, now, "TOPofFORM", screen::kEntryRequired);
      if (f.result == screen::kEscaped) return false;
      // Up and Down do not leave this field; the loop ends on Esc or on a Y or N, which is stored
      // as a capital.
      if (f.result != screen::kAccepted) continue;
      if (f.value == "Y" || f.value == "N" || f.value == "y" || f.value == "n") {
        e.top_of_form = f.value == "Y" || f.value == "y" ? 'Y' : 'N';
        put_value(4, 79, chr(e.top_of_form));
        return true;
      }
      scr_.error_line("Please answer (Y) or (N) !");
    }
  }

  bool description(PrinterEnvironment& e) {
    const screen::Field f =
        read(5, 21, kEnvironmentDescriptionLength, trimmed(e.description), "DESCRIPTION");
    // Any way out except Esc stores the field's text and goes on to the effects.
    if (f.result == screen::kEscaped) return false;
    e.description = pad(f.value, kEnvironmentDescriptionLength);
    return true;
  }

  // Reads one byte value at (row, col): the value, or nothing for Esc, Up or Down (in `result`);
  // an empty entry is 0 with `emptied` set.
  struct ByteEntry {
    int result = screen::kAccepted;
    int value = 0;
    bool emptied = false;
  };
  // Asks until the value fits a byte: 300 rings the bell and the field starts again from `now`. On
  // Esc, Up or Down nothing is drawn and `value` is still `now`, so the caller must look at
  // `result` before storing.
  ByteEntry read_byte(int row, int col, int now, const char* help, int flags = 0) {
    for (;;) {
      const screen::Field f = read(row, col, 3, std::to_string(now), help, flags);
      if (f.result != screen::kAccepted) return {f.result, now, false};
      const int n = f.value.empty() ? 0 : typed_number(f.value);
      if (!is_byte(n)) {
        scr_.bell();
        continue;
      }
      put_number(row, col, n);
      return {screen::kAccepted, n, f.value.empty()};
    }
  }

  bool effects(PrinterEnvironment& e) {
    // Brought to full length first, so that each byte set below exists even if the stored string
    // was shorter.
    e.effects = pad(e.effects, kEffectBytes, '\0');
    for (int row = 0; row < 4; ++row) {
      for (int j = 0; j < 6; ++j) {
        const int i = row * 6 + j;
        const ByteEntry v = read_byte(kEffectRow + row, kEffectCol + kStep * j,
                                      byte_at(e.effects, i + 1), "E.ATTRIBUTES");
        if (v.result == screen::kEscaped) return false;
        if (v.result == screen::kCursorUp) {
          // The loop's ++row turns -1 into 0.
          row = -1;  // the first value of the first row
          break;
        }
        // Down leaves the rest of this row unchanged; on the fourth row it ends the effects and
        // the commands follow.
        if (v.result == screen::kCursorDown) break;
        set_byte(e.effects, i + 1, v.value);
        // The emptied value is stored as 0, then the next row is read; later values of this row
        // stay as they were.
        if (v.emptied) break;
      }
    }
    return true;
  }

  bool commands(PrinterEnvironment& e) {
    for (int i = 0; i < kPrinterCommands;) {
      PrinterCommand& c = e.commands[static_cast<std::size_t>(i)];
      const int row = kCommandRow + i;
      const screen::Field name = read(row, 2, kCommandNameLength, trimmed(c.name), "COMMANDS");
      if (name.result == screen::kEscaped) return false;
      if (name.result == screen::kCursorDown) {
        ++i;
        continue;
      }
      if (name.result == screen::kCursorUp) {
        i = 0;
        continue;
      }
      if (name.value.empty()) {
        // A name of zero bytes is the mark save() looks for when it closes gaps. The command's
        // sequence and margin are not cleared, and the character set comes next.
        c.name = Text(kCommandNameLength, '\0');
        return true;
      }
      c.name = pad(name.value, kCommandNameLength, '\0');
      c.sequence = pad(c.sequence, kCommandSequenceLength, '\0');
      bool next_command = false;
      for (int j = 0; j < kCommandSequenceLength; ++j) {
        const ByteEntry v =
            read_byte(row, kSequenceCol + kStep * j, byte_at(c.sequence, j + 1), "CMD-SEQUENCE");
        if (v.result == screen::kEscaped) return false;
        if (v.result == screen::kCursorDown) {
          next_command = true;
          break;
        }
        if (v.result == screen::kCursorUp) {
          // Cancels the loop's ++j, so Up stays on the same value and stores nothing.
          --j;  // read again
          continue;
        }
        set_byte(c.sequence, j + 1, v.value);
        // An empty entry ends the sequence early but still leads to the left margin; Down skips
        // the margin too.
        if (v.emptied) break;
      }
      if (!next_command) {
        const ByteEntry m = read_byte(row, kMarginCol, c.left_margin, "COMMANDS", screen::kNumeric);
        if (m.result == screen::kEscaped) return false;
        if (m.result == screen::kCursorUp) {
          // Up goes back to the first command, without the ++i below.
          i = 0;
          continue;
        }
        if (m.result == screen::kAccepted) c.left_margin = m.value;
      }
      ++i;
    }
    return true;
  }

  // A zero byte means the character is sent as itself: for c = 65, a stored 0 gives 65 and a
  // stored 97 gives 97.
  int sent_for(const PrinterEnvironment& e, int c) const {
    const int b = byte_at(e.charset, c);
    return b == 0 ? c : b;
  }

  void press_esc_to_exit() {
    scr_.clear_message_rows();
    scr_.locate(24, 1);
    scr_.print("Press ESC key to exit.");
  }

  void charset(PrinterEnvironment& e) {
    e.charset = pad(e.charset, kCharsetBytes, '\0');
    int c = 1;
    for (;;) {
      put_value(kCharsetRow, 29, shown_char(c));
      press_esc_to_exit();
      const screen::Field f =
          read(kCharsetRow, 18, 3, std::to_string(c), "CHAR-SET", screen::kNumeric);
      if (f.result == screen::kEscaped) return;
      if (f.result == screen::kCursorDown || f.result == screen::kCursorUp) {
        c = f.result == screen::kCursorDown ? next_code(c) : previous_code(c);
        continue;
      }
      const int n = typed_number(f.value);
      // An empty entry or 0 ends the character set normally, which is why this test comes before
      // the range check.
      if (f.value.empty() || n == 0) return;
      if (!is_byte(n)) {
        scr_.bell();
        continue;
      }
      c = n;
      put_value(kCharsetRow, 29, shown_char(c));
      // After a stored translation the loop offers the same character again; Esc in translate()
      // leaves the whole character set.
      if (!translate(e, c)) return;
    }
  }

  // The code sent for character c; false when the user leaves with Esc.
  bool translate(PrinterEnvironment& e, int c) {
    // Up and Down count from the character itself, not from its present translation: if 65 is sent
    // as 97, the first Down offers 66.
    int proposed = c;
    Text shown = std::to_string(sent_for(e, c));
    for (;;) {
      const int now = typed_number(shown);
      put_value(kCharsetRow, 67, shown_char(now));
      press_esc_to_exit();
      const screen::Field f = read(kCharsetRow, 57, 3, shown, "CHAR-SET", screen::kNumeric);
      if (f.result == screen::kEscaped) return false;
      if (f.result == screen::kCursorDown || f.result == screen::kCursorUp) {
        proposed = f.result == screen::kCursorDown ? next_code(proposed) : previous_code(proposed);
        shown = std::to_string(proposed);
        continue;
      }
      const int n = typed_number(f.value);
      if (!is_byte(n)) {
        scr_.bell();
        shown = std::to_string(proposed);
        continue;
      }
      // An empty entry or 0 is accepted here and removes the translation.
      set_byte(e.charset, c, n);
      return true;
    }
  }

  void save(int r, PrinterEnvironment& e) {
    // One pass closes the gap an emptied command leaves: used commands stay together in front.
    for (int i = 0; i + 1 < kPrinterCommands; ++i) {
      auto& c = e.commands[static_cast<std::size_t>(i)];
      // Swapping carries the empty command along: if the second of A, -, C, D is empty, the steps
      // give A, C, -, D and then A, C, D, -. Each sequence and margin moves with its name.
      if (c.name == Text(kCommandNameLength, '\0'))
        std::swap(c, e.commands[static_cast<std::size_t>(i + 1)]);
    }
    write_environment(s_, r, e);
  }

  screen::Screen& scr_;
  Session& s_;
};

}  // namespace

void environment_screens(screen::Screen& scr) { EnvironmentScreens(scr).run(); }

}  // namespace zarn::utility
