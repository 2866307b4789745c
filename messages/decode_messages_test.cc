#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/line_format.h"
#include "common/settings.h"
#include "common/shown_names.h"
#include "messages/actions.h"
#include "platform/file_faults.h"
#include "platform/file_system.h"
#include "tests/support/scripted_console.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/system_reasons.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kCut = "----------------------CUT HERE----------------\r\n";

class DecodeWords : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = start_batch_test(); }

  // A decoding as a run of its own would make it: no file of the run's
  // earlier decodings to keep (the exit status still counts them all).
  DecodeOutcome decode(const std::string& input, bool merge = false) {
    settings_.merge_multiple_files = merge;
    output_name_.clear();
    run_.files() = RunFiles();
    return decode_and_report(settings_, input, output_name_, run_);
  }

  // Writes in.txt, an encoding of x with over a megabyte of output, so that
  // a write failure is met by the background writer, and returns the
  // system's words for a full disk.
  static std::string large_encoding_and_full_disk_words() {
    std::string text = "begin 644 x\n";
    for (int i = 0; i < 400000; ++i) text += "#86)C\n";
    write_file("in.txt", text + "end\n");
    fail_writes_after(0);
    EXPECT_FALSE(write_to(kNoFile, "x", 1));
    const std::string full_disk = system_reason(last_system_error());
    clear_file_faults();
    return full_disk;
  }

  TempDir dir_;
  Settings settings_;
  std::string output_name_;
  RunRecord run_;
};

}  // namespace

TEST_F(DecodeWords, SingleFileWithMailAroundIt) {
  for (const std::string br : {"\n", "\r\n", "\r\r\n", "\r"}) {
    SCOPED_TRACE(br.size());
    write_file("mail.txt", "From: someone" + br + "Subject: abc" + br + br + "begin 644 out.bin" +
                               br + "#86)C" + br + "`" + br + "end" + br + "-- " + br +
                               "signature" + br);
    EXPECT_EQ(decode("mail.txt"), DecodeOutcome::kComplete);
    EXPECT_EQ(output_name_, "out.bin");
    EXPECT_EQ(read_file("out.bin"), "abc");
    EXPECT_EQ(take_console_output(),
              "Opening input file mail.txt for decoding...\r\n"
              "    uudecoded output file will be named out.bin\r\n");
  }
}

TEST_F(DecodeWords, LinesWithoutMergingAreDataUpToTheEndLine) {
  // A line whose trailing spaces were stripped reads its missing characters
  // as 0; an empty line carries no bytes, and before the end line it is the
  // terminator of an encoder that writes it as a blank.
  write_file("s.txt", "begin 644 s\n#86) \n#86)\n\nend\n#86)C\n");
  EXPECT_EQ(decode("s.txt"), DecodeOutcome::kComplete);
  // Other encoders write "ab@" as "#86) "; stripped, it is "#86)".
  EXPECT_EQ(read_file("s"), "ab@ab@");
  EXPECT_EQ(take_console_output(),
            "Opening input file s.txt for decoding...\r\n"
            "    uudecoded output file will be named s\r\n");
}

TEST_F(DecodeWords, CtrlZEndsTheData) {
  write_file("z.txt", "begin 644 z\n#86)C\n#86)C\x1A\n#86)C\nend\n");
  EXPECT_EQ(decode("z.txt"), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("z"), "abcabc");
}

