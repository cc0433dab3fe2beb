/*
 * Loops over one-key answers, turning accepted keys into a changed option, an edited file name or
 * the start of a job. Options are changed in a working copy of the session block's bytes, which
 * goes back to the block on Esc and just before a job runs. The file name goes straight to the
 * block once accepted. Rows 21 to 25 are shared by prompts and messages, so the order of drawing
 * and clearing them matters.
 */
#include "utility/im_export_screen.h"

#include "screen/field_entry.h"
#include "screen/forms.h"
#include "screen/video.h"
#include "thoughts/thought_room.h"
#include "utility/export.h"
#include "utility/im_export_options.h"
#include "utility/import.h"

namespace zarn::utility {

namespace {

constexpr int kMarkerAttribute = 6;
constexpr int kPromptAttribute = 2;
constexpr int kNameRow = 19, kNameCol = 35, kNameLength = 14;
constexpr int kRangeRow = 13, kFirstCol = 39, kLastCol = 46;
constexpr int kMostFirstLine = 255;

Text three_digits(int v) {
  Text t = std::to_string(v);
  return t.size() >= 3 ? t : Text(3 - t.size(), '0') + t;
}

class OptionsScreen {
 public:
  explicit OptionsScreen(screen::Screen& scr)
      : scr_(scr), b_(scr.session.block), opt_(ImExportOptions::of(b_)) {}

  void run();

 private:
  void draw(int row, int col, std::string_view text, int attr) {
    screen::print_at(scr_.display(), text, row, col, attr);
  }
  void show_options();
  // The option key typed at the prompt; the field's result code in `result`.
  Text option_key(int& result);
  void clear_rows(int from, int to);
  void message(std::string_view text);
  // Asks for the file name; false when the user left with Esc.
  bool file_name();
  void line_range();
  // The option letter of an export option while import is on, or a switch of the options.
  void switch_option(int key);
  // Begins the job when the options allow it.
  void begin();
  bool confirmed(bool importing);

