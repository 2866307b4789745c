#include "common/shown_names.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Appends the byte as \xHH.
void append_escaped_byte(std::string& text, std::uint32_t byte) {
  text += "\\x";
  text += kHex[byte >> 4];
  text += kHex[byte & 0xF];
}

// The UTF-8 character at the front of `text`: its length, with its code in
// `code`; 0 when `text` does not begin with one (a lone byte, an overlong
// form, a surrogate, a value beyond U+10FFFF, or a character cut short).
std::size_t utf8_character(std::string_view text, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  std::uint32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  code = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// One character of a name: an ASCII byte, a UTF-8 character, or a byte
// that begins none (`raw`: a letter of an older code page, or no letter).
struct Character {
  std::size_t length;
  std::uint32_t code;  // the byte itself where raw
  bool raw;
};

Character character_at(std::string_view name, std::size_t at) {
  const auto byte = static_cast<unsigned char>(name[at]);
  std::uint32_t code = byte;
  const std::size_t length = byte < 0x80 ? 1 : utf8_character(name.substr(at), code);
  return length == 0 ? Character{1, byte, true} : Character{length, code, false};
}

// A control byte of ASCII, or a C1 or bidirectional control written as
// UTF-8.
bool is_control(const Character& c) {
  return !c.raw &&
         (c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code <= 0x9F) ||
          (c.code >= 0x202A && c.code <= 0x202E) || (c.code >= 0x2066 && c.code <= 0x2069));
}

}  // namespace

std::string shown(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const Character c = character_at(name, at);
    if (is_control(c) && c.code >= 0x80) {
      text += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(c.code >> shift) & 0xF];
    } else if (is_control(c) || (c.raw && c.code <= 0x9F)) {
      // Terminals take a raw byte 0x80 to 0x9F for a control too; from
      // 0xA0 up it is a letter of an older code page, shown as it is.
      append_escaped_byte(text, c.code);
    } else {
      text.append(name.substr(at, c.length));
    }
    at += c.length;
  }
  return text;
}

bool holds_control(std::string_view name) {
  for (std::size_t at = 0; at < name.size();) {
    const Character c = character_at(name, at);
    if (is_control(c)) return true;
    at += c.length;
  }
  return false;
}