TEST_F(DecodeWords, BeginLineFailures) {
  write_file("none.txt", "no data here\n");
  EXPECT_EQ(decode("none.txt"), DecodeOutcome::kNoBeginLine);
  EXPECT_EQ(take_console_output(),
            "Opening input file none.txt for decoding...\r\nUnable to find begin line!\r\n");

  write_file("689.txt", "begin 689 x\n#86)C\n`\nend\n");
  EXPECT_EQ(decode("689.txt"), DecodeOutcome::kComplete);
  EXPECT_EQ(read_file("89 x"), "abc");
  take_console_output();

  // A line that starts with "begin " but reads as no begin line is mail
  // text: the search goes on past it, and fails only when no line reads.
  write_file("mail.txt",
             "begin with this one, then the next\nbegin 644\n"
             "begin 644 found.bin\n#86)C\nend\n");
  EXPECT_EQ(decode("mail.txt"), DecodeOutcome::kComplete);
  EXPECT_EQ(read_file("found.bin"), "abc");
  EXPECT_EQ(take_console_output(),
            "Opening input file mail.txt for decoding...\r\n"
            "    uudecoded output file will be named found.bin\r\n");
  write_file("noname.txt", "begin 644\n#86)C\nend\n");
  output_name_ = "given";
  EXPECT_EQ(decode_and_report(settings_, "noname.txt", output_name_, run_),
            DecodeOutcome::kNoBeginLine);
  EXPECT_EQ(take_console_output(),
            "Opening input file noname.txt for decoding...\r\n"
            "Unable to find begin line!\r\n");
  EXPECT_FALSE(file_exists("given"));
}

