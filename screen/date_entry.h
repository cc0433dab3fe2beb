// Date entry: completing and checking a date typed into a field.
//
// The typed text is read as up to three groups of digits, each ended by one character that is not
// a digit. They replace, in a working copy of the reference text (the field's value before typing,
// when it is a 10-character date, else today), the month and the day (a one-digit group gets a
// leading zero, a longer one gives its last two digits) and the end of the year (its digits written
// so that the last falls on position 10: "83" turns 1982 into 1983). An empty group leaves its part
// as it was. The result is then checked: month 01-12, day 01-31, year 1862-2035, each compared as
// text; the first failure shows "INVALID MONTH", "INVALID DAY" or "INVALID YEAR" on the error line.
// A year group of more than 10 digits cannot be placed and is refused as INVALID YEAR.
//
// When the screen's setting redraws checked dates (ZARNM), a valid date is also drawn at the
// drawing position in attribute 10 (the drawing attribute stays 10); otherwise the typed text
// stays on the screen.
#pragma once

#include <functional>
#include <optional>

#include "base/bytes.h"
#include "screen/screen.h"

namespace zarn::screen {

// The completed text (also when invalid). result_code becomes 0 (valid) or 1 (invalid, message
// shown); for an empty typed text nothing happens: the result is empty and result_code is kept.
Text date_entry(Screen& scr, const Text& typed, const Text& reference, int& result_code);

// The check a validated date encode needs (RecordManager::check_date): the completed text, or
// nothing when the date was refused (its message is then on the error line).
std::function<std::optional<Text>(const Text& typed, const Text& reference)> date_check(
    Screen& scr);

}  // namespace zarn::screen
