#include "common/shown_names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/file_system.h"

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

// The characters that are invisible, or change how the text around them
// is shown, rather than being shown themselves: Unicode's format
// characters (category Cf: the bidirectional controls, U+200B zero width
// space, U+FEFF, U+00AD soft hyphen, ...), the line and paragraph
// separators (Zl, Zp) and the default-ignorable code points (U+3164 Hangul
// filler, the variation selectors, the tags, ...), which a terminal shows
// as nothing. "a<U+200B>.txt" would read as "a.txt". Ranges of code points,
// in order.
struct Range {
  std::uint32_t first, last;
};
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool is_invisible(std::uint32_t code) {
  const Range* after =
      std::upper_bound(std::begin(kInvisible), std::end(kInvisible), code,
                       [](std::uint32_t c, const Range& range) { return c < range.first; });
  return after != std::begin(kInvisible) && code <= (after - 1)->last;
}

// A control byte of ASCII, or written as UTF-8 a C1 control or one of the
// invisible characters above.
bool is_control(const Character& c) {
  return !c.raw && (c.code < 0x20 || c.code == 0x7F || (c.code >= 0x80 && c.code <= 0x9F) ||
                    (c.code >= 0xAD && is_invisible(c.code)));
}

}  // namespace

std::string shown(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const Character c = character_at(name, at);
    if (is_control(c) && c.code >= 0x80) {
      // \uHHHH, or beyond U+FFFF \UHHHHHHHH.
      const bool wide = c.code > 0xFFFF;
      text += wide ? "\\U" : "\\u";
      for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4)
        text += kHex[(c.code >> shift) & 0xF];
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

bool refused_from_begin_line(std::string_view name) {
  if (holds_control(name)) return true;
  // The name announced must be the name on disk: where the system drops a
  // name's trailing dots and blanks, "x.bin." would be announced and
  // "x.bin" written, over whatever stands there.
  return system_name_rules().drops_trailing_dots_and_blanks && !name.empty() &&
         (name.back() == '.' || name.back() == ' ');
}
