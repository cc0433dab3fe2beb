/*
 * Completes a partly typed date from a reference date and checks the result. Digit groups are laid
 * over a ten-character working copy, whose month, day and year are then compared as text.
 * date_check wraps this for callers that want a date or nothing instead of a result code.
 */
#include "screen/date_entry.h"

#include "base/dates.h"

namespace zarn::screen {

namespace {

constexpr std::size_t kDateLength = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The next group of digits of t from index i; i is left after the character that ended it.
Text next_group(const Text& t, std::size_t& i) {
  Text g;
  while (i < t.size() && is_digit(t[i])) g += t[i++];
  if (i < t.size()) ++i;
  return g;
}

// g must not be empty, which the callers test first; "7" gives "07" and "123" gives "23".
Text two_digits(const Text& g) { return g.size() == 1 ? "0" + g : g.substr(g.size() - 2); }

bool between(const Text& v, std::string_view lo, std::string_view hi) { return v >= lo && v <= hi; }

}  // namespace

Text date_entry(Screen& scr, const Text& typed, const Text& reference, int& result_code) {
  if (typed.empty()) return {};
  Text w = reference.size() == kDateLength ? reference
                                           : pad(decode_date(scr.block().today), kDateLength);
  const Text t = typed + "...";
  std::size_t i = 0;
  const Text month = next_group(t, i);
  const Text day = next_group(t, i);
  const Text year = next_group(t, i);
  if (!month.empty()) put(w, 1, two_digits(month));
  if (!day.empty()) put(w, 4, two_digits(day));
  // A longer group would start before position 1, so it is not written and is refused below.
  const bool year_fits = year.size() <= kDateLength;
  if (!year.empty() && year_fits) put(w, static_cast<int>(kDateLength - year.size()) + 1, year);

  const char* failed = nullptr;
  if (!between(mid(w, 1, 2), "01", "12")) failed = "MONTH";
  else if (!between(mid(w, 4, 2), "01", "31")) failed = "DAY";
  else if (!year_fits || !between(mid(w, 7), "1862", "2035")) failed = "YEAR";
  if (failed) {
    result_code = 1;
    scr.error_line(Text("INVALID ") + failed);
    return w;
  }
  result_code = 0;
  if (scr.setting.redraws_checked_date) {
    scr.attr = kBrightAttribute;
    scr.text = w;
    scr.draw_text();
  }
  return w;
}

// The returned function keeps a reference to scr, so the screen must outlive it.
std::function<std::optional<Text>(const Text& typed, const Text& reference)> date_check(
    Screen& scr) {
  return [&scr](const Text& typed, const Text& reference) -> std::optional<Text> {
    int code = 0;
    Text w = date_entry(scr, typed, reference, code);
    if (code != 0) return std::nullopt;
    return w;
  };
}

}  // namespace zarn::screen
