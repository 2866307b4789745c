#include "io/output_file.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

TEST(OpenOutput, ANameWithANulByteOpensNothing) {
  TempDir dir;
  write_file("a.bin", "keep");
  for (const std::string& name : {"a.bin\0zz"s, "a.bin\0"s, "\0a.bin"s}) {
    SCOPED_TRACE(name);
    SystemFile file = kNoFile;
    for (const bool regular_only : {false, true}) {
      EXPECT_EQ(open_output(name, OutputRules{{}, regular_only}, file), OutputOpen::kCannotOpen);
    }
    EXPECT_EQ(file, kNoFile);
  }
  EXPECT_EQ(read_file("a.bin"), "keep");
  SystemFile file = kNoFile;
  EXPECT_EQ(open_output("o\0.x"s, OutputRules{}, file), OutputOpen::kCannotOpen);
  EXPECT_FALSE(file_exists("o"));
}

// What stands at the name, against the two kinds of names: only a regular
// file of its own is written through for a name the program did not take
// from the user, and a refused file keeps its bytes.
TEST(OpenOutput, WhatStandsAtTheName) {
  enum class Standing { kNothing, kRegularFile, kLink, kHardLink, kFifo, kTheInput };
  struct Case {
    const char* what;
    Standing standing;
    bool regular_only;
    OutputOpen expected;
  };
  const Case cases[] = {
      {"nothing", Standing::kNothing, true, OutputOpen::kOpened},
      {"a regular file", Standing::kRegularFile, true, OutputOpen::kOpened},
      {"a regular file, typed", Standing::kRegularFile, false, OutputOpen::kOpened},
      {"a link", Standing::kLink, true, OutputOpen::kNotRegular},
      {"a link, typed", Standing::kLink, false, OutputOpen::kOpened},
      {"a hard link", Standing::kHardLink, true, OutputOpen::kNotRegular},
      {"a hard link, typed", Standing::kHardLink, false, OutputOpen::kOpened},
      {"a FIFO", Standing::kFifo, true, OutputOpen::kNotRegular},
      {"the input", Standing::kTheInput, false, OutputOpen::kIsAnInput},
      {"the input, from the data", Standing::kTheInput, true, OutputOpen::kIsAnInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file("elsewhere.bin", "elsewhere");
    bool made = true;
    switch (c.standing) {
      case Standing::kNothing:
        break;
      case Standing::kRegularFile:
      case Standing::kTheInput:
        write_file("out.bin", "old bytes");
        break;
      case Standing::kLink:
        made = make_link("elsewhere.bin", "out.bin");
        break;
      case Standing::kHardLink:
        made = make_hard_link("elsewhere.bin", "out.bin");
        break;
      case Standing::kFifo:
        made = make_fifo("out.bin");
        break;
    }
    if (!made) {
      std::cout << "skipped: no such file can be made here\n";
      continue;
    }
    FileIdentity input;
    const bool input_known = identity_of("out.bin", input);
    OutputRules rules;
    rules.regular_only = c.regular_only;
    if (c.standing == Standing::kTheInput) {
      ASSERT_TRUE(input_known);
      rules.is_input = [input](const FileIdentity& existing) { return existing == input; };
    }
    SystemFile file = kNoFile;
    EXPECT_EQ(open_output("out.bin", rules, file), c.expected);
    if (c.expected == OutputOpen::kOpened) {
      ASSERT_NE(file, kNoFile);
      EXPECT_TRUE(write_to(file, "new", 3));
      EXPECT_TRUE(close_file(file));
      EXPECT_EQ(read_file("out.bin"), "new");
    } else {
      EXPECT_EQ(file, kNoFile);
      EXPECT_EQ(read_file("elsewhere.bin"), "elsewhere");
      if (c.standing == Standing::kTheInput) {
        EXPECT_EQ(read_file("out.bin"), "old bytes");
      }
    }
  }
}
