// Category values between their display text and their stored form (the value key).
//
//   "D" alpha-numeric: the text blank padded or cut to 12 characters; shown as stored.
//   "C" numeric: an 8-byte Microsoft Binary Format double with its bytes reversed (exponent byte
//       first, then the sign and mantissa from the most significant byte down).
//   "B" date: the date code, 2 bytes high byte first; the code 62 (no date) is the empty text.
//   "F" no value: stored and shown as the empty text.
//
// Numbers: MBF has an exponent byte e (0 = the value 0; otherwise value = 0.1m (binary) x 2^(e-128))
// and 55 mantissa bits after the hidden bit, IEEE doubles 52, with a far wider exponent range.
// - IEEE to MBF is exact for every double whose magnitude lies in [2^-128, 2^127).
// - A magnitude of 2^127 (about 1.7E+38) or more, or an infinity, saturates to the largest MBF
//   magnitude with its sign, as BASIC's overflow gives machine infinity.
// - A magnitude below 2^-128 (about 2.9E-39), IEEE denormals included, becomes 0, as BASIC's
//   underflow does; -0 is stored as 0 and NaN (which no text yields) as 0.
// - MBF to IEEE rounds the 55 mantissa bits to 52 to nearest, ties to even.
// - A text that does not start with a number is 0 (BASIC's VAL).
// Shown form: the shortest decimal text (at most 17 significant digits) that reads back to the
// same double, so decoding and encoding again never changes a stored value the encoder made;
// fixed notation for decimal exponents -5 to 15 ("0.5", "-2", "123.25", "0.00001"), otherwise a
// mantissa and an exponent of at least two digits ("1E+30", "-1.5E-07"); no leading blank, the
// minus sign kept, 0 shown as the empty text.
#pragma once

#include <string_view>

#include "base/bytes.h"

namespace zarn::engine {

inline constexpr int kAlphaValueLength = 12;
inline constexpr int kNumberLength = 8;

// Stored form of a number (8 bytes).
Text encode_number(double x);
// The number of a stored form; the first 8 bytes are used, missing bytes count as NUL.
double decode_number(std::string_view stored);
// Decimal text of a number as shown to the user ("" for 0).
Text number_display(double x);

// Stored form of an alpha-numeric value: blank padded or cut to 12 characters.
Text encode_alpha(std::string_view text);
// Stored form of a date code (2 bytes, high byte first) and back.
Text encode_date_value(int code);
int decode_date_value(std::string_view stored);

}  // namespace zarn::engine
