#ifndef CODEC_BASE64_NIBBLES_H_
#define CODEC_BASE64_NIBBLES_H_

// The tables of the vector steps' base64 decoding (codec/cells_x86.cc,
// codec/cells_neon.cc), worked out from the alphabet when compiling.

#include <array>
#include <cstddef>

#include "codec/line_format.h"

// Base64's alphabet to its values with 16-byte lookups (pshufb on x86,
// tbl on ARM), one by each nibble of a character.
//
// A character is in the alphabet exactly when its low nibble is one of
// those its high nibble takes ("+" and "/" take B and F under 2, the digits
// 0 to 9 under 3, ...). The high nibbles that take the same low nibbles
// form a class of their own bit; `high` gives each high nibble its class's
// bit, and `low` gives each low nibble the bits of the classes that refuse
// it: a character is outside the alphabet exactly when the two share a bit.
// A byte from 0x80 up has a high nibble that takes none.
struct NibbleClasses {
  std::array<char, 16> high{};
  std::array<char, 16> low{};
};

inline constexpr NibbleClasses kBase64Nibbles = [] {
  std::array<unsigned, 16> taken{};
  for (const char c : kBase64Alphabet) {
    const auto code = static_cast<unsigned char>(c);
    taken[code >> 4] |= 1u << (code & 15);
  }
  std::array<unsigned, 8> classes{};
  std::size_t class_count = 0;
  NibbleClasses tables;
  for (std::size_t high = 0; high < 16; ++high) {
    std::size_t i = 0;
    while (i < class_count && classes[i] != taken[high]) ++i;
    if (i == class_count) classes.at(class_count++) = taken[high];  // at most 8 classes
    tables.high[high] = static_cast<char>(1u << i);
  }
  for (std::size_t low = 0; low < 16; ++low) {
    unsigned refused = 0;
    for (std::size_t i = 0; i < class_count; ++i) {
      if ((classes[i] >> low & 1) == 0) refused |= 1u << i;
    }
    tables.low[low] = static_cast<char>(refused);
  }
  return tables;
}();

// The two tables apart, as objects of their own: a template may take a
// reference to a whole object as its argument in every compiler, to a
// member of one not yet in all.
inline constexpr std::array<char, 16> kBase64HighNibbles = kBase64Nibbles.high;
inline constexpr std::array<char, 16> kBase64LowNibbles = kBase64Nibbles.low;

// What to add to a character of base64's alphabet to make its value: the
// same for every character of one high nibble ("A" to "O" and "P" to "Z"
// subtract 65) except "/", which takes the entry below its high nibble's,
// that of 1, which no character of the alphabet has.
constexpr std::size_t base64_shift_index(char c) {
  return (static_cast<unsigned char>(c) >> 4) - (c == '/' ? 1 : 0);
}

inline constexpr std::array<char, 16> kBase64Shifts = [] {
  std::array<char, 16> shifts{};
  for (std::size_t value = 0; value < 64; ++value) {
    const char c = kBase64Alphabet[value];
    shifts[base64_shift_index(c)] = static_cast<char>(value - static_cast<unsigned char>(c));
  }
  return shifts;
}();

constexpr bool every_base64_character_shifts_to_its_value() {
  for (std::size_t value = 0; value < 64; ++value) {
    const char c = kBase64Alphabet[value];
    const auto shifted = static_cast<unsigned char>(static_cast<unsigned char>(c) +
                                                    kBase64Shifts[base64_shift_index(c)]);
    if (shifted != value) return false;
  }
  return true;
}
static_assert(every_base64_character_shifts_to_its_value());

#endif  // CODEC_BASE64_NIBBLES_H_
