#include "io/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/file_faults.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

namespace {

// Writes `bytes` into the open output.
void put(OutputFile& output, const std::string& bytes) {
  ASSERT_TRUE(output.is_open());
  ASSERT_TRUE(write_to(output.file(), bytes.data(), bytes.size()));
}

}  // namespace

TEST(OutputFile, ANameWithANulByteOpensNothing) {
  TempDir dir;
  write_file("a.bin", "keep");
  for (const std::string& name : {"a.bin\0zz"s, "a.bin\0"s, "\0a.bin"s, "o\0.x"s}) {
    SCOPED_TRACE(name);
    for (const bool regular_only : {false, true}) {
      OutputFile output;
      EXPECT_EQ(output.open(name, OutputRules{{}, regular_only}), OutputOpen::kCannotOpen);
      EXPECT_FALSE(output.is_open());
    }
  }
  EXPECT_EQ(read_file("a.bin"), "keep");
  EXPECT_EQ(count_files(), 1);
}

// What stands at the name, against the two kinds of names: only a regular
// file of its own is replaced for a name the program did not take from the
// user, and a refused file keeps its bytes.
TEST(OutputFile, WhatStandsAtTheName) {
  enum class Standing { kNothing, kRegularFile, kLink, kHardLink, kFifo, kTheInput, kFolder };
  struct Case {
    const char* what;
    Standing standing;
    bool regular_only;
    OutputOpen expected;
    const char* elsewhere_after;  // what the file a link leads to holds after
  };
  const Case cases[] = {
      {"nothing", Standing::kNothing, true, OutputOpen::kOpened, "elsewhere"},
      {"a regular file", Standing::kRegularFile, true, OutputOpen::kOpened, "elsewhere"},
      {"a regular file, typed", Standing::kRegularFile, false, OutputOpen::kOpened, "elsewhere"},
      {"a link", Standing::kLink, true, OutputOpen::kNotRegular, "elsewhere"},
      // A typed link leads where it leads: the file there is replaced.
      {"a link, typed", Standing::kLink, false, OutputOpen::kOpened, "new"},
      {"a hard link", Standing::kHardLink, true, OutputOpen::kNotRegular, "elsewhere"},
      // Replaced, this name holds the new bytes and the other the old ones.
      {"a hard link, typed", Standing::kHardLink, false, OutputOpen::kOpened, "elsewhere"},
      {"a FIFO", Standing::kFifo, true, OutputOpen::kNotRegular, "elsewhere"},
      {"the input", Standing::kTheInput, false, OutputOpen::kIsAnInput, "elsewhere"},
      {"the input, from the data", Standing::kTheInput, true, OutputOpen::kIsAnInput, "elsewhere"},
      {"a folder", Standing::kFolder, true, OutputOpen::kCannotOpen, "elsewhere"},
      {"a folder, typed", Standing::kFolder, false, OutputOpen::kCannotOpen, "elsewhere"},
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
      case Standing::kFolder:
        std::filesystem::create_directory("out.bin");
        break;
    }
    if (!made) {
      std::cout << "skipped: no such file can be made here\n";
      continue;
    }
    const int files_before = count_files();
    FileIdentity input;
    const bool input_known = identity_of("out.bin", input);
    OutputRules rules;
    rules.regular_only = c.regular_only;
    if (c.standing == Standing::kTheInput) {
      ASSERT_TRUE(input_known);
      rules.is_input = [input](const FileIdentity& existing) { return existing == input; };
    }
    OutputFile output;
    ASSERT_EQ(output.open("out.bin", rules), c.expected);
    if (c.expected == OutputOpen::kOpened) {
      put(output, "new");
      EXPECT_TRUE(output.finish());
      EXPECT_FALSE(output.is_open());
      EXPECT_EQ(read_file("out.bin"), "new");
    } else {
      EXPECT_FALSE(output.is_open());
      if (c.standing == Standing::kTheInput) {
        EXPECT_EQ(read_file("out.bin"), "old bytes");
      }
      // The system says why a folder cannot be written.
      EXPECT_EQ(output.failure_reason().empty(), c.expected != OutputOpen::kCannotOpen);
    }
    EXPECT_EQ(read_file("elsewhere.bin"), c.elsewhere_after);
    // Nothing is left beside the output: no temporary file.
    EXPECT_EQ(count_files(), files_before + (c.standing == Standing::kNothing ? 1 : 0));
    if (c.standing == Standing::kLink && c.expected == OutputOpen::kOpened) {
      EXPECT_TRUE(std::filesystem::is_symlink("out.bin"));
    }
  }
}

