// Date codes: a 16-bit day number of a calendar in which every month has 31 days,
// D = 372 x (year - 1950) + 31 x (month - 1) + day. The code 62 (the impossible 02/31/1950) means
// no date; its text is empty. Date texts are MM/DD/YYYY.
#pragma once

#include "base/bytes.h"

namespace zarn {

inline constexpr int kNoDate = 62;

// Date code of a date text (the empty text gives 62). Parts that do not start with digits count 0.
int encode_date(std::string_view text);
// Date text of a code (62 gives the empty text).
Text decode_date(int code);
// Date code of a calendar date.
int date_code(int year, int month, int day);
// The date of a date code in ISO form (YYYY-MM-DD); empty for no date.
Text iso_date(int code);

}  // namespace zarn