TEST_F(DecodeWords, NoDataAndEmptyData) {
  // A begin line with no data after it begins no encoding: no file is made,
  // and one as encoders write it is told of.
  for (const char* text : {"begin 644 a\n", "begin 644 a\nend\n", "begin 644 a\nHello\n"}) {
    SCOPED_TRACE(text);
    write_file("a.txt", text);
    EXPECT_EQ(decode("a.txt"), DecodeOutcome::kNoBeginLine);
    EXPECT_EQ(take_console_output(),
              "Opening input file a.txt for decoding...\r\n"
              "    a.txt: no data follows the begin line of a (line 1): nothing is decoded from "
              "it.\r\n"
              "Unable to find begin line!\r\n");
    EXPECT_FALSE(file_exists("a"));
  }
  write_file("a.txt", "begin 10 minutes before the call.\n\n-- \nJo\n");
  EXPECT_EQ(decode("a.txt"), DecodeOutcome::kNoBeginLine);
  EXPECT_EQ(take_console_output(),
            "Opening input file a.txt for decoding...\r\nUnable to find begin line!\r\n");
  // An empty file carries its terminator.
  write_file("b.txt", "begin 644 b\n`\nend\n");
  EXPECT_EQ(decode("b.txt"), DecodeOutcome::kComplete);
  EXPECT_EQ(read_file("b"), "");
  // A section that came after its series' end line holds data that no
  // encoding read takes.
  take_console_output();
  write_file("c.txt",
             kCut + "begin 644 c\n#86)C\n`\nend\n" + kCut + kCut + "#86)C\n#86)C\n" + kCut);
  EXPECT_EQ(decode("c.txt"), DecodeOutcome::kComplete);
  EXPECT_EQ(take_console_output(),
            "Opening input file c.txt for decoding...\r\n"
            "    uudecoded output file will be named c\r\n"
            "    c.txt: the data at line 8 belongs to no encoding read: nothing is decoded from "
            "it.\r\n");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(DecodeWords, MergeSkipsMailBetweenSectionsAndStopsAtTheEndLine) {
  write_file("x.1", "From: a\n\n" + kCut + "begin 644 x.out\n#86)C\n" + kCut + "-- \nbye\n");
  write_file("x.2", "From: b\nSubject: part 2\n\n\r\n" + kCut + "#86)C\n" + kCut + "--\n");
  write_file("x.3", "\r\n" + kCut + "#86)C\n`\nend\n" + kCut);
  write_file("x.4", "\r\n" + kCut + "#86)C\n`\nend\n" + kCut);
  EXPECT_EQ(decode("x.uue", true), DecodeOutcome::kComplete);
  EXPECT_EQ(read_file("x.out"), "abcabcabc");
  // x.4 is never opened, but it is named: its data is in no file.
  EXPECT_EQ(take_console_output(),
            "Opening input file x.1 for decoding...\r\n"
            "    uudecoded output file will be named x.out\r\n"
            "Opening input file x.2 for decoding...\r\n"
            "Opening input file x.3 for decoding...\r\n"
            "    A later section, x.4, was not read: its data is not in x.out.\r\n");
}

TEST_F(DecodeWords, MergeEndsAtAMissingSection) {
  write_file("y.1", "begin 644 y.out\n#86)C\n");
  write_file("y.2", "#86)C\n");
  EXPECT_EQ(decode("y", true), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("y.out"), "abcabc");
  EXPECT_EQ(take_console_output(),
            "Opening input file y.1 for decoding...\r\n"
            "    uudecoded output file will be named y.out\r\n"
            "Opening input file y.2 for decoding...\r\n"
            "Opening input file y.3 for decoding...\r\n"
            "    Unable to open next file (y.3)\r\n    ...assuming no more sections.\r\n"
            "    No end line found: y.out may be incomplete.\r\n");

  // A gap: the sections after it are there, but not read.
  write_file("y.4", "#86)C\n");
  write_file("y.7", "#86)C\nend\n");
  write_file("y.07", "not a section of the series\n");
  write_file("y.7z", "nor this\n");
  EXPECT_EQ(decode("y", true), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("y.out"), "abcabc");
  EXPECT_NE(take_console_output().find(
                "    Unable to open next file (y.3)\r\n    ...assuming no more sections.\r\n"
                "    No end line found: y.out may be incomplete.\r\n"
                "    Later sections y.4 to y.7 (2 files) were not read: their data is not in "
                "y.out.\r\n"),
            std::string::npos);
  std::filesystem::remove("y.7");
  std::filesystem::remove("y.out");  // else it would be kept, the output put beside it
  EXPECT_EQ(decode("y", true), DecodeOutcome::kIncomplete);
  EXPECT_TRUE(take_console_output().ends_with(
      "    A later section, y.4, was not read: its data is not in y.out.\r\n"));

  // In the menu, the warning waits for a key before the menu comes back.
  settings_.interactive = 1;
  std::filesystem::remove("y.out");
  EXPECT_EQ(decode("y", true), DecodeOutcome::kIncomplete);
  EXPECT_TRUE(take_console_output().ends_with(
      "    ...assuming no more sections.    Press any key to continue...\r\n"
      "    No end line found: y.out may be incomplete.\r\n"
      "    A later section, y.4, was not read: its data is not in y.out.\r\n"
      "    Press any key to continue...\r\n"));
  EXPECT_EQ(take_key_waits(), 2);

  // No section at all: the first is named as the one input is, and no
  // output is made.
  EXPECT_EQ(decode("nothing", true), DecodeOutcome::kInputUnopened);
  EXPECT_EQ(take_console_output(),
            "Opening input file nothing.1 for decoding...\r\n"
            "Unable to open input file nothing.1!\r\n    " +
                reason_reading("nothing.1") + "\r\n");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(DecodeWords, MergeReadsNoSectionThatIsNotARegularFile) {
  // The sections' names were made here, not typed: a FIFO planted at one
  // would hang the merge, a device would feed it. The merge ends there as at
  // a gap, and says why.
  std::string device;
  struct Kind {
    std::string name;
    std::function<bool(const std::string& at)> plant;
  };
  const Kind kinds[] = {
      {"folder", [](const std::string& at) { return std::filesystem::create_directory(at); }},
      {"FIFO", [](const std::string& at) { return make_fifo(at); }},
      {"link to a device",
       [&device](const std::string& at) { return device_name(device) && make_link(device, at); }},
  };
  for (const Kind& kind : kinds) {
    for (const bool interactive : {false, true}) {
      SCOPED_TRACE(kind.name + (interactive ? ", menu" : ", batch"));
      TempDir case_dir;
      if (!kind.plant("s.3")) {
        std::cout << "no " << kind.name << " can be made here; not tried\n";
        continue;
      }
      write_file("s.1", "begin 644 s.out\n#86)C\n");
      write_file("s.2", "#86)C\n");
      write_file("s.4", "#86)C\n`\nend\n");
      settings_.interactive = interactive;
      EXPECT_EQ(decode("s", true), DecodeOutcome::kIncomplete);
      EXPECT_EQ(read_file("s.out"), "abcabc");
      const std::string wait = interactive ? "    Press any key to continue...\r\n" : "\r\n";
      EXPECT_EQ(take_console_output(),
                "Opening input file s.1 for decoding...\r\n"
                "    uudecoded output file will be named s.out\r\n"
                "Opening input file s.2 for decoding...\r\n"
                "Opening input file s.3 for decoding...\r\n"
                "    Not reading next file (s.3): it is not a regular file\r\n"
                "    ...assuming no more sections." +
                    wait +
                    "    No end line found: s.out may be incomplete.\r\n"
                    "    A later section, s.4, was not read: its data is not in s.out.\r\n" +
                    (interactive ? wait : ""));
      EXPECT_EQ(take_key_waits(), interactive ? 2 : 0);
    }
  }

  // Section 1 as well: no begin line is looked for, no output is made.
  settings_.interactive = false;
  std::filesystem::create_directory("f.1");
  EXPECT_EQ(decode("f", true), DecodeOutcome::kInputUnopened);
  EXPECT_EQ(take_console_output(),
            "Opening input file f.1 for decoding...\r\n"
            "    Not reading next file (f.1): it is not a regular file\r\n"
            "    ...assuming no more sections.\r\n");
  EXPECT_EQ(count_files(), 1);
  std::string series;
  if (device_series(series)) {
    EXPECT_EQ(decode(series, true), DecodeOutcome::kInputUnopened);
    EXPECT_EQ(take_console_output(), "Opening input file " + series +
                                         ".1 for decoding...\r\n"
                                         "    Not reading next file (" +
                                         series +
                                         ".1): it is not a regular file\r\n"
                                         "    ...assuming no more sections.\r\n");
  }

  // A device the user names, without merging, is read: only the names the
  // program makes must be regular files.
  if (device_name(device)) {
    EXPECT_EQ(decode(device), DecodeOutcome::kNoBeginLine);
    EXPECT_EQ(take_console_output(), "Opening input file " + device +
                                         " for decoding...\r\nUnable to find begin line!\r\n");
  }
}

TEST_F(DecodeWords, WordsAmongTheDataAreDamageNotData) {
  // "endpoints" has the length its "e" calls for, and "endorsed ..." starts
  // with "end": mail text both, no data and no end line.
  write_file("h.1",
             "begin 644 h.out\n#86)C\nendpoints\n#86)C\nendorsed by the list owner\n#86)C\n");
  EXPECT_EQ(decode("h", true), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("h.out"), "abcabcabc");
  EXPECT_EQ(
      take_console_output(),
      "Opening input file h.1 for decoding...\r\n"
      "    uudecoded output file will be named h.out\r\n"
      "    h.1: 2 damaged data lines skipped, the first at line 3: h.out is likely corrupt.\r\n"
      "Opening input file h.2 for decoding...\r\n"
      "    Unable to open next file (h.2)\r\n"
      "    ...assuming no more sections.\r\n"
      "    No end line found: h.out may be incomplete.\r\n");
}

TEST_F(DecodeWords, LaterSectionWithoutDataIsReported) {
  write_file("e.1", "begin 644 e.out\n#86)C\n");
  write_file("e.2", "only mail text\n");
  EXPECT_EQ(decode("e", true), DecodeOutcome::kNoData);
  EXPECT_EQ(read_file("e.out"), "abc");
  EXPECT_NE(
      take_console_output().find("Opening input file e.2 for decoding...\r\n"
                                 "\aNo legitimate data found!   Press any key to continue..."),
      std::string::npos);
}

TEST_F(DecodeWords, UnopenableInputs) {
  std::filesystem::create_directory("dir");
  for (const std::string name : {"missing.uue", "dir"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(decode(name), DecodeOutcome::kInputUnopened);
    const std::string reason = reason_reading(name);
    ASSERT_NE(reason, "");
    EXPECT_EQ(take_console_output(), "Opening input file " + name +
                                         " for decoding...\r\nUnable to open input file " + name +
                                         "!\r\n    " + reason + "\r\n");
  }
}

TEST_F(DecodeWords, BeginLineNamesLandInTheCurrentDirectory) {
  struct Case {
    std::string name, used;
  };
  const Case cases[] = {{"../../.profile", ".profile"},
                        {"/etc/passwd", "passwd"},
                        {"C:\\DATA\\X.EXE", "X.EXE"},
                        {"a:b", "b"},
                        {"sub/dir/f.bin", "f.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir case_dir;
    write_file("in.txt", "begin 644 " + c.name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kComplete);
    EXPECT_EQ(output_name_, c.used);
    EXPECT_EQ(read_file(c.used), "abc");
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named " +
                  c.used + "\r\n");
  }
}

TEST_F(DecodeWords, UnsafeBeginLineNamesAreRefused) {
  for (const std::string name : {".", "..", "../", "dir/..", "C:"}) {
    SCOPED_TRACE(name);
    write_file("in.txt", "begin 644 " + name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kOutputRefused);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "Refusing output file name " +
                  name + " from the begin line!\r\n");
  }
}

TEST_F(DecodeWords, NoLinkFifoOrDeviceAtABeginLineNameIsWrittenThrough) {
  write_file("target", "keep");
  // A second name of a file elsewhere is written through as surely as a
  // symbolic link.
  if (!make_hard_link("target", "hard")) GTEST_SKIP() << "no hard links for tests here";
  std::vector<std::string> names = {"hard"};
  if (make_link("target", "link") && make_fifo("fifo") && make_link("/dev/null", "dev")) {
    names.insert(names.end(), {"link", "fifo", "dev"});
  } else {
    std::cout << "no symbolic links or FIFOs for tests here; hard links alone tried\n";
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    write_file("in.txt", "begin 644 " + name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kOutputRefused);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named " +
                  name +
                  "\r\n"
                  "Refusing to write through " +
                  name + ", which is not a regular file!\r\n");
  }
  EXPECT_EQ(read_file("target"), "keep");
}

TEST_F(DecodeWords, ControlBytesInABeginLineNameAreRefused) {
  // The name would reach the terminal in the messages: an ESC sequence could
  // erase what came before and show another name than the file written.
  using namespace std::string_literals;
  for (const std::string& name :
       {".profile\x1b[2K\x1b[Gharmless.txt"s, "a\x7f"s, "\x01"s, "dir\x1b/x"s}) {
    SCOPED_TRACE(shown(name));
    write_file("in.txt", "begin 644 " + name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kOutputRefused);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "Refusing output file name " +
                  shown(name) + " from the begin line!\r\n");
  }
  EXPECT_EQ(shown(".profile\x1b[2K\x7f"), ".profile\\x1B[2K\\x7F");
  EXPECT_EQ(count_files(), 1);  // in.txt alone
}

