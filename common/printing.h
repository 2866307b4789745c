#ifndef COMMON_PRINTING_H_
#define COMMON_PRINTING_H_

#include <string>
#include <string_view>

#include "console/console.h"

// Writes "\r\n" `count` times; the screens scroll the previous contents away
// with it.
void print_blank_lines(int count);

// Whether `c` is a control byte: below 0x20, or 0x7F.
constexpr bool is_control_byte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// `name` as every message shows it: each control byte written as \xHH, so
// that no name, typed or read from the data, makes the terminal act on it:
// "a<ESC>[2K" shows as "a\x1B[2K".
std::string shown(std::string_view name);

// Writes the concatenation of `parts` to standard output in one piece, as a
// formatted message would be written ("Error opening input file ", name,
// "\r\n").
template <typename... Parts>
void print(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  write_text(text);
}

#endif  // COMMON_PRINTING_H_
