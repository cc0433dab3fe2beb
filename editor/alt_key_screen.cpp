#include "editor/alt_key_screen.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/display.h"
#include "screen/video.h"

namespace zarn::editor {

namespace {

constexpr int kCols = platform::Display::kCols;
constexpr int kListAttr = 7;  // the print colour 7 on 0
constexpr int kTitleAttr = 1;
constexpr int kKeyRow = 19;  // the key question; the value question follows on the next row
constexpr int kChartRow = 6;
constexpr int kReturn = 13, kBackspace = 8, kEsc = 27;
constexpr std::string_view kKeyQuestion = "Enter key to change (1 to 12 or RETURN)... ";
constexpr std::string_view kValueQuestion = "Enter ASCII value for key or RETURN ..... ";

bool in_chart(int code) {
  return (code >= 1 && code <= 6) || (code >= 14 && code <= 27) || code >= 128;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// An answer as a number: blanks around it, an optional sign, digits with an optional decimal
// point and exponent. Empty reads as 0; anything else is not a number.
std::optional<double> number_answer(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return 0.0;
  std::size_t i = 0, digits = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  for (; i < t.size() && digit(t[i]); ++i) ++digits;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && digit(t[i]); ++i) ++digits;
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    for (; i < t.size() && digit(t[i]); ++i) ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  return val(t);
}

class AltKeyScreen {
 public:
  explicit AltKeyScreen(screen::Screen& scr)
      : scr_(scr), d_(scr.display()), keys_(scr.block().alt_keys) {}

  void run() {
    for (;;) {
      show_list();
      const double k = ask(kKeyRow, kKeyQuestion);
      if (k < 1 || k > 12) return;
      change(static_cast<int>(k));
    }
  }

 private:
  void show_list() {
    clear_rows_from(3);
    screen::print_at(d_, "ALTERNATE KEY VALUES:", 4, 1, kTitleAttr);
    for (int k = 1; k <= 12; ++k) {
      const int code = byte_at(keys_, k);
      screen::print_at(d_, "KEY" + number_text(k), k + 5, 15, kListAttr);
      screen::print_at(d_, "is ASC" + number_text(code), k + 5, 29, kListAttr);
      screen::print_at(d_, "'" + chr(code) + "'", k + 5, 43, kListAttr);
    }
  }

  // Asks for the value of key k: a code of 1-254 sets it; the first other answer shows the chart
  // and asks again, the second leaves the key as it was.
  void change(int k) {
    int row = kKeyRow + 1;
    for (bool chart = true;; chart = false) {
      const double v = ask(row, kValueQuestion);
      if (v >= 1 && v <= 254) {
        set_byte(keys_, k, static_cast<int>(v));
        return;
      }
      if (!chart) return;
      row = show_chart();
    }
  }

  // The chart from row 6: each code, its character and two blanks, running on across the rows.
  // Returns the row after it.
  int show_chart() {
    clear_rows_from(kChartRow);
    int cells = 0;  // written so far, from row 6, column 1
    for (int code = 1; code <= 255; ++code) {
      if (!in_chart(code)) continue;
      const Text item = number_text(code) + chr(code) + "  ";
      // print_at runs on into the next row at column 80.
      screen::print_at(d_, item, kChartRow + cells / kCols, 1 + cells % kCols, kListAttr);
      cells += static_cast<int>(item.size());
    }
    return kChartRow + (cells - 1) / kCols + 1;
  }

  void clear_rows_from(int row) {
    scr_.row = row;
    scr_.col = 1;
    scr_.clear_to_end_of_screen();
  }

  void clear_row(int row) { screen::print_at(d_, Text(kCols, ' '), row, 1, 3); }

  // The question at column 1 of `row` and the answer typed after it, as a whole number. Asked
  // again (after "?Redo from start" on the row below) until the answer is a number.
  double ask(int row, std::string_view question) {
    for (;;) {
      clear_row(row);
      d_.set_color(7, 0);
      d_.locate(row, 1);
      d_.print(question);
      if (auto n = number_answer(read_line(row, static_cast<int>(question.size()) + 1)))
        return std::round(*n);
      clear_row(row + 1);
      d_.locate(row + 1, 1);
      d_.print("?Redo from start");
    }
  }

  // A line typed at (row, col) up to the end of the row, ended by Return.
  Text read_line(int row, int col) {
    const auto room = static_cast<std::size_t>(kCols - col);
    Text line;
    scr_.cursor_on();
    for (;;) {
      d_.locate(row, col + static_cast<int>(line.size()));
      const Text key = scr_.session.wait_key();
      const int c = key.size() == 1 ? byte_at(key, 1) : -1;
      if (c == kReturn) return line;
      if (c == kBackspace && !line.empty()) {
        line.pop_back();
        screen::print_at(d_, " ", row, col + static_cast<int>(line.size()), d_.print_attribute());
      } else if (c == kEsc) {
        if (line.empty()) return line;  // Esc on an empty line answers like Return
        screen::print_at(d_, Text(line.size(), ' '), row, col, d_.print_attribute());
        line.clear();
      } else if (c >= ' ' && line.size() < room) {
        screen::print_at(d_, key, row, col + static_cast<int>(line.size()), d_.print_attribute());
        line += key;
      } else {
        scr_.bell();
      }
    }
  }

  screen::Screen& scr_;
  platform::Display& d_;
  Text& keys_;
};

}  // namespace

void alternate_key_screen(screen::Screen& scr) { AltKeyScreen(scr).run(); }

}  // namespace zarn::editor
