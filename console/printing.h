#ifndef CONSOLE_PRINTING_H_
#define CONSOLE_PRINTING_H_

#include <string>
#include <string_view>

#include "console/console.h"

// Writes "\r\n" `count` times; the screens scroll the previous contents away
// with it.
void print_blank_lines(int count);

// Writes the concatenation of `parts` to standard output in one piece, as a
// formatted message would be written ("Error opening input file ", name,
// "\r\n").
template <typename... Parts>
void print(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  write_text(text);
}

#endif  // CONSOLE_PRINTING_H_
