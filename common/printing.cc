/*
 * Assembles each text whole before it is written or returned; escaping goes byte by byte, so bytes
 * from 0x80 up pass unchanged.
 */
#include "common/printing.h"

void print_blank_lines(int count) {
  std::string text;
  // A count of zero or less leaves the text empty.
  for (int i = 0; i < count; ++i) text += "\r\n";
  write_text(text);
}

std::string shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(name.size());
  for (const char c : name) {
    if (is_control_byte(c)) {
      const auto byte = static_cast<unsigned char>(c);
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}
