#include "encode/encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/line_format.h"
#include "common/settings.h"
#include "platform/file_faults.h"
#include "platform/file_system.h"
#include "tests/support/encoded_text.h"
#include "tests/support/recorded_events.h"
#include "tests/support/scripted_console.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

class EncodeFile : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = start_batch_test(); }

  // Encodes `input` with an empty output name, as the batch driver does.
  EncodeOutcome encode(const std::string& input) {
    output_name_.clear();
    events_.events.clear();
    events_.reasons.clear();
    const EncodeResult result = encode_file(settings_, input, output_name_, events_);
    sections_ = result.sections;
    return result.outcome;
  }

  void split(std::int32_t budget) {
    settings_.split_large_files = true;
    settings_.max_output_size = budget;
  }

  TempDir dir_;
  Settings settings_;
  std::string output_name_;
  RecordedEncodeEvents events_;
  std::int64_t sections_ = 0;
};

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(EncodeFile, EmptyInputHasOnlyTheFrame) {
  write_file("empty", "");
  EXPECT_EQ(encode("empty"), EncodeOutcome::kEncoded);
  EXPECT_EQ(read_file("empty.uue"), "\r\n" + kCut + "begin 644 empty\r\n`\r\nend\r\n" + kCut);
}

TEST_F(EncodeFile, OutputNamesAreDerivedFromTheFirstDotOfTheFilesOwnName) {
  // Run from "work", so that what is written beside an input in the folder
  // above stays in the test's folder. A "\\" separates folders on Windows
  // alone: elsewhere "..\\X.EXE" is a name here, whose first dot is its first
  // character.
  const bool backslash_separates = system_name_rules().separators != "/";
  struct Case {
    std::string input, output;
    bool split;
    std::string carried;  // the name the begin line carries
  };
  const Case cases[] = {
      {"MYFILE.EXE", "MYFILE.uue", false, "MYFILE.EXE"},
      {"MYFILE", "MYFILE.uue", false, "MYFILE"},
      {"A.B.C", "A.uue", false, "A.B.C"},
      {"..\\X.EXE", backslash_separates ? "..\\X.uue" : ".uue", false,
       backslash_separates ? "X.EXE" : "..\\X.EXE"},
      {"../v1.2/file.zip", "../v1.2/file.uue", false, "file.zip"},
      {"../v1.2/file.zip", "../v1.2/file.1", true, "file.zip"},
      {".profile", ".uue", false, ".profile"},
  };
  std::filesystem::create_directories("work");
  std::filesystem::create_directories("v1.2");
  std::filesystem::current_path("work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    write_file(c.input, "x");
    settings_.split_large_files = c.split;
    EXPECT_EQ(encode(c.input), EncodeOutcome::kEncoded);
    EXPECT_EQ(output_name_, c.output);
    // The begin line carries the file's own name: the folders it stands in
    // are the sender's.
    EXPECT_NE(read_file(c.output).find("\r\nbegin 644 " + c.carried + "\r\n"), std::string::npos);
  }
  std::filesystem::current_path("..");
}

TEST_F(EncodeFile, GivenOutputNameIsUsedUnchangedAndOverwritten) {
  write_file("in.bin", "abc");
  write_file("chosen.txt", std::string(5000, 'z'));
  output_name_ = "chosen.txt";
  EXPECT_EQ(encode_file(settings_, "in.bin", output_name_, events_).outcome,
            EncodeOutcome::kEncoded);
  EXPECT_EQ(read_file("chosen.txt"),
            "\r\n" + kCut + "begin 644 in.bin\r\n#86)C\r\n`\r\nend\r\n" + kCut);
}

