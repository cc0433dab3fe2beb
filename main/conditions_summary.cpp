/*
 * Turns the selection conditions in the handover block into display text. The summary collects
 * criteria, dates and match texts in that order, taking names and values from the two criterion
 * functions.
 */
#include "main/conditions_summary.h"

#include "base/dates.h"
#include "main/categories.h"
#include "main/zarnm.h"

namespace zarn::main {

namespace {

constexpr std::size_t kLongest = 76;

// A date as month/day/ and the year's last two digits.
Text short_date(int code) {
  // Positions count from 1: 03/15/1987 gives "03/15/" plus "87".
  const Text d = decode_date(code);
  return mid(d, 1, 6) + mid(d, 9, 2);
}

}  // namespace

Text criterion_name(Zarnm& m, const thoughts::Criterion& c) {
  return thoughts::def_name(m.block().category_table[c.category]);
}

Text criterion_value(Zarnm& m, const thoughts::Criterion& c) {
  if (c.value.empty() || thoughts::value_width(c.type) == 0) return Text();
  return decode_value(m, c.type, c.value);
}

Text conditions_summary(Zarnm& m) {
  const HandoverBlock& b = m.block();
  Text s;
  for (const thoughts::Criterion& c : thoughts::used_criteria(b)) {
    s += "   " + trimmed(criterion_name(m, c));
    if (!c.op.empty()) s += " " + trimmed(c.op) + " " + trimmed(criterion_value(m, c));
  }
  if (b.date_from != kNoDate) s += "   From " + short_date(b.date_from);
  if (b.date_to != kNoDate) s += "   To " + short_date(b.date_to);
  // Tracks the first non-empty text, not slot 1, so "Scan" still opens the group when earlier
  // slots are empty.
  bool first = true;
  for (int i = 1; i <= 3; ++i) {
    const Text& t = b.match_texts[i];
    if (t.empty()) continue;
    s += (first ? "   Scan '" : " or '") + t + "'";
    first = false;
  }
  if (s.empty()) return "All Thoughts";
  // Every piece starts with three blanks, so this fits whichever came first.
  s.erase(0, 3);
  if (s.size() > kLongest) s = s.substr(0, kLongest - 3) + "...";
  return s;
}

}  // namespace zarn::main
