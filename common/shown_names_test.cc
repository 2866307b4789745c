#include "common/shown_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
      {"the neighbours of the bidirectional controls",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xC2\xA0",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xC2\xA0", false},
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
