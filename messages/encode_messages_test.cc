#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>

#include "codec/line_format.h"
#include "common/settings.h"
#include "common/shown_names.h"
#include "messages/actions.h"
#include "platform/file_faults.h"
#include "platform/file_system.h"
#include "tests/support/encoded_text.h"
#include "tests/support/scripted_console.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/system_reasons.h"
#include "tests/support/temp_dir.h"

namespace {

class EncodeWords : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = start_batch_test(); }

  // Encodes `input` with an empty output name, as the batch driver does,
  // as a run of its own would: no file of the run's earlier encodings to
  // keep (the exit status still counts them all).
  EncodeOutcome encode(const std::string& input) {
    output_name_.clear();
    run_.files() = RunFiles();
    return encode_and_report(settings_, input, output_name_, run_);
  }

  void split(std::int32_t budget) {
    settings_.split_large_files = true;
    settings_.max_output_size = budget;
  }

  TempDir dir_;
  Settings settings_;
  std::string output_name_;
  RunRecord run_;
};

}  // namespace

TEST_F(EncodeWords, ThreeBytesMakeTheWholeSmallestEncoding) {
  write_file("ABC.TXT", "abc");
  EXPECT_EQ(encode("ABC.TXT"), EncodeOutcome::kEncoded);
  EXPECT_EQ(output_name_, "ABC.uue");
  EXPECT_EQ(read_file("ABC.uue"),
            "\r\n" + kCut + "begin 644 ABC.TXT\r\n#86)C\r\n`\r\nend\r\n" + kCut);
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file ABC.TXT for encoding...\r\n"
            "    Writing uuencoded file ABC.uue...\r\n");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(EncodeWords, BudgetBelowOneLineGivesOneLinePerSection) {
  write_file("d.bin", pattern(100));  // 45 + 45 + 10 bytes
  split(10);
  EXPECT_EQ(encode("d.bin"), EncodeOutcome::kEncoded);
  const std::string data = pattern(100);
  EXPECT_EQ(read_file("d.1"),
            "\r\n" + kCut + "begin 644 d.bin\r\n" + encoded_line(data.substr(0, 45), 45) + kCut);
  EXPECT_EQ(read_file("d.2"), "\r\n" + kCut + encoded_line(data.substr(45, 45), 45) + kCut);
  // A section's first line takes zero pad bytes.
  EXPECT_EQ(read_file("d.3"),
            "\r\n" + kCut + encoded_line(data.substr(90, 10) + std::string(2, '\0'), 10) + kCut);
  EXPECT_EQ(read_file("d.4"), kEndingOnly);
  EXPECT_FALSE(file_exists("d.5"));
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file d.bin for encoding...\r\n"
            "    Writing uuencoded file d.1...\r\n    Writing uuencoded file d.2...\r\n"
            "    Writing uuencoded file d.3...\r\n    Writing uuencoded file d.4...\r\n");
}

TEST_F(EncodeWords, MissingInputOrDirectoryIsReportedWithoutAKeyWait) {
  std::filesystem::create_directory("sub");
  for (const std::string name : {"missing.bin", "sub", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(encode(name), EncodeOutcome::kInputUnopened);
    // The system's reason below the message: "No such file or directory",
    // "Is a directory".
    const std::string reason = reason_reading(name);
    ASSERT_NE(reason, "");
    EXPECT_EQ(take_console_output(), "\r\nOpening input file " + name +
                                         " for encoding...\r\nError opening input file " + name +
                                         "\r\n    " + reason + "\r\n");
    EXPECT_EQ(take_key_waits(), 0);
  }
  EXPECT_FALSE(file_exists("missing.uue"));
  EXPECT_FALSE(file_exists("sub.uue"));
}

TEST_F(EncodeWords, UnopenableOutputWaitsForAKeyAndKeepsEarlierSections) {
  write_file("x.bin", "abc");
  output_name_ = "no/such/dir/x.uue";
  EXPECT_EQ(encode_and_report(settings_, "x.bin", output_name_, run_),
            EncodeOutcome::kSectionUnopened);
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file x.bin for encoding...\r\n"
            "    Writing uuencoded file no/such/dir/x.uue...\r\n"
            "Error opening output file no/such/dir/x.uue\r\n    " +
                reason_opening("no/such/dir/x.uue") + "\r\nPress any key to continue...");
  EXPECT_EQ(take_key_waits(), 1);

  // Section 2 cannot be made: section 1 stays as written, and the sections
  // missing are named below the key wait.
  write_file("y.bin", pattern(200));
  std::filesystem::create_directory("y.2");
  split(10);
  EXPECT_EQ(encode("y.bin"), EncodeOutcome::kSectionUnopened);
  EXPECT_TRUE(file_exists("y.1"));
  EXPECT_FALSE(file_exists("y.3"));
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file y.bin for encoding...\r\n"
            "    Writing uuencoded file y.1...\r\n"
            "    Writing uuencoded file y.2...\r\n"
            "Error opening output file y.2\r\n    " +
                reason_opening("y.2") +
                "\r\nPress any key to continue...\r\n"
                "    Sections from y.2 on were not written: the encoding is incomplete.\r\n");
  EXPECT_EQ(take_key_waits(), 1);
  EXPECT_EQ(run_.exit_status(), 2);
}

