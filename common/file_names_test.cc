#include "common/file_names.h"

#include <gtest/gtest.h>

TEST(CutExtension, CutsAfterTheFirstDotOfTheFilesOwnName) {
  // Cut by the separators of POSIX ("/") and of Windows ("\\/:"); a "\"
  // or ":" is part of a file's own name on POSIX.
  struct Case {
    std::string name, posix, windows;
  };
  const Case cases[] = {
      {"FILE.EXE", "FILE.", "FILE."},
      {"FILE", "FILE.", "FILE."},
      {"A.B.C", "A.", "A."},
      {"report.v1.pdf", "report.", "report."},
      {"", ".", "."},
      {"trailing.", "trailing.", "trailing."},
      {".profile", ".", "."},
      {"dir.d/file.zip", "dir.d/file.", "dir.d/file."},
      {"v1.2/file", "v1.2/file.", "v1.2/file."},
      {"../t.bin", "../t.", "../t."},
      {"../mail/big", "../mail/big.", "../mail/big."},
      {"./.profile", "./.", "./."},
      {"a.b/c.d/e.f.g", "a.b/c.d/e.", "a.b/c.d/e."},
      {"..\\X.EXE", ".", "..\\X."},
      {"C:\\DATA.1\\X.EXE", "C:\\DATA.", "C:\\DATA.1\\X."},
      {"C:big.zip", "C:big.", "C:big."},
      {"d.1:x", "d.", "d.1:x."},
      {"v1.2\\sub/file", "v1.2\\sub/file.", "v1.2\\sub/file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string posix = c.name, windows = c.name, here = c.name;
    cut_extension(posix, "/");
    cut_extension(windows, "\\/:");
    cut_extension(here);
    EXPECT_EQ(posix, c.posix);
    EXPECT_EQ(windows, c.windows);
    // The program cuts by the rules of the system it runs on.
    EXPECT_EQ(here, system_name_rules().separators == "/" ? c.posix : c.windows);
  }
}

TEST(SectionName, AppendsTheNumberInDecimalWithAsManyDigitsAsNeeded) {
  EXPECT_EQ(section_name("MYFILE.uue", 1), "MYFILE.1");
  EXPECT_EQ(section_name("MYFILE.1", 2), "MYFILE.2");
  EXPECT_EQ(section_name("MYFILE2", 12), "MYFILE2.12");
  EXPECT_EQ(section_name("big.zip", 23456), "big.23456");
  EXPECT_EQ(section_name("big", 100000), "big.100000");
  // A section stays in the folder of the name it comes from.
  EXPECT_EQ(section_name("../mail/big", 1), "../mail/big.1");
  EXPECT_EQ(section_name("v1.2/file.1", 2), "v1.2/file.2");
}
