/*
 * Pins the byte-string helpers: positions count from 1, integers take two bytes, and numbers
 * convert to text and back.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

// Writing at 3 into an empty text grows it to 4 bytes, zero-filled; 0x34, the low byte, goes
// first, while -2 stored high byte first is FF FE.
TEST(Bytes, IntsBothByteOrders) {
  Text t;
  set_int(t, 3, 0x1234);
  EXPECT_EQ(t, Text("\0\0\x34\x12", 4));
  EXPECT_EQ(int_at(t, 3), 0x1234);
  set_int_hi(t, 1, -2);
  EXPECT_EQ(byte_at(t, 1), 0xFF);
  EXPECT_EQ(byte_at(t, 2), 0xFE);
  EXPECT_EQ(int_hi_at(t, 1), -2);
  EXPECT_EQ(int_text(1), Text("\x01\0", 2));
  EXPECT_EQ(int_hi_text(1), Text("\0\x01", 2));
}

TEST(Bytes, OutOfRangeReadsAsZeroAndHighCodesAreUnsigned) {
  Text t = "\xFF";
  EXPECT_EQ(byte_at(t, 1), 255);
  EXPECT_EQ(byte_at(t, 0), 0);
  EXPECT_EQ(byte_at(t, 2), 0);
  EXPECT_EQ(mid(t, 5, 3), "");
}

TEST(Bytes, TrimmedCutsAtNulElseTrailingBlanks) {
  EXPECT_EQ(trimmed(Text("AB\0  C", 6)), "AB");
  EXPECT_EQ(trimmed("AB  "), "AB");
  EXPECT_EQ(trimmed("   "), "");
}

TEST(Bytes, StandardNumberForm) {
  EXPECT_EQ(number_text(6050), " 6050 ");
  EXPECT_EQ(number_text(-9), "-9 ");
}

TEST(Bytes, ValReadsLeadingNumber) {
  EXPECT_DOUBLE_EQ(val("  12.5xyz"), 12.5);
  EXPECT_DOUBLE_EQ(val("-3"), -3);
  EXPECT_DOUBLE_EQ(val("1E+30"), 1e30);
  EXPECT_DOUBLE_EQ(val("abc"), 0);
  // An E with no digits after it is not part of the number.
  EXPECT_DOUBLE_EQ(val("7E"), 7);
}

}  // namespace
}  // namespace zarn