// Until the output is finished, what stood at the name is untouched; a
// discarded or failed output leaves it as it was, and nothing of itself.
TEST(OutputFile, TheOldFileStaysUntilTheNewOneIsWhole) {
  TempDir dir;
  write_file("out.bin", "old precious");
  const OutputRules rules{{}, true};
  {
    OutputFile output;
    ASSERT_EQ(output.open("out.bin", rules), OutputOpen::kOpened);
    put(output, "half of the n");
    EXPECT_EQ(read_file("out.bin"), "old precious");
    EXPECT_EQ(count_files(), 2);  // the temporary file beside it
    output.discard();
    EXPECT_EQ(read_file("out.bin"), "old precious");
    EXPECT_EQ(count_files(), 1);
  }
  {
    OutputFile output;  // ended without finish(): the same as discard()
    ASSERT_EQ(output.open("out.bin", rules), OutputOpen::kOpened);
    put(output, "half");
  }
  EXPECT_EQ(read_file("out.bin"), "old precious");
  EXPECT_EQ(count_files(), 1);
  {
    // The replace itself refused, as a system may.
    OutputFile output;
    ASSERT_EQ(output.open("out.bin", rules), OutputOpen::kOpened);
    put(output, "whole new bytes");
    fail_replacing();
    EXPECT_FALSE(output.finish());
    clear_file_faults();
    EXPECT_NE(output.failure_reason(), "");
  }
  EXPECT_EQ(read_file("out.bin"), "old precious");
  EXPECT_EQ(count_files(), 1);
  OutputFile output;
  ASSERT_EQ(output.open("out.bin", rules), OutputOpen::kOpened);
  put(output, "whole new bytes");
  EXPECT_TRUE(output.finish());
  EXPECT_EQ(read_file("out.bin"), "whole new bytes");
  EXPECT_EQ(count_files(), 1);
}

// The rules hold at the moment of replacing too: what was put at the name
// while the output was written is left as it stands.
TEST(OutputFile, TheRulesAreAskedAgainBeforeReplacing) {
  enum class Planted { kLink, kHardLink, kTheInput };
  for (const Planted planted : {Planted::kLink, Planted::kHardLink, Planted::kTheInput}) {
    SCOPED_TRACE(static_cast<int>(planted));
    TempDir dir;
    write_file("elsewhere.bin", "elsewhere");
    write_file("input.bin", "the input");
    FileIdentity input;
    ASSERT_TRUE(identity_of("input.bin", input));
    const OutputRules rules{[input](const FileIdentity& existing) { return existing == input; },
                            true};
    OutputFile output;
    ASSERT_EQ(output.open("out.bin", rules), OutputOpen::kOpened);
    put(output, "new");
    const bool made = planted == Planted::kLink       ? make_link("elsewhere.bin", "out.bin")
                      : planted == Planted::kHardLink ? make_hard_link("elsewhere.bin", "out.bin")
                                                      : make_hard_link("input.bin", "out.bin");
    if (!made) {
      std::cout << "skipped: no such file can be made here\n";
      continue;
    }
    EXPECT_FALSE(output.finish());
    EXPECT_NE(output.failure_reason(), "");
    EXPECT_EQ(read_file("out.bin"), planted == Planted::kTheInput ? "the input" : "elsewhere");
    EXPECT_EQ(read_file("elsewhere.bin"), "elsewhere");
    EXPECT_EQ(count_files(), 3);
  }
}

