#include "common/shown_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

using namespace std::string_literals;

// Each name as the screen shows it, and whether a begin line may carry it.
TEST(ShownNames, EachCharacterAsTheScreenShowsIt) {
  struct Case {
    std::string what, name, shown;
    bool control;
  };
  const Case cases[] = {
      {"plain", "notes.txt", "notes.txt", false},
      {"UTF-8 letters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", false},
      {"letters of an older code page", "caf\xE9 \xA0\xFF", "caf\xE9 \xA0\xFF", false},
      {"ESC, BEL, NUL, DEL", "a\x1B[2K\x07\0\x7F"s, "a\\x1B[2K\\x07\\x00\\x7F", true},
      {"a raw byte 0x80 to 0x9F, a letter in PC code pages",
       "x\x9B"
       "2J\x80\x84",
       "x\\x9B2J\\x80\\x84", false},
      {"C1 CSI as UTF-8",
       "x\xC2\x9B"
       "2Jy",
       "x\\u009B2Jy", true},
      {"C1 NEL and the first and last of C1",
       "a\xC2\x85"
       "b\xC2\x80\xC2\x9F",
       "a\\u0085b\\u0080\\u009F", true},
      {"right-to-left override", "invoice\xE2\x80\xAEtxt.exe", "invoice\\u202Etxt.exe", true},
      {"embeddings and overrides", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
       "\\u202A\\u202B\\u202C\\u202D", true},
      {"isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
       "\\u2066\\u2067\\u2068\\u2069", true},
      {"the neighbours of the bidirectional controls", "\xE2\x80\xAF\xE2\x81\xB0\xC2\xA0",
       "\xE2\x80\xAF\xE2\x81\xB0\xC2\xA0", false},
      {"a character cut short at the end", "a\xE2\x80", "a\xE2\\x80", false},
      {"an overlong CSI is no UTF-8", "a\xC1\x9B", "a\xC1\\x9B", false},
      {"a surrogate is no UTF-8", "a\xED\xA0\x80", "a\xED\xA0\\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(c.name), c.shown);
    EXPECT_EQ(holds_control(c.name), c.control);
  }
}

namespace {

// `code` written as UTF-8.
std::string utf8(std::uint32_t code) {
  char bytes[4];
  std::size_t length = 0;
  if (code < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    bytes[length++] = static_cast<char>(0xE0 | (code >> 12));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xF0 | (code >> 18));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  bytes[length++] = static_cast<char>(0x80 | (code & 0x3F));
  return std::string(bytes, length);
}

}  // namespace

// Characters that a terminal shows as nothing, or that change how the text
// around them is shown: "a<U+200B>.txt" must not read as "a.txt". Each is
// shown escaped and refused from a begin line, as the control bytes are; the
// characters beside them are letters and signs, shown as they are.
TEST(ShownNames, InvisibleCharactersAreShownEscaped) {
  struct Case {
    std::uint32_t code;
    const char* shown;  // nullptr: as it is
  };
  const Case cases[] = {
      {0x200B, "\\u200B"},       // zero width space
      {0xFEFF, "\\uFEFF"},       // zero width no-break space, a byte order mark
      {0x00AD, "\\u00AD"},       // soft hyphen
      {0x200E, "\\u200E"},       // left-to-right mark
      {0x200F, "\\u200F"},       // right-to-left mark
      {0x061C, "\\u061C"},       // Arabic letter mark
      {0x2028, "\\u2028"},       // line separator (Zl)
      {0x2029, "\\u2029"},       // paragraph separator (Zp)
      {0x3164, "\\u3164"},       // Hangul filler, a letter that shows as nothing
      {0x115F, "\\u115F"},       // Hangul choseong filler
      {0xFFA0, "\\uFFA0"},       // halfwidth Hangul filler
      {0x034F, "\\u034F"},       // combining grapheme joiner
      {0x180E, "\\u180E"},       // Mongolian vowel separator
      {0x2060, "\\u2060"},       // word joiner
      {0x2065, "\\u2065"},       // unassigned, but kept invisible
      {0x206F, "\\u206F"},       // nominal digit shapes
      {0xFE0F, "\\uFE0F"},       // variation selector 16
      {0xFFF9, "\\uFFF9"},       // interlinear annotation anchor
      {0x0600, "\\u0600"},       // Arabic number sign (Cf)
      {0x1D173, "\\U0001D173"},  // musical symbol begin beam
      {0xE0001, "\\U000E0001"},  // language tag
      {0xE0FFF, "\\U000E0FFF"},  // the last default-ignorable code point
      {0x00AC, nullptr},         // not sign
      {0x00AE, nullptr},         // registered sign
      {0x200A, nullptr},         // hair space: a space, shown as one
      {0x2027, nullptr},         // hyphenation point
      {0x202F, nullptr},         // narrow no-break space
      {0x2070, nullptr},         // superscript zero
      {0x3163, nullptr},         // Hangul letter i
      {0x3165, nullptr},         // Hangul letter ssangnieun
      {0xFE10, nullptr},         // presentation form for vertical comma
      {0xFFFC, nullptr},         // object replacement character
      {0x1D172, nullptr},        // musical symbol flag-5 down
      {0xE1000, nullptr},        // past the default-ignorable code points
  };
  for (const Case& c : cases) {
    std::string name = "a";
    name.append(utf8(c.code)).append(".txt");
    SCOPED_TRACE(c.code);
    const bool invisible = c.shown != nullptr;
    std::string escaped = "a";
    if (invisible) escaped.append(c.shown).append(".txt");
    EXPECT_EQ(shown(name), invisible ? escaped : name);
    EXPECT_EQ(holds_control(name), invisible);
    EXPECT_EQ(refused_from_begin_line(name), invisible);
  }
}

// The name announced is the name on disk: where the system drops a name's
// trailing dots and blanks, a begin line's name ending in them is refused.
TEST(ShownNames, ABeginLineNameTheSystemWouldStoreOtherwise) {
  const bool drops = system_name_rules().drops_trailing_dots_and_blanks;
  struct Case {
    const char* name;
    bool refused_where_dropped;
  };
  const Case cases[] = {
      {"x.bin", false},    {"x.bin.", true},   {"x.bin ", true}, {"x.bin. . ", true},
      {".profile", false}, {"a b.txt", false}, {"...", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refused_from_begin_line(c.name), drops && c.refused_where_dropped);
    EXPECT_EQ(shown(c.name), c.name);
  }
}