TEST_F(EncodeWords, NeverOverwritesItsOwnInput) {
  struct Case {
    std::string input;
    bool split;
    std::string refused;
  };
  const Case cases[] = {{"x.uue", false, "x.uue"}, {"notes.1", true, "notes.1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string data = pattern(500);
    write_file(c.input, data);
    settings_.split_large_files = c.split;
    EXPECT_EQ(encode(c.input), EncodeOutcome::kSectionUnopened);
    EXPECT_EQ(read_file(c.input), data);
    const std::string said = take_console_output();
    EXPECT_NE(said.find("Error opening output file " + c.refused +
                        "\r\n    It is the input file, which writing would destroy.\r\n"
                        "Press any key to continue..."),
              std::string::npos)
        << said;
    EXPECT_EQ(take_key_waits(), 1);
  }
}

TEST_F(EncodeWords, WriteFailureIsReportedAndEndsTheEncoding) {
  // Several buffers long, so the failure is met by the background writer.
  write_file("w.bin", pattern(3000000));
  const std::string full_disk = full_disk_reason();
  ASSERT_NE(full_disk, "");
  struct Case {
    const char* what;
    bool split;
    std::string said;  // after the lines of the sections written
  };
  const Case cases[] = {
      {"one file", false,
       "    Writing uuencoded file w.uue...\r\n"
       "\a\aError writing to output file w.uue\r\n    " +
           full_disk + "\r\n"},
      // The sections before the one that failed are whole; the old
      // sections from it on are another encoding's.
      {"split", true,
       "    Writing uuencoded file w.3...\r\n"
       "\a\aError writing to output file w.3\r\n    " +
           full_disk +
           "\r\n"
           "    Sections from w.3 on were not written: the encoding is incomplete.\r\n"
           "    Older sections w.3 to w.9 (7 files) are left from an earlier encoding: they are no "
           "part of this one.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.split_large_files = c.split;
    settings_.max_output_size = 1500000;
    write_file("w.uue", "old w.uue");
    for (int n = 1; n <= 9; ++n) write_file("w." + std::to_string(n), "old");
    // Room for two sections of 1.5 MB, and part of the third.
    fail_writes_after(c.split ? 3500000 : 1000000);
    RunRecord run;
    output_name_.clear();
    EXPECT_EQ(encode_and_report(settings_, "w.bin", output_name_, run),
              EncodeOutcome::kWriteFailed);
    clear_file_faults();
    const std::string said = take_console_output();
    ASSERT_GE(said.size(), c.said.size());
    EXPECT_EQ(said.substr(said.size() - c.said.size()), c.said);
    EXPECT_EQ(take_key_waits(), 0);
    EXPECT_EQ(run.exit_status(), 2);
    EXPECT_EQ(read_file("w.uue"), "old w.uue");
    EXPECT_EQ(read_file("w.3"), "old");
    EXPECT_EQ(count_files(), 11);  // w.bin, w.uue, w.1 to w.9: no temporary file
  }
}

TEST_F(EncodeWords, AFullDeviceIsWrittenStraightIntoAndSaysWhy) {
  // A device the user named is written straight into, and its failure is
  // said as any other.
  std::string full;
  if (!full_disk_file(full)) GTEST_SKIP() << "no file that fails every write here";
  write_file("w.bin", pattern(3000000));
  const std::string full_disk = full_disk_reason();
  output_name_ = full;
  EXPECT_EQ(encode_and_report(settings_, "w.bin", output_name_, run_), EncodeOutcome::kWriteFailed);
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file w.bin for encoding...\r\n"
            "    Writing uuencoded file " +
                full +
                "...\r\n"
                "\a\aError writing to output file " +
                full + "\r\n    " + full_disk + "\r\n");
}

TEST_F(EncodeWords, NamesItMakesAreNeverWrittenThrough) {
  // "big.uue" and "big.3" were never typed by the user: a link, FIFO or
  // second name planted there must not send the encoding elsewhere, nor
  // hang it.
  write_file("big.zip", pattern(500));
  write_file("victim", "keep");
  struct Case {
    std::string planted;
    bool split;
    std::string kind;
  };
  const Case cases[] = {{"big.uue", false, "link"},     {"big.2", true, "link"},
                        {"big.uue", false, "dangling"}, {"big.1", true, "dangling"},
                        {"big.uue", false, "fifo"},     {"big.2", true, "fifo"},
                        {"big.uue", false, "hard"},     {"big.2", true, "hard"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.planted);
    const bool made = c.kind == "link"       ? make_link("victim", c.planted)
                      : c.kind == "dangling" ? make_link("nowhere", c.planted)
                      : c.kind == "fifo"     ? make_fifo(c.planted)
                                             : make_hard_link("victim", c.planted);
    if (!made) {
      std::cout << "no " << c.kind << " for tests here; not tried\n";
      continue;
    }
    settings_.split_large_files = c.split;
    settings_.max_output_size = 400;
    EXPECT_EQ(encode("big.zip"), EncodeOutcome::kSectionUnopened);
    const std::string said = take_console_output();
    EXPECT_NE(said.find("Error opening output file " + c.planted +
                        "\r\n    It is not a regular file of its own, so it is not written "
                        "through.\r\nPress any key to continue..."),
              std::string::npos)
        << said;
    EXPECT_EQ(read_file("victim"), "keep");
    EXPECT_FALSE(file_exists("nowhere"));
    std::filesystem::remove(c.planted);
  }
  // A name the user typed is theirs, and leads wherever it leads.
  if (make_link("victim", "typed.uue")) {
    settings_.split_large_files = 0;
    output_name_ = "typed.uue";
    EXPECT_EQ(encode_and_report(settings_, "big.zip", output_name_, run_), EncodeOutcome::kEncoded);
    EXPECT_NE(read_file("victim"), "keep");
  }
}

TEST_F(EncodeWords, InputNamesTheBeginLineCannotCarryAreRefused) {
  // With a line break, "a" would be the begin line's name and "b.txt" a line
  // of data; with blanks alone, the begin line would carry no name, and no
  // decoder would find it.
  struct Case {
    std::string name, why;
  };
  const Case cases[] = {
      {"a\nb.txt", "a line break"},
      {"a\rb.txt", "a line break"},
      {"\n", "a line break"},
      {" ", "a name of blanks alone"},
      {"\t \t", "a name of blanks alone"},
      // Longer than any system's name, and than a decoder keeps.
      {std::string(kMaxBeginLine - 9, 'n'),
       "more than " + std::to_string(kMaxBeginLine - 10) + " characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.name));
    write_file(c.name, "PAYLOAD");
    EXPECT_EQ(encode(c.name), EncodeOutcome::kNameRefused);
    EXPECT_EQ(take_console_output(), "\r\nOpening input file " + shown(c.name) +
                                         " for encoding...\r\n"
                                         "Refusing input file name " +
                                         shown(c.name) + ": the begin line cannot hold " + c.why +
                                         "!\r\n");
    EXPECT_EQ(take_key_waits(), 0);
  }
  // Nothing but the inputs (where the system allows such names at all).
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&name](const Case& c) {
      return c.name == name;
    })) << name;
  }
}