TEST_F(DecodeWords, MergeNeverReadsItsOwnOutput) {
  // Section 1 names "m.2", which does not exist yet: the output stands at
  // its name only once it is whole, so the merge finds no section 2.
  write_file("m.1", "begin 644 m.2\n#86)C\n");
  EXPECT_EQ(decode("m", true), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("m.2"), "abc");
  EXPECT_EQ(take_console_output(),
            "Opening input file m.1 for decoding...\r\n"
            "    uudecoded output file will be named m.2\r\n"
            "Opening input file m.2 for decoding...\r\n"
            "    Unable to open next file (m.2)\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: m.2 may be incomplete.\r\n");
  // A link that leads to the output once it exists, met as section 3: it
  // leads nowhere yet.
  std::filesystem::remove("m.2");
  write_file("m.1", "begin 644 out\n#86)C\n");
  write_file("m.2", "#86)C\n");
  if (!make_link("out", "m.3")) GTEST_SKIP() << "no symbolic links for tests here";
  EXPECT_EQ(decode("m", true), DecodeOutcome::kIncomplete);
  EXPECT_EQ(read_file("out"), "abcabc");
  EXPECT_NE(take_console_output().find("    Unable to open next file (m.3)\r\n"),
            std::string::npos);
}

TEST_F(DecodeWords, NeverOverwritesItsOwnInput) {
  const std::string text = "begin 644 self.txt\n#86)C\nend\n";
  write_file("self.txt", text);
  settings_.interactive = true;
  EXPECT_EQ(decode("self.txt"), DecodeOutcome::kOutputRefused);
  EXPECT_EQ(read_file("self.txt"), text);
  EXPECT_EQ(take_console_output(),
            "Opening input file self.txt for decoding...\r\n"
            "    uudecoded output file will be named self.txt\r\n"
            "Error opening output file self.txt\r\n"
            "    It is an input file, which writing would destroy.\r\n"
            "Press any key to continue...\r\n");
  EXPECT_EQ(take_key_waits(), 1);

  // With merging, no section of the series may be the output either.
  write_file("m.1", "begin 644 m.2\n#86)C\n");
  write_file("m.2", "#86)C\nend\n");
  settings_.interactive = false;
  EXPECT_EQ(decode("m", true), DecodeOutcome::kOutputRefused);
  EXPECT_EQ(read_file("m.2"), "#86)C\nend\n");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(DecodeWords, UnopenableOutputWaitsOnlyWhenInteractive) {
  write_file("in.txt", "begin 644 x\n#86)C\nend\n");
  for (const int interactive : {0, 1}) {
    settings_.interactive = static_cast<std::int16_t>(interactive);
    output_name_ = "no/such/dir/x";
    EXPECT_EQ(decode_and_report(settings_, "in.txt", output_name_, run_),
              DecodeOutcome::kOutputRefused);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named no/such/dir/x\r\n"
              "Error opening output file no/such/dir/x\r\n    " +
                  reason_making("no/such/dir/x") + "\r\n" +
                  std::string(interactive ? "Press any key to continue...\r\n" : ""));
    EXPECT_EQ(take_key_waits(), interactive);
  }
}

