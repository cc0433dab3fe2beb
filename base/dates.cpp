/*
 * Converts between date texts and 16-bit date codes by plain arithmetic on months of 31 days, with
 * codes below 1 for dates before 1950.
 */
#include "base/dates.h"

#include <cmath>
#include <string>

namespace zarn {

namespace {

// Digits at the start of t, read until the first character that is not part of a number.
double leading_number(std::string_view t) { return val(t); }

long floor_div(long a, long b) {
  long q = a / b;
  // C++ division truncates toward zero; stepping down keeps codes before 1950 in the right month,
  // as -1 / 31 must give -1, not 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

int date_code(int year, int month, int day) { return 372 * (year - 1950) + 31 * (month - 1) + day; }

int encode_date(std::string_view text) {
  if (text.empty()) return kNoDate;
  double year = leading_number(mid(text, 7));
  double month = leading_number(mid(text, 1, 2));
  double day = leading_number(mid(text, 4, 2));
  // 725431 is 372 x 1950 + 31, which takes off the base year and the month's offset of one:
  // 01/01/1950 gives 1.
  double d = 372.0 * year + 31.0 * month + day - 725431.0;
  return static_cast<int>(static_cast<int16_t>(std::lround(d)));
}

Text decode_date(int code) {
  if (code == kNoDate) return {};
  long m = floor_div(code, 31);
  long day = code - 31 * m;
  long y = floor_div(m, 12);
  long month = m - 12 * y + 1;
  // Day 31 divides evenly and shows up as day 0 of the next month: code 372 gives month 1 of 1951,
  // day 0, and is turned back into 12/31/1950.
  if (day == 0) {
    day = 31;
    if (--month == 0) {
      month = 12;
      --y;
    }
  }
  // MM/DD/YYYY, as printf's "%02ld/%02ld/%ld" writes it.
  Text out;
  auto number = [&out](long v, bool two_digits) {
    if (two_digits && v >= 0 && v < 10) out += '0';
    out += std::to_string(v);
  };
  number(month, true);
  out += '/';
  number(day, true);
  out += '/';
  number(y + 1950, false);
  return out;
}

Text iso_date(int code) {
  if (code == kNoDate) return {};
  const Text t = decode_date(code);  // MM/DD/YYYY
  return mid(t, 7, 4) + "-" + mid(t, 1, 2) + "-" + mid(t, 4, 2);
}

}  // namespace zarn
