/*
 * Turns typed decimal text into fixed-width integers without reporting errors: input out of range
 * wraps.
 */
#include "common/numbers.h"

std::int32_t read_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned arithmetic wraps where a signed sum would overflow.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negating modulo 2^32 keeps "-2147483648" exact: 2147483648 maps to itself, and the cast reads
  // it as the lowest std::int32_t.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::int16_t low_16_bits(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}