TEST_F(EncodeFile, SectionBudgetBoundaryWithTheDefaults) {
  // 260 lines of 63 characters are 16,380 counted characters. The 260th line
  // of an 11,677-byte input carries 22 bytes (35 characters), and 16,345 + 35
  // + 35 passes 16,383: one more section with only the ending follows.
  struct Case {
    std::size_t size;
    int sections;
  };
  const Case cases[] = {{11676, 1}, {11677, 2}, {11700, 2}, {11701, 2}, {23400, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir case_dir;
    write_file("big.zip", pattern(c.size));
    split(16383);
    EXPECT_EQ(encode("big.zip"), EncodeOutcome::kEncoded);
    EXPECT_EQ(output_name_, "big." + std::to_string(c.sections));
    EXPECT_FALSE(file_exists("big." + std::to_string(c.sections + 1)));
    EXPECT_FALSE(file_exists("big.uue"));
    const std::string first = read_file("big.1");
    EXPECT_EQ(count_of(first, "begin 644 big.zip\r\n"), 1u);
    EXPECT_LE(count_of(first, "\r\nM"), 260u);
    if (c.size == 11677 || c.size == 11700) {
      EXPECT_EQ(count_of(first, "\r\nM"), c.size == 11677 ? 259u : 260u);
      EXPECT_EQ(first.find("end\r\n"), std::string::npos);
      EXPECT_EQ(read_file("big.2"), kEndingOnly);
    }
    if (c.size == 11676) {
      EXPECT_EQ(count_of(first, "`\r\nend\r\n"), 1u);
    }
    if (c.size == 23400) {
      EXPECT_EQ(read_file("big.3"), kEndingOnly);
    }
  }
}

TEST_F(EncodeFile, LastCellPadsWithThePreviousLinesBytes) {
  const std::string data = pattern(45 + 46);  // the last line carries 1 byte
  write_file("p.bin", data);
  EXPECT_EQ(encode("p.bin"), EncodeOutcome::kEncoded);
  // Positions 1 and 2 of the last line hold what the line before left there.
  const std::string last = encoded_line(data.substr(90, 1) + data.substr(46, 2), 1);
  ASSERT_NE(last, encoded_line(data.substr(90, 1) + std::string(2, '\0'), 1));
  EXPECT_NE(read_file("p.uue").find(last + "`\r\nend\r\n"), std::string::npos);
}

TEST_F(EncodeFile, EveryCellsPerLineSetting) {
  const std::string data = pattern(1000);
  write_file("c.bin", data);
  for (std::int16_t cells = 1; cells <= 19; ++cells) {
    SCOPED_TRACE(cells);
    settings_.cells_per_line = cells;
    EXPECT_EQ(encode("c.bin"), EncodeOutcome::kEncoded);
    const std::string text = read_file("c.uue");
    const std::size_t per_line = 3u * static_cast<std::size_t>(cells);
    const std::string first_line = encoded_line(data.substr(0, per_line), per_line);
    EXPECT_EQ(text.substr(kCut.size() + 2 + 17, first_line.size()), first_line);
    EXPECT_EQ(count_of(text, "\r\n" + std::string(1, static_cast<char>(32 + per_line))),
              1000 / per_line);
  }
}

TEST_F(EncodeFile, NeverOverwritesItsOwnInputThroughALink) {
  write_file("real.bin", "abc");
  if (!make_link("real.bin", "link.uue")) GTEST_SKIP() << "no symbolic links for tests here";
  output_name_ = "link.uue";
  EXPECT_EQ(encode_file(settings_, "real.bin", output_name_, events_).outcome,
            EncodeOutcome::kSectionUnopened);
  EXPECT_EQ(read_file("real.bin"), "abc");
}

TEST_F(EncodeFile, TellsWhatHappensAndEndsInANamedOutcome) {
  // The encoder writes nothing on the screen: what it tells, how it ends,
  // and how many section files it wrote whole, for each way it can go.
  write_file("in.bin", pattern(200));
  std::filesystem::create_directory("in.3");  // no section 3 can be made
  struct Case {
    const char* what;
    std::string input;
    std::int32_t budget;  // 0: no splitting
    EncodeOutcome outcome;
    std::vector<std::string> events;
    std::int64_t sections;
  };
  const Case cases[] = {
      {"whole", "in.bin", 0, EncodeOutcome::kEncoded, {"opening in.bin", "writing in.uue"}, 1},
      {"missing",
       "none.bin",
       0,
       EncodeOutcome::kInputUnopened,
       {"opening none.bin", "input unopened none.bin"},
       0},
      {"a name of blanks",
       " ",
       0,
       EncodeOutcome::kNameRefused,
       {"opening  ", "name refused   1"},
       0},
      {"split, section 3 unopened",
       "in.bin",
       10,
       EncodeOutcome::kSectionUnopened,
       {"opening in.bin", "writing in.1", "writing in.2", "writing in.3",
        "unopened in.3: cannot open", "unwritten from in.3"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.split_large_files = c.budget > 0;
    if (c.budget > 0) settings_.max_output_size = c.budget;
    EXPECT_EQ(encode(c.input), c.outcome);
    EXPECT_EQ(events_.events, c.events);
    EXPECT_EQ(sections_, c.sections);
    EXPECT_EQ(take_console_output(), "");  // nothing is said but by the caller
  }
}

// A section that cannot be written whole leaves what stood at its name as
// it was: the sections of an earlier encoding stay, but for those this one
// wrote whole before, and the encoding says which are missing.
TEST_F(EncodeFile, AFailedSectionLeavesWhatStoodAtItsName) {
  write_file("in.bin", pattern(200));  // six sections of one line each
  split(10);
  // The sections as a clean encoding writes them, and their sizes.
  ASSERT_EQ(encode("in.bin"), EncodeOutcome::kEncoded);
  ASSERT_EQ(sections_, 6);
  std::vector<std::string> fresh;
  for (int n = 1; n <= 6; ++n) fresh.push_back(read_file("in." + std::to_string(n)));
  struct Case {
    const char* what;
    bool refuse_replacing;
    std::size_t fitting_sections;  // the disk takes this many, then is full
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"the disk fills in section 3",
       false,
       2,
       {"opening in.bin", "writing in.1", "writing in.2", "writing in.3", "write failed in.3",
        "unwritten from in.3", "older in.3 to in.8 (6)"}},
      {"the first section cannot replace the old one",
       true,
       6,
       {"opening in.bin", "writing in.1", "not put in place in.1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 1; n <= 8; ++n) write_file("in." + std::to_string(n), "old " + std::to_string(n));
    std::uint64_t room = 0;
    for (std::size_t n = 0; n < c.fitting_sections; ++n) room += fresh[n].size();
    fail_writes_after(room);
    if (c.refuse_replacing) fail_replacing();
    EXPECT_EQ(encode("in.bin"), EncodeOutcome::kWriteFailed);
    clear_file_faults();
    EXPECT_EQ(events_.events, c.events);
    ASSERT_EQ(events_.reasons.size(), 1u);
    EXPECT_NE(events_.reasons[0], "");
    const std::size_t whole = c.refuse_replacing ? 0 : c.fitting_sections;
    EXPECT_EQ(sections_, static_cast<std::int64_t>(whole));
    for (std::size_t n = 1; n <= 8; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(read_file("in." + std::to_string(n)),
                n <= whole ? fresh[n - 1] : "old " + std::to_string(n));
    }
    EXPECT_EQ(count_files(), 9);  // no temporary file left
  }
}

// Sections of an earlier, larger encoding beside this one's are named, and
// left as they are: a merge would run on into them.
TEST_F(EncodeFile, NamesTheOlderSectionsItLeavesBehind) {
  write_file("in.bin", pattern(200));  // six sections of one line each
  split(10);
  struct Case {
    const char* what;
    std::vector<std::string> standing;  // besides in.bin; "/" ends a folder
    std::vector<std::string> events_after;
  };
  const Case cases[] = {
      {"none", {"in.2", "in.6"}, {}},
      {"a run of them", {"in.7", "in.8", "in.9"}, {"older in.7 to in.9 (3)"}},
      {"with gaps", {"in.9", "in.15"}, {"older in.9 to in.15 (2)"}},
      {"one", {"in.7"}, {"older in.7 to in.7 (1)"}},
      {"no sections: a folder, a leading 0, a name", {"in.7/", "in.07", "in.x", "in.7x"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir case_dir;
    write_file("in.bin", pattern(200));
    for (const std::string& name : c.standing) {
      if (name.back() == '/') {
        std::filesystem::create_directory(name.substr(0, name.size() - 1));
      } else {
        write_file(name, "old");
      }
    }
    EXPECT_EQ(encode("in.bin"), EncodeOutcome::kEncoded);
    std::vector<std::string> expected = {"opening in.bin", "writing in.1", "writing in.2",
                                         "writing in.3",   "writing in.4", "writing in.5",
                                         "writing in.6"};
    expected.insert(expected.end(), c.events_after.begin(), c.events_after.end());
    EXPECT_EQ(events_.events, expected);
    for (const std::string& name : c.standing) {
      if (name.back() != '/' && name != "in.2" && name != "in.6") {
        EXPECT_EQ(read_file(name), "old");
      }
    }
  }
}
