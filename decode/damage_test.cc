#include "decode/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/line_format.h"

TEST(CouldBeEncoded, AlphabetAndLengthOfLinesDecodedWithoutMerging) {
  struct Case {
    std::string line;
    bool encoded;
  };
  const std::string full = "M" + std::string(60, 'A');
  const Case cases[] = {
      {full + "\n", true},
      {"#86)C\n", true},
      {"`\n", true},       // the terminator
      {"#8 6)\n", true},   // spaces from another encoder
      {"#86)\n", true},    // a trailing blank stripped
      {"!", true},         // cut short at the end of a file
      {"#86)CZ\n", true},  // one check character
      {full + "Z\n", true},
      {"#86)CZZ\n", false},  // two characters too many
      {"\n", false},         // an empty line
      {"From: someone@example.org\n", false},
      {std::string(kCutLine) + "\n", false},  // in the alphabet, but far too long
      {"#86)c\n", false},                     // "c" is no character of the form
      {"#86)\x7f\n", false},
      {"#86)\tC\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(could_be_encoded(c.line), c.encoded);
  }
}

TEST(DamageReport, OnlyLinesBetweenTwoDataLinesAreDamage) {
  // 'D' a data line, 'F' a foreign line, 'E' an empty line, 'C' a cut line,
  // in the order of a section file; each is the line of its position.
  struct Case {
    std::string lines;
    std::int64_t count, first;
  };
  const Case cases[] = {
      {"FFDDDFF", 0, 0},                   // mail before and after the data
      {"DDFDD", 1, 3},                     // a data line that gained a trailing blank
      {"FDFFDFD", 3, 3}, {"DFDFF", 1, 2},  // the foreign lines after the last data line are mail
      {"DFECFD", 0, 0},                    // a second part of the series, saved in the same file
      {"DFCD", 0, 0},    {"DFEDFD", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    DamageReport damaged;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const auto line = static_cast<std::int64_t>(i + 1);
      switch (c.lines[i]) {
        case 'D':
          damaged.data_line();
          break;
        case 'F':
          damaged.skipped_line("M86)C \n", line);
          break;
        case 'E':
          damaged.skipped_line("\n", line);
          break;
        case 'C':
          damaged.skipped_line(std::string(kCutLine) + "\n", line);
          break;
      }
    }
    EXPECT_EQ(damaged.damaged().count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(damaged.damaged().first, c.first);
    }
  }
}