  screen::Screen& scr_;
  HandoverBlock& b_;
  ImExportOptions opt_;
};

void OptionsScreen::run() {
  scr_.screen_label = "IM/EXPORT";
  screen::draw_title_rows(scr_);
  screen::draw_form(scr_, screen::form_name("IM/EXPORT"));
  show_options();
  for (;;) {
    int result = 0;
    const Text key = option_key(result);
    if (result == screen::kEscaped) {
      b_.ie_options = opt_.bytes();
      return;
    }
    if (key.empty()) {
      begin();
      continue;
    }
    const int k = byte_at(key, 1);
    // Keys outside this list stop here, which lets switch_option treat its default case as 'C'.
    if (Text("IE12345ASCF.").find(static_cast<char>(k)) == Text::npos) {
      scr_.bell();
      continue;
    }
    if (k == 'F') file_name();
    else switch_option(k);
    show_options();
  }
}

void OptionsScreen::show_options() {
  const bool exporting = opt_.on(kOptionExport) && !opt_.on(kOptionImport);
  for (int k = 1; k <= kOptionBytes; ++k) {
    bool on = opt_.on(k);
    // Outside an export, bytes above 1 show no marker, but hiding them does not change the stored
    // settings.
    if (k > 1 && !exporting) on = false;
    // This byte holds a line number rather than a switch, so its marker follows the export itself.
    if (k == kOptionFirstLine) on = exporting;
    const Text marker =
        on ? Text{static_cast<char>(205), static_cast<char>(205), 16} : Text(3, ' ');
    draw(6 + k, k <= kOptionExport ? 16 : 19, marker, kMarkerAttribute);
  }
  // The trailing blanks wipe what a longer name left: one letter plus 13 blanks covers the 14
  // columns of the field.
  draw(kNameRow, kNameCol, b_.ie_file_name + Text(13, ' '), screen::kBrightAttribute);
  draw(kRangeRow, kFirstCol, three_digits(opt_[kOptionFirstLine]), screen::kBrightAttribute);
  draw(kRangeRow, kLastCol, three_digits(opt_.last_line), screen::kBrightAttribute);
}

Text OptionsScreen::option_key(int& result) {
  draw(21, 22, "<<< Select option(s).  Press RETURN key to begin.", kPromptAttribute);
  draw(22, 45, "Press Esc key to exit.", screen::kNormalAttribute);
  const screen::Field f = screen::one_key_answer(scr_, 21, 20, "IE.OPTIONS");
  // Cleared after the answer, not before the prompt, so that a message or a job's closing line
  // stays readable until the next key.
  clear_rows(21, 25);
  result = f.result;
  return f.value;
}

void OptionsScreen::clear_rows(int from, int to) {
  for (int r = from; r <= to; ++r) draw(r, 1, Text(80, ' '), screen::kNormalAttribute);
}

void OptionsScreen::message(std::string_view text) {
  scr_.clear_message_rows();
  scr_.bell();
  draw(24, 1, text, screen::kNormalAttribute);
}

// Each pass starts from the stored name, so a refused ".T22" entry is not offered again. The block
// changes after that check has passed; Esc leaves it untouched.
bool OptionsScreen::file_name() {
  for (;;) {
    screen::Field f;
    f.value = b_.ie_file_name;
    f.row = kNameRow;
    f.col = kNameCol;
    f.length = kNameLength;
    scr_.help_context = "IE.OPTIONS";
    screen::field_entry(scr_, f);
    if (f.result == screen::kEscaped) return false;
    if (f.value.ends_with(".T22")) {
      scr_.error_line("SEQUENTIAL DOS FILES ONLY!");
      continue;
    }
    b_.ie_file_name = f.value;
    draw(kNameRow, kNameCol, b_.ie_file_name + Text(13, ' '), screen::kBrightAttribute);
    return true;
  }
}

void OptionsScreen::switch_option(int key) {
  if (key == '.') {
    opt_[kOptionUnused] = !opt_.on(kOptionUnused);
    return;
  }
  if (key == 'I' || key == 'E') {
    opt_[kOptionImport] = key == 'I';
    opt_[kOptionExport] = key == 'E';
    return;
  }
  int byte = 0;
  switch (key) {
    case '1': byte = kOptionHeader; break;
    case '2': byte = kOptionRemarks; break;
    case '3': byte = kOptionIncludes; break;
    case '4': byte = kOptionFirstLine; break;
    case '5': byte = kOptionRuns; break;
    case 'A': byte = kOptionCurrent; break;
    case 'S': byte = kOptionSelection; break;
    default: byte = kOptionCollection; break;
  }
  if (opt_.on(kOptionImport)) {
    message("Export options not valid when importing a file!");
    // An export key pressed during import also switches its option off. The first line is spared
    // because it is a number that line_range keeps at 1 or more.
    if (byte != kOptionFirstLine) opt_[byte] = 0;
    return;
  }
  if (byte == kOptionFirstLine) {
    line_range();
  } else if (byte >= kOptionCurrent) {
    // One source stays on: 'S' sets its own byte to 1 and those of 'A' and 'C' to 0. The loop
    // relies on the three constants being consecutive.
    for (int k = kOptionCurrent; k <= kOptionCollection; ++k) opt_[k] = k == byte;
  } else {
    opt_[byte] = !opt_.on(byte);
  }
}

// Reads the first line, then the last, each with its own retry loop. Esc in the first field
// changes nothing; Esc in the second keeps the first line just entered.
void OptionsScreen::line_range() {
  auto number = [&](int col, int value, int& result) {
    screen::Field f;
    f.value = three_digits(value);
    f.row = kRangeRow;
    f.col = col;
    f.length = 3;
    f.flags = screen::kNumeric;
    scr_.help_context = "IE.OPTIONS";
    screen::field_entry(scr_, f);
    result = f.result;
    return static_cast<int>(val(f.value));
  };
  int result = 0;
  for (;;) {
    const int first = number(kFirstCol, opt_[kOptionFirstLine], result);
    if (result == screen::kEscaped) return;
    if (first > kMostFirstLine) {
      scr_.error_line("MUST BE LESS THAN 255");
      continue;
    }
    opt_[kOptionFirstLine] = std::max(1, first);
    break;
  }
  draw(kRangeRow, kFirstCol, three_digits(opt_[kOptionFirstLine]), screen::kBrightAttribute);
  for (;;) {
    const int last = number(kLastCol, opt_.last_line, result);
    if (result == screen::kEscaped) return;
    // Equal values pass, so 010 to 010 is accepted; 009 after 010 is refused and asked again.
    if (last < opt_[kOptionFirstLine]) {
      scr_.error_line("CANNOT BE LESS THAN LINE " + std::to_string(opt_[kOptionFirstLine]));
      continue;
    }
    opt_.last_line = last;
    return;
  }
}

bool OptionsScreen::confirmed(bool importing) {
  draw(21, 1,
       importing ? "Press RETURN to begin IMPORT.  Or press Esc key to cancel."
                 : "Press RETURN to begin EXPORT.  Or press ESC key to cancel.",
       screen::kNormalAttribute);
  for (;;) {
    const Text k = scr_.session.wait_key();
    if (k == "\x1b" || k == "\r") {
      clear_rows(21, 21);
      return k == "\r";
    }
    scr_.bell();
  }
}

// Checks direction, source, name and confirmation in that order, and returns with no job started
// at the first that fails. An import needs no source, so A, S and C matter to exports alone.
void OptionsScreen::begin() {
  const bool importing = opt_.on(kOptionImport);
  if (!importing && !opt_.on(kOptionExport)) {
    message("Please select option `I' or `E'.");
    return;
  }
  if (!importing && !opt_.what()) {
    message("Please select option `A' or `S' or `C'.");
    return;
  }
  if (b_.ie_file_name.empty() && !file_name()) return;
  if (!confirmed(importing)) return;
  // The jobs read the options from the block.
  b_.ie_options = opt_.bytes();
  int unreadable = 0;
  bool full = false;
  if (importing) {
    const ImportResult r = import_thoughts(scr_, ImportSetting{});
    const int created = r.created;
    full = r.full;
    // When the file could not be opened, row 25 already holds the import's "***BAD FILE NAME***",
    // which this line would overwrite.
    if (created != kImportNotOpened) {
      scr_.bell();
      draw(25, 1,
           "--- END OF IMPORT ---      " + number_text(created) + " thought(s) created.           ",
           screen::kNormalAttribute);
    }
  } else {
    unreadable = export_thoughts(scr_).unreadable;
  }
  // Row 25 is left alone because it holds the closing line. The clearing must come before the
  // notices below, which use rows 23 and 24.
  clear_rows(22, 24);
  if (full) {
    const Text message = thoughts::full_application_message(b_, scr_.records);
    scr_.records.release();
    scr_.error_line(message);
  }
  if (unreadable > 0)
    draw(23, 1,
         "NOTE:" + number_text(unreadable) +
             "thought(s) written without a categorization holding \";\" or \",\".",
         screen::kNormalAttribute);
}

}  // namespace

void im_export(screen::Screen& scr) { OptionsScreen(scr).run(); }

}  // namespace zarn::utility
