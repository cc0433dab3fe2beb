#include "engine/value_coding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zarn::engine {

namespace {

constexpr int kExponentBias = 128;  // value = 0.1m x 2^(e - 128)

// The stored bytes of a sign, exponent byte and 56-bit mantissa (hidden bit at bit 55).
Text stored_form(bool negative, int exponent, uint64_t mantissa) {
  Text k(kNumberLength, '\0');
  k[0] = static_cast<char>(exponent);
  for (int i = 1; i < kNumberLength; ++i)
    k[static_cast<std::size_t>(i)] = static_cast<char>((mantissa >> (8 * (7 - i))) & 0xFF);
  int top = static_cast<unsigned char>(k[1]) & 0x7F;
  k[1] = static_cast<char>(top | (negative ? 0x80 : 0));
  return k;
}

}  // namespace

Text encode_number(double x) {
  if (std::isnan(x) || x == 0.0) return Text(kNumberLength, '\0');
  bool negative = std::signbit(x);
  double a = std::fabs(x);
  int e2 = 0;
  double m = std::isinf(a) ? 0.0 : std::frexp(a, &e2);  // a = m x 2^e2, m in [0.5, 1)
  int exponent = e2 + kExponentBias;
  if (std::isinf(a) || exponent > 255)  // overflow: the largest MBF magnitude
    return stored_form(negative, 255, (uint64_t{1} << 56) - 1);
  if (exponent < 1) return Text(kNumberLength, '\0');  // underflow
  // m has at most 53 significant bits, so m x 2^56 is an exact integer below 2^56.
  auto mantissa = static_cast<uint64_t>(std::ldexp(m, 56));
  return stored_form(negative, exponent, mantissa);
}

double decode_number(std::string_view stored) {
  auto byte = [&](int i) { return static_cast<uint64_t>(byte_at(stored, i + 1)); };
  int exponent = static_cast<int>(byte(0));
  if (exponent == 0) return 0.0;
  bool negative = (byte(1) & 0x80) != 0;
  uint64_t mantissa = (byte(1) | 0x80);
  for (int i = 2; i < kNumberLength; ++i) mantissa = (mantissa << 8) | byte(i);
  // 56 significant bits to 53: round to nearest, ties to even.
  uint64_t q = mantissa >> 3;
  uint64_t rest = mantissa & 7;
  if (rest > 4 || (rest == 4 && (q & 1))) ++q;
  double a = std::ldexp(static_cast<double>(q), exponent - kExponentBias - 53);
  return negative ? -a : a;
}

Text number_display(double x) {
  if (x == 0.0 || std::isnan(x)) return {};
  // A whole number below 2^53: every integer near it is a double, so its shortest digits are its
  // own, and it is shown without a point or an exponent.
  if (std::abs(x) < 9007199254740992.0 && x == std::trunc(x))
    return std::to_string(static_cast<long long>(x));
  char buf[64];
  // The fewest significant digits whose rounding of x reads back to x (17 at most). No shorter
  // decimal reads back than the shortest one, so the search starts at its length.
  auto scientific = [&](int precision) {
    return std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision).ptr;
  };
  const char* shortest = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
  int digits = 0;
  for (const char* c = buf; c < shortest && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9';
  for (digits = std::max(digits, 1); digits < 17; ++digits) {
    const char* end = scientific(digits - 1);
    double back = 0;
    if (std::from_chars(buf, end, back).ptr == end && back == x) break;
  }
  std::string e(buf, scientific(digits - 1));
  bool negative = e[0] == '-';
  if (negative) e.erase(0, 1);
  auto epos = e.find('e');
  int exp10 = std::atoi(e.c_str() + epos + 1);
  std::string mant;  // the significant digits without the point
  for (std::size_t i = 0; i < epos; ++i)
    if (e[i] != '.') mant += e[i];
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();

  std::string out;
  if (exp10 >= -5 && exp10 < 16) {
    if (exp10 >= 0) {
      std::size_t int_digits = static_cast<std::size_t>(exp10) + 1;
      if (mant.size() <= int_digits) {
        out = mant + std::string(int_digits - mant.size(), '0');
      } else {
        out = mant.substr(0, int_digits) + "." + mant.substr(int_digits);
      }
    } else {
      out = "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + mant;
    }
  } else {
    out = mant.substr(0, 1);
    if (mant.size() > 1) out += "." + mant.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    out += ebuf;
  }
  return negative ? "-" + out : out;
}

Text encode_alpha(std::string_view text) { return pad(text, kAlphaValueLength, ' '); }

Text encode_date_value(int code) { return int_hi_text(code); }

int decode_date_value(std::string_view stored) { return int_hi_at(stored, 1); }

}  // namespace zarn::engine
