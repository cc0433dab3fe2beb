/*
 * Pins the exact bytes in which numbers, alpha values and dates are stored, and the text in which
 * numbers are shown. Expected bytes are written out by hand, so an error that encoder and decoder
 * share still fails where a round trip would pass. The tests share no state and can run in any
 * order.
 */
#include "engine/value_coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace zarn::engine {
namespace {

// Takes ints because a braced constant above 0x7F would not narrow to a signed char.
Text bytes(std::initializer_list<int> b) {
  Text t;
  for (int v : b) t += static_cast<char>(v);
  return t;
}

TEST(NumberCoding, StoredForms) {
  // Byte 1 is the exponent plus 0x80 for a mantissa in [0.5, 1); the mantissa's leading 1 is
  // implied and its bit holds the sign. 10 is 0.625 x 2^4, giving 0x84, and binary .101 without
  // its first bit gives 0x20.
  struct Case {
    double x;
    Text stored;
  } cases[] = {
      {1, bytes({0x81, 0, 0, 0, 0, 0, 0, 0})},
      {0.5, bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {-2, bytes({0x82, 0x80, 0, 0, 0, 0, 0, 0})},
      {10, bytes({0x84, 0x20, 0, 0, 0, 0, 0, 0})},
      {0.1, bytes({0x7D, 0x4C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0})},
      {1E+30, bytes({0xE4, 0x49, 0xF2, 0xC9, 0xCD, 0x04, 0x67, 0x50})},
      {-1E-30, bytes({0x1D, 0xA2, 0x42, 0x5F, 0xF7, 0x5E, 0x15, 0x00})},
      {0, Text(8, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_number(c.x), c.stored) << c.x;
    EXPECT_EQ(decode_number(c.stored), c.x) << c.x;
  }
}

TEST(NumberCoding, RoundTripsEveryDoubleInRange) {
  std::mt19937_64 rng(7);
  // The exponent byte is this value plus 129, so the draw covers bytes 2 to 255.
  std::uniform_int_distribution<int> exp(-127, 126);
  std::uniform_real_distribution<double> m(1.0, 2.0);
  for (int i = 0; i < 20000; ++i) {
    double x = std::ldexp(m(rng), exp(rng)) * (i % 2 ? -1 : 1);
    ASSERT_EQ(decode_number(encode_number(x)), x);
    // The shown form reads back to the same stored value.
    ASSERT_EQ(encode_number(val(number_display(x))), encode_number(x)) << number_display(x);
  }
}

TEST(NumberCoding, OutOfRangeSaturatesAndTinyBecomesZero) {
  Text max = encode_number(1E+39);
  EXPECT_EQ(max, bytes({0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(encode_number(std::numeric_limits<double>::infinity()), max);
  EXPECT_EQ(byte_at(encode_number(-1E+300), 2), 0xFF);
  EXPECT_EQ(decode_number(max), std::ldexp(1.0, 127));  // 55 bits rounded to nearest
  // 2^127 would need exponent byte 256, so it saturates to the same bytes again.
  EXPECT_EQ(encode_number(decode_number(max)), max);
  EXPECT_EQ(encode_number(std::ldexp(1.0, -128)), bytes({0x01, 0, 0, 0, 0, 0, 0, 0}));
  // One power lower would need exponent byte 0, which stands for zero.
  EXPECT_EQ(encode_number(std::ldexp(1.0, -129)), Text(8, '\0'));
  EXPECT_EQ(encode_number(std::numeric_limits<double>::denorm_min()), Text(8, '\0'));
  EXPECT_EQ(encode_number(-0.0), Text(8, '\0'));
}

TEST(NumberCoding, MbfToIeeeRoundsToNearestEven) {
  // 1 + 4 x 2^-55 is a tie between 1 and 1 + 2^-52: even gives 1; one more unit goes up.
  EXPECT_EQ(decode_number(bytes({0x81, 0, 0, 0, 0, 0, 0, 0x04})), 1.0);
  EXPECT_EQ(decode_number(bytes({0x81, 0, 0, 0, 0, 0, 0, 0x05})), 1.0 + std::ldexp(1.0, -52));
  // 12 units of 2^-55 are one and a half steps of 2^-52; the tie goes to the even second step.
  EXPECT_EQ(decode_number(bytes({0x81, 0, 0, 0, 0, 0, 0, 0x0C})), 1.0 + std::ldexp(2.0, -52));
}

TEST(NumberCoding, StoredOrderIsByteOrder) {
  // Stored forms compare as byte strings: by exponent first, so -5 lies between 5 and 10.
  Text five = encode_number(5), minus_five = encode_number(-5), ten = encode_number(10);
  // The sign bit follows the equal exponents: 0x83 0x20 against 0x83 0xA0.
  EXPECT_LT(five, minus_five);
  EXPECT_LT(minus_five, ten);
  EXPECT_LT(encode_number(1), encode_number(2));
  EXPECT_LT(encode_number(0.5), encode_number(1));
}

TEST(NumberCoding, DisplayForm) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0, ""},
      {1, "1"},
      {-2, "-2"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {123.25, "123.25"},
      {-0.001, "-0.001"},
      {0.00001, "0.00001"},
      {0.000001, "1E-06"},
      {1E+15, "1000000000000000"},
      {1E+16, "1E+16"},
      {1E+30, "1E+30"},
      {-1E-30, "-1E-30"},
      {-1.5E-07, "-1.5E-07"},
      {1.0 / 3, "0.3333333333333333"},
      {12345678.9, "12345678.9"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_display(c.x), c.text) << c.x;
}

TEST(NumberCoding, TextThatIsNoNumberIsZero) {
  EXPECT_EQ(encode_number(val("abc")), Text(8, '\0'));
  EXPECT_EQ(encode_number(val("  -2.5xyz")), encode_number(-2.5));
  EXPECT_EQ(decode_number(""), 0.0);
}

TEST(ValueCoding, AlphaAndDate) {
  EXPECT_EQ(encode_alpha("BOOKS"), "BOOKS       ");
  EXPECT_EQ(encode_alpha("A VERY LONG VALUE"), "A VERY LONG ");
  EXPECT_EQ(encode_date_value(1), bytes({0, 1}));
  // High byte first: 0x30 x 256 + 0x51 = 12369.
  EXPECT_EQ(encode_date_value(12369), bytes({0x30, 0x51}));
  EXPECT_EQ(decode_date_value(bytes({0x30, 0x51})), 12369);
  // Stored as 0x8021, which must be read back as signed, not as 32801.
  EXPECT_EQ(decode_date_value(encode_date_value(-32735)), -32735);
}

}  // namespace
}  // namespace zarn::engine