TEST_F(DecodeWords, AnOutputInDoubtReplacesNoFile) {
  // Cut short or damaged, a decoding leaves a file standing at its name as
  // it was and puts what it decoded beside it, under a name where nothing
  // stands; where nothing stood, it takes the name. A whole one replaces.
  const std::string opening =
      "Opening input file in.txt for decoding...\r\n"
      "    uudecoded output file will be named x\r\n";
  const struct {
    const char* what;
    std::string text;
    DecodeOutcome outcome;
    std::string told;
  } cases[] = {
      {"cut short", "begin 644 x\n#86)C\n", DecodeOutcome::kIncomplete,
       "    No end line found: x may be incomplete.\r\n"},
      {"damaged", "begin 644 x\n#86)C\n#86)C\t\n#86)C\n#86)C\n`\nend\n", DecodeOutcome::kComplete,
       "    in.txt: 1 damaged data line skipped, the first at line 3: x is likely corrupt.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string name : {"x", "x.partial", "x.partial2"}) std::remove(name.c_str());
    write_file("in.txt", c.text);
    write_file("x", "old precious");
    for (const std::string beside : {"x.partial", "x.partial2"}) {
      EXPECT_EQ(decode("in.txt"), c.outcome);
      EXPECT_EQ(take_console_output(), opening + c.told + "    x is kept as it was: what was " +
                                           "decoded is in " + beside + ".\r\n");
      EXPECT_EQ(read_file("x"), "old precious");
      EXPECT_EQ(read_file(beside).substr(0, 3), "abc");
    }
    EXPECT_EQ(count_files(), 4);  // in.txt, x and the two beside it
    std::remove("x");
    EXPECT_EQ(decode("in.txt"), c.outcome);
    EXPECT_EQ(take_console_output(), opening + c.told);
    EXPECT_EQ(read_file("x").substr(0, 3), "abc");
  }
  EXPECT_EQ(run_.exit_status(), 1);
  write_file("in.txt", "begin 644 x\n#86)C\n`\nend\n");
  write_file("x", "old precious");
  EXPECT_EQ(decode("in.txt"), DecodeOutcome::kComplete);
  EXPECT_EQ(read_file("x"), "abc");
}

TEST_F(DecodeWords, WriteFailuresLeaveTheOutputAsItWas) {
  const std::string full_disk = large_encoding_and_full_disk_words();
  // The disk fills up, or the system refuses to put the whole file in place.
  for (const bool refuse_replacing : {false, true}) {
    SCOPED_TRACE(refuse_replacing);
    write_file("x", "old precious");
    if (refuse_replacing) {
      clear_file_faults();
      fail_replacing();
    } else {
      fail_writes_after(1000000);
    }
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kWriteFailed);
    clear_file_faults();
    const std::string said = take_console_output();
    const std::string before =
        "Opening input file in.txt for decoding...\r\n"
        "    uudecoded output file will be named x\r\n" +
        std::string(refuse_replacing ? "\a\aError putting output file x in place\r\n    "
                                     : "\a\aError writing to output file x\r\n    ");
    ASSERT_EQ(said.substr(0, before.size()), before);
    if (!refuse_replacing) {
      EXPECT_EQ(said, before + full_disk + "\r\n");
    }
    EXPECT_EQ(said.find("\r\n", before.size()), said.size() - 2);
    EXPECT_EQ(read_file("x"), "old precious");
    EXPECT_EQ(count_files(), 2);  // in.txt and x: no temporary file
  }
  EXPECT_EQ(run_.exit_status(), 2);
}

