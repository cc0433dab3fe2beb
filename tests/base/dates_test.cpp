/*
 * Pins date codes that give every month 31 days and so every year 372, with 12/31/1949 as 0.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

namespace zarn {
namespace {

TEST(Dates, EncodeDecodeExamples) {
  struct Case {
    const char* text;
    // For 03/31/1983: 33 * 372 + 2 * 31 + 31 = 12369.
    int code;
  } cases[] = {
      {"03/31/1983", 12369}, {"12/31/1949", 0},      {"12/30/1949", -1},    {"01/01/1950", 1},
      {"02/30/1983", 12337}, {"01/01/1862", -32735}, {"12/31/2035", 31992},
  };
  for (auto& c : cases) {
    EXPECT_EQ(encode_date(c.text), c.code) << c.text;
    EXPECT_EQ(decode_date(c.code), c.text) << c.code;
  }
}

TEST(Dates, NoDate) {
  EXPECT_EQ(encode_date(""), kNoDate);
  // Shares its code with the empty text, so it does not decode back.
  EXPECT_EQ(encode_date("02/31/1950"), kNoDate);
  EXPECT_EQ(decode_date(kNoDate), "");
}

TEST(Dates, NonDigitPartsCountZero) { EXPECT_EQ(encode_date("xx/01/1950"), date_code(1950, 0, 1)); }

}  // namespace
}  // namespace zarn
