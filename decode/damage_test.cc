#include "decode/damage.h"

#include <gtest/gtest.h>

#include <string>

TEST(DamageReport, OnlyLinesBetweenTwoDataLinesAreDamage) {
  // 'D' data, 'F' a foreign line, 'E' an empty line, 'C' a cut line, in the
  // order of a section file; each is the line of its position.
  struct Case {
    std::string lines;
    std::int64_t count, first;
  };
  const Case cases[] = {
      {"FFDDDFF", 0, 0},                   // mail before and after the data
      {"DDFDD", 1, 3},                     // a data line that gained a character
      {"FDFFDFD", 3, 3}, {"DFDFF", 1, 2},  // the foreign lines after the last data line are mail
      {"DFECFD", 0, 0},                    // a second part of the series, saved in the same file
      {"DFCD", 0, 0},    {"DFEDFD", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    DamageReport damage;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const auto line = static_cast<std::int64_t>(i + 1);
      if (c.lines[i] == 'D') {
        damage.data();
      } else {
        damage.skipped(1, line, {}, c.lines[i] != 'F');
      }
    }
    damage.end_of_section();
    EXPECT_EQ(damage.damaged().count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(damage.damaged().first, c.first);
    }
    EXPECT_EQ(damage.any(), c.count > 0);
  }
}

TEST(DamageReport, DoubtfulLinesAreSaidWhereverTheyStand) {
  // Before the data and after the last data line, a line that may have been
  // data is said; between data lines it is damage, and said as such.
  DamageReport damage;
  damage.skipped(1, 1, {1, 1});
  damage.data();
  damage.skipped(2, 3, {1, 4});
  damage.data();
  damage.skipped(1, 6, {1, 6});
  damage.end_of_section();
  EXPECT_EQ(damage.doubtful().count, 2);
  EXPECT_EQ(damage.doubtful().first, 1);
  EXPECT_EQ(damage.damaged().count, 2);
  EXPECT_EQ(damage.damaged().first, 3);
}