TEST_F(DecodeWords, AFullDeviceAndAnUnreadableInputAreReported) {
  const std::string full_disk = large_encoding_and_full_disk_words();
  // A device the user named is written straight into.
  std::string full;
  if (full_disk_file(full)) {
    output_name_ = full;
    EXPECT_EQ(decode_and_report(settings_, "in.txt", output_name_, run_),
              DecodeOutcome::kWriteFailed);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named " +
                  full +
                  "\r\n"
                  "\a\aError writing to output file " +
                  full + "\r\n    " + full_disk + "\r\n");
  }

  std::string unreadable;
  if (!unreadable_file(unreadable)) GTEST_SKIP() << "no file that opens but cannot be read here";
  EXPECT_EQ(decode(unreadable), DecodeOutcome::kReadFailed);
  const std::string said = take_console_output();
  const std::string before = "Opening input file " + unreadable +
                             " for decoding...\r\n"
                             "\a\aError reading input file " +
                             unreadable + "\r\n    ";
  ASSERT_EQ(said.substr(0, before.size()), before);
  EXPECT_GT(said.size(), before.size() + 2);
  EXPECT_EQ(said.find("\r\n", before.size()), said.size() - 2);
  EXPECT_EQ(run_.exit_status(), 2);
}

TEST_F(DecodeWords, AMailboxGoesOnPastARefusedEncodingWhereverItStands) {
  const std::string bad = "begin 644 bad\x1b.bin\n#86)C\n`\nend\n";
  const std::string good = "begin 644 good.bin\n#86)C\n`\nend\n";
  for (const std::string& mailbox :
       {"From a\n\n" + bad + "From b\n\n" + good, "From b\n\n" + good + "From a\n\n" + bad}) {
    SCOPED_TRACE(mailbox);
    write_file("box", mailbox);
    std::remove("good.bin");
    EXPECT_EQ(decode("box"), DecodeOutcome::kComplete);
    EXPECT_EQ(read_file("good.bin"), "abc");
    const std::string said = take_console_output();
    EXPECT_NE(said.find("Refusing output file name bad\\x1B.bin from the begin line!\r\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(run_.exit_status(), 2);
  }
  // Refused alone, it leaves nothing decoded.
  write_file("box", bad);
  EXPECT_EQ(decode("box"), DecodeOutcome::kOutputRefused);
}

TEST_F(DecodeWords, NamesWithANulByteTouchNoOtherFile) {
  using namespace std::string_literals;
  write_file("notes.txt", "precious\n");
  const std::string text = "begin 644 notes.txt\0.bin\n#86)C\n`\nend\n"s;
  write_file("in.uue", text);
  // From the begin line: refused like any other unsafe name.
  EXPECT_EQ(decode("in.uue"), DecodeOutcome::kOutputRefused);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue for decoding...\r\n"
            "Refusing output file name notes.txt\\x00.bin from the begin line!\r\n"s);
  // Typed: the input, a series to merge and the output each name no file.
  EXPECT_EQ(decode("in.uue\0zz"s), DecodeOutcome::kInputUnopened);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue\\x00zz for decoding...\r\n"
            "Unable to open input file in.uue\\x00zz!\r\n    "s +
                reason_reading("in.uue\0zz"s) + "\r\n");
  write_file("in", text);
  EXPECT_EQ(decode("in\0.uue"s, true), DecodeOutcome::kInputUnopened);
  EXPECT_EQ(take_console_output(),
            "Opening input file in\\x00.1 for decoding...\r\n"
            "Unable to open input file in\\x00.1!\r\n    "s +
                reason_reading("in\0.1"s) + "\r\n");
  settings_.merge_multiple_files = false;
  settings_.interactive = true;
  output_name_ = "notes.txt\0.x"s;
  EXPECT_EQ(decode_and_report(settings_, "in.uue", output_name_, run_),
            DecodeOutcome::kOutputRefused);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue for decoding...\r\n"
            "    uudecoded output file will be named notes.txt\\x00.x\r\n"
            "Error opening output file notes.txt\\x00.x\r\n    "s +
                reason_making("notes.txt\0.x"s) + "\r\nPress any key to continue...\r\n");
  EXPECT_EQ(take_key_waits(), 1);

  EXPECT_EQ(read_file("notes.txt"), "precious\n");
  EXPECT_EQ(count_files(), 3);  // notes.txt, in.uue, in
}

TEST_F(DecodeWords, AMailCutShortInsideAnEncodingIsSaid) {
  // A section's mail that ends before its closing cut line; the data's end
  // in a later mail than its full last line.
  const std::string cut = std::string(kCutLine) + "\n";
  const std::string mail = "From a@b Mon Dec 14 10:00:00 2026\n\n";
  const std::string line = "M" + std::string(60, '!') + "\n";  // 45 bytes
  const struct {
    std::string text;
    std::string told;
  } cases[] = {
      {mail + cut + "begin 644 x\n" + line + mail + cut + line + "`\nend\n" + cut,
       "    in.txt: the section before line 6 ends without its closing cut line: a mailer may "
       "have cut it short, so x may be corrupt.\r\n"},
      {mail + "begin 644 x\n" + line + line + mail + "`\nend\n",
       "    in.txt: the data's end at line 8 stands in a later mail than its last line: a mailer "
       "may have cut the data short, so x may be corrupt.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::remove("x");
    write_file("in.txt", c.text);
    EXPECT_EQ(decode("in.txt"), DecodeOutcome::kComplete);
    EXPECT_EQ(read_file("x").size(), 2u * 45);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named x\r\n" +
                  c.told);
  }
}
