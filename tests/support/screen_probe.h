// Reading the in-memory screen the way the tests look at it. Cells are the exact bytes of screen
// memory, so a NUL cell (nothing written there) and a blank stay apart; a row is the screen as the
// user sees it: NUL cells shown as blanks, trailing blanks removed.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "platform/display.h"

namespace zarn::test {

class ScreenProbe {
 public:
  explicit ScreenProbe(const platform::Display& display) : d_(&display) {}

  // Row r (1-25) as it looks.
  std::string row(int r) const {
    std::string t = d_->row_text(r);
    for (char& ch : t)
      if (ch == '\0') ch = ' ';
    const auto last = t.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : t.substr(0, last + 1);
  }
  // The characters of n cells of row r from column c, NULs as they are.
  Text cells(int r, int c, int n) const { return mid(d_->row_text(r), c, n); }
  // Every cell of row r, columns c to c+n-1, has attribute a.
  bool attrs(int r, int c, int n, int a) const {
    for (int i = 0; i < n; ++i)
      if (d_->attr_at(r, c + i) != a) return false;
    return true;
  }
  // True when the text appears on row r.
  bool row_has(int r, std::string_view text) const {
    return row(r).find(text) != std::string::npos;
  }
  // The first row (1-25) containing the text, or 0.
  int find_row(std::string_view text) const {
    for (int r = 1; r <= platform::Display::kRows; ++r)
      if (row_has(r, text)) return r;
    return 0;
  }

 private:
  const platform::Display* d_;
};

}  // namespace zarn::test
