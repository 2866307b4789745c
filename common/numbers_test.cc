#include "common/numbers.h"

#include <gtest/gtest.h>

TEST(ReadNumber, ReadsLikeTheStandardDecimalConversion) {
  struct Case {
    std::string_view text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"12", 12},
      {"  \t\n\v\f\r42", 42},  // every white-space byte is skipped
      {"+7", 7},
      {"-5", -5},
      {"2000abc", 2000},  // digits up to the first other byte
      {"", 0},
      {"abc", 0},
      {"- 5", 0},  // the sign must touch the digits
      {"+-5", 0},
      {"100000", 100000},
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},  // wraps modulo 2^32
      {"4294967297", 1},
      {"-4294967295", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(read_number(c.text), c.value);
  }
}

TEST(LowSixteenBits, KeepsTheLowHalfAsSigned) {
  EXPECT_EQ(low_16_bits(65548), 12);
  EXPECT_EQ(low_16_bits(19), 19);
  EXPECT_EQ(low_16_bits(65535), -1);
  EXPECT_EQ(low_16_bits(32768), -32768);
  EXPECT_EQ(low_16_bits(-65536 + 5), 5);
}
