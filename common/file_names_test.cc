#include "common/file_names.h"

#include <gtest/gtest.h>

TEST(CutExtension, CutsAfterTheFirstDotOfTheWholeName) {
  struct Case {
    std::string name, cut;
  };
  const Case cases[] = {
      {"FILE.EXE", "FILE."},      {"FILE", "FILE."},          {"A.B.C", "A."},
      {"..\\X.EXE", "."},         {"dir.d/file.zip", "dir."}, {"", "."},
      {"trailing.", "trailing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    cut_extension(name);
    EXPECT_EQ(name, c.cut);
  }
}

TEST(SectionName, AppendsTheNumberInDecimalWithAsManyDigitsAsNeeded) {
  EXPECT_EQ(section_name("MYFILE.uue", 1), "MYFILE.1");
  EXPECT_EQ(section_name("MYFILE.1", 2), "MYFILE.2");
  EXPECT_EQ(section_name("MYFILE2", 12), "MYFILE2.12");
  EXPECT_EQ(section_name("big.zip", 23456), "big.23456");
  EXPECT_EQ(section_name("big", 100000), "big.100000");
}