// Whoever runs the program: root, whom the system lets write it, too.
TEST(OutputFile, AReadOnlyFileIsNotWrittenOver) {
  TempDir dir;
  write_file("out.bin", "keep");
  std::filesystem::permissions("out.bin", std::filesystem::perms::owner_read);
  for (const bool regular_only : {false, true}) {
    OutputFile output;
    EXPECT_EQ(output.open("out.bin", OutputRules{{}, regular_only}), OutputOpen::kCannotOpen);
    EXPECT_NE(output.failure_reason(), "");
  }
  std::filesystem::permissions("out.bin", std::filesystem::perms::owner_all);
  EXPECT_EQ(read_file("out.bin"), "keep");
  EXPECT_EQ(count_files(), 1);
}

TEST(OutputFile, TheNewFileKeepsThePermissionsOfTheOld) {
  TempDir dir;
  namespace fs = std::filesystem;
  write_file("private.key", "old");
  fs::permissions("private.key", fs::perms::owner_read | fs::perms::owner_write);
  const fs::perms before = fs::status("private.key").permissions();
  OutputFile output;
  ASSERT_EQ(output.open("private.key", OutputRules{{}, true}), OutputOpen::kOpened);
  put(output, "new");
  ASSERT_TRUE(output.finish());
  EXPECT_EQ(read_file("private.key"), "new");
  EXPECT_EQ(fs::status("private.key").permissions(), before);
}

TEST(OutputFile, ATypedDeviceIsWrittenStraightInto) {
  TempDir dir;
  std::string device;
  if (!device_name(device)) GTEST_SKIP() << "no device that takes every write here";
  OutputFile output;
  ASSERT_EQ(output.open(device, OutputRules{}), OutputOpen::kOpened);
  put(output, "gone");
  EXPECT_TRUE(output.finish());
  EXPECT_EQ(count_files(), 0);  // no temporary file beside it, nor left behind
  // A name from the data never leads to a device.
  EXPECT_EQ(output.open(device, OutputRules{{}, true}), OutputOpen::kNotRegular);
}

TEST(OutputFile, ALongNameGetsATemporaryNameTheSystemTakesIfItTakesTheName) {
  // 250 characters: the output's own name with a mark added would pass the
  // common limit of 255. One of 300 passes it: refused before anything is
  // written, with the system's reason.
  TempDir dir;
  const std::string name(250, 'n');
  write_file(name, "old");
  if (read_file(name) != "old") GTEST_SKIP() << "no such long names here";
  OutputFile output;
  ASSERT_EQ(output.open(name, OutputRules{{}, true}), OutputOpen::kOpened);
  put(output, "new");
  EXPECT_TRUE(output.finish());
  EXPECT_EQ(read_file(name), "new");
  EXPECT_EQ(count_files(), 1);
  // Characters of two bytes, the last cut where the mark begins.
  const std::string two_bytes = "\xC3\xA9";
  std::string long_name;
  for (int i = 0; i < 150; ++i) long_name += two_bytes;
  EXPECT_EQ(output.open(long_name, OutputRules{{}, true}), OutputOpen::kCannotOpen);
  EXPECT_NE(output.failure_reason(), "");
  EXPECT_EQ(output.open(std::string(300, 'n'), OutputRules{{}, true}), OutputOpen::kCannotOpen);
  EXPECT_NE(output.failure_reason(), "");
  EXPECT_EQ(count_files(), 1);
}

// A target another program holds open: without sharing, it cannot be
// written over, and the system says why; shared for writing but not for
// renaming, the new file is written whole but cannot take its place, and
// says so.
TEST(OutputFile, ATargetHeldOpenByAnotherProgram) {
  TempDir dir;
  write_file("out.bin", "old");
  if (!hold_open("out.bin", false)) GTEST_SKIP() << "no file held open against others here";
  OutputFile output;
  EXPECT_EQ(output.open("out.bin", OutputRules{}), OutputOpen::kCannotOpen);
  EXPECT_NE(output.failure_reason(), "");
  ASSERT_TRUE(hold_open("out.bin", true));
  ASSERT_EQ(output.open("out.bin", OutputRules{}), OutputOpen::kOpened);
  put(output, "new");
  EXPECT_FALSE(output.finish());
  EXPECT_TRUE(output.not_put_in_place());
  EXPECT_NE(output.failure_reason(), "");
  release_held();
  EXPECT_EQ(read_file("out.bin"), "old");
  EXPECT_EQ(count_files(), 1);
}