TEST_F(EncodeWords, AReadErrorLeavesTheOutputAsItWas) {
  // An encoding cut short never stands in place of the file at its name,
  // nor where there was none.
  std::string unreadable;
  if (!unreadable_file(unreadable)) GTEST_SKIP() << "no file that opens but cannot be read here";
  for (const bool output_stood : {true, false}) {
    SCOPED_TRACE(output_stood);
    if (output_stood) write_file("mem.uue", "old mem.uue");
    const int files = count_files();
    output_name_ = "mem.uue";
    EXPECT_EQ(encode_and_report(settings_, unreadable, output_name_, run_),
              EncodeOutcome::kReadFailed);
    EXPECT_EQ(file_exists("mem.uue"), output_stood);
    if (output_stood) {
      EXPECT_EQ(read_file("mem.uue"), "old mem.uue");
    }
    EXPECT_EQ(count_files(), files);
    const std::string said = take_console_output();
    const std::string before = "\r\nOpening input file " + unreadable +
                               " for encoding...\r\n"
                               "    Writing uuencoded file mem.uue...\r\n"
                               "\a\aError reading input file " +
                               unreadable + "\r\n    ";
    ASSERT_EQ(said.substr(0, before.size()), before);
    // The system's reason, on one line.
    EXPECT_GT(said.size(), before.size() + 2);
    EXPECT_EQ(said.find("\r\n", before.size()), said.size() - 2);
    std::filesystem::remove("mem.uue");
  }
}

TEST_F(EncodeWords, NamesWithANulByteTouchNoOtherFile) {
  // Typed at the menu, "a.bin<NUL>zz" must not read a.bin, nor "o<NUL>.x"
  // write o: each is reported under the whole name.
  using namespace std::string_literals;
  write_file("a.bin", "abc");
  EXPECT_EQ(encode("a.bin\0zz"s), EncodeOutcome::kInputUnopened);
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file a.bin\\x00zz for encoding...\r\n"
            "Error opening input file a.bin\\x00zz\r\n    "s +
                reason_reading("a.bin\0zz"s) + "\r\n");
  output_name_ = "o\0.x"s;
  EXPECT_EQ(encode_and_report(settings_, "a.bin", output_name_, run_),
            EncodeOutcome::kSectionUnopened);
  EXPECT_EQ(take_console_output(),
            "\r\nOpening input file a.bin for encoding...\r\n"
            "    Writing uuencoded file o\\x00.x...\r\n"
            "Error opening output file o\\x00.x\r\n    " +
                reason_opening(output_name_) + "\r\nPress any key to continue..."s);
  EXPECT_EQ(take_key_waits(), 1);
  EXPECT_FALSE(file_exists("a.uue"));
  EXPECT_FALSE(file_exists("o"));
  EXPECT_EQ(read_file("a.bin"), "abc");
}
