#ifndef COMMON_NUMBERS_H_
#define COMMON_NUMBERS_H_

#include <cstdint>
#include <string_view>

// Reads a decimal number the way the command line and the options menu take
// it: leading white space (0x09 to 0x0D and space) is skipped, then one "+"
// or "-" directly before the digits is allowed, digits are read up to the
// first other byte. No digits give 0; overflow wraps modulo 2^32.
std::int32_t read_number(std::string_view text);

// The low 16 bits of `value` read as signed, as a 16-bit setting takes it:
// 65548 gives 12.
std::int16_t low_16_bits(std::int32_t value);

#endif  // COMMON_NUMBERS_H_
