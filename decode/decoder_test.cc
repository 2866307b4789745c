#include "decode/decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "codec/cell_codec.h"
#include "common/printing.h"
#include "common/settings.h"
#include "console/shown_names.h"
#include "decode/begin_line.h"
#include "decode/decoder_testing.h"
#include "decode/line_source.h"
#include "decode/section_reader.h"
#include "io/binary_file.h"
#include "io/text_file.h"
#include "tests/support/scripted_console.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kCut = "----------------------CUT HERE----------------\r\n";

class Decode : public ::testing::Test {
 protected:
  void SetUp() override { settings_ = start_batch_test(); }

  std::int16_t decode(const std::string& input, bool merge = false) {
    settings_.merge_multiple_files = merge;
    output_name_.clear();
    return decode_file(settings_, input, output_name_);
  }

  TempDir dir_;
  Settings settings_;
  std::string output_name_;
};

// What a section reader makes of `text`, the lines after a begin line: the
// bytes it decodes, and why it stopped.
struct SectionRead {
  std::string bytes;
  SectionStop stop;
};
SectionRead read_after_begin_line(const std::string& text, bool merge) {
  TempDir dir;
  write_file("t", text);
  TextFile file;
  EXPECT_TRUE(file.open("t"));
  LineSource lines(file);
  SectionReader reader(lines, merge, LineReading::kPieceByPiece);
  reader.start_encoding();
  BinaryWriter output;
  EXPECT_EQ(output.open("out", OutputRules()), OutputOpen::kOpened);
  const SectionStop stop = reader.read(output);
  EXPECT_TRUE(output.close());
  return {read_file("out"), stop};
}

// The bytes a data line carries, decoded as the line stands.
std::string bytes_of(const std::string& line) {
  unsigned char out[64];
  const int count = decode_line(line.c_str(), out);
  return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(count));
}

}  // namespace

TEST(FindBeginLine, ReadsModeAndNameLikeAFormattedScan) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const std::string long_name = std::string(246, 'A') + ".TXT";
  const Case cases[] = {
      {"From: a@b\nSubject: x\n\nbegin 644 file.zip\n", "file.zip"},
      {"begin 644 C:\\DATA\\X.EXE\r\n", "C:\\DATA\\X.EXE"},
      {"begin 689 x\n", "89"},  // the mode stops at 8
      {"begin   -7   two words\n", "two"},
      {"begin 644\n", std::nullopt},       // no name: no begin line
      {"begin xyz name\n", std::nullopt},  // no octal mode
      {"begin 644 ", std::nullopt},
      {"begin with this one\nbegin 644\nbegin 644 x.zip\n", "x.zip"},
      {"Begin 644 x\nbegins 644 y\nbegin\t644 z\n", std::nullopt},
      {"", std::nullopt},
      // Read whole however many pieces it takes: the name is never cut.
      {"begin 644 " + long_name + "\r\n#86)C\n", long_name},
      {"begin 644 " + std::string(600, ' ') + long_name + "\n", long_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    write_file("t", c.text);
    TextFile file;
    ASSERT_TRUE(file.open("t"));
    LineSource lines(file);
    const std::optional<BeginLine> begin = find_begin_line(lines, false);
    ASSERT_EQ(begin.has_value(), c.name.has_value());
    if (begin) {
      EXPECT_EQ(begin->name, *c.name);
      EXPECT_FALSE(begin->name_cut);
    }
  }
}

TEST(FindBeginLine, NoPartOfALongBeginLineIsData) {
  const std::string name = std::string(300, 'B') + ".bin";
  TempDir dir;
  write_file("t", "begin 644 " + name + "\n#86)C\n");
  TextFile file;
  ASSERT_TRUE(file.open("t"));
  LineSource lines(file);
  const std::optional<BeginLine> begin = find_begin_line(lines, false);
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->name, name);
  std::string_view piece;
  ASSERT_TRUE(lines.next(piece));
  EXPECT_EQ(piece, "#86)C\n");
  EXPECT_EQ(lines.line_number(), 2);
}

TEST(FindBeginLine, ALineLongerThanIsKeptCutsItsNameShort) {
  TempDir dir;
  write_file("t", "begin 644 " + std::string(kMaxBeginLine, 'n') + "\n#86)C\n");
  TextFile file;
  ASSERT_TRUE(file.open("t"));
  LineSource lines(file);
  const std::optional<BeginLine> begin = find_begin_line(lines, false);
  ASSERT_TRUE(begin);
  EXPECT_TRUE(begin->name_cut);
  EXPECT_EQ(begin->name.size(), kMaxBeginLine - 10);
  std::string_view piece;
  ASSERT_TRUE(lines.next(piece));  // the rest of the line is read and dropped
  EXPECT_EQ(piece, "#86)C\n");
}

TEST(FindBeginLine, AfterTheDataOnlyABeginLineFollowedByDataCounts) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"begin 2 weeks from now\nPlease reply.\nbegin 644 b.bin\n#86)C\n", "b.bin"},
      {"begin 644 a.bin\nM86)\n", "a.bin"},  // a first data line stripped of its blanks
      {"begin 644 a.bin\n`\nend\n", "a.bin"},
      {"begin 644 a.bin\n\n#86)C\n", std::nullopt},
      {"begin 644 a.bin\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    write_file("t", c.text);
    TextFile file;
    ASSERT_TRUE(file.open("t"));
    LineSource lines(file);
    const std::optional<BeginLine> begin = find_begin_line(lines, true);
    ASSERT_EQ(begin.has_value(), c.name.has_value());
    if (begin) {
      EXPECT_EQ(begin->name, *c.name);
      std::string_view piece;
      ASSERT_TRUE(lines.next(piece));  // the line after it is read again
      EXPECT_EQ(lines.line_number(), begin->line + 1);
    }
  }
}

TEST(SectionReader, JudgesEachPieceByItsLengthFirst) {
  struct Case {
    std::string text;
    std::string merged, unmerged;
    SectionStop stop;
  };
  const std::string long_piece(254, 'M');
  const Case cases[] = {
      {"#86)C\n`\nend\n", "abc", "abc", SectionStop::kEndLine},
      {"endpoints\n", bytes_of("endpoints"), bytes_of("endpoints"),
       SectionStop::kEndOfFile},  // 10 characters: data
      {"endorsed by the list owner\n", "", "", SectionStop::kEndLine},
      {"end", "", "", SectionStop::kEndLine},
      // Foreign text: skipped with merging, decoded as it stands without;
      // an empty line carries no bytes.
      {kCut + "\n", "", bytes_of(kCut), SectionStop::kEndOfFile},
      // Two pieces, each foreign.
      {long_piece + "\n", "", bytes_of(long_piece), SectionStop::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SectionRead merged = read_after_begin_line(c.text, true);
    EXPECT_EQ(merged.bytes, c.merged);
    EXPECT_EQ(merged.stop, c.stop);
    const SectionRead unmerged = read_after_begin_line(c.text, false);
    EXPECT_EQ(unmerged.bytes, c.unmerged);
    EXPECT_EQ(unmerged.stop, c.stop);
  }
}

TEST_F(Decode, SingleFileWithMailAroundIt) {
  for (const std::string br : {"\n", "\r\n", "\r\r\n", "\r"}) {
    SCOPED_TRACE(br.size());
    write_file("mail.txt", "From: someone" + br + "Subject: abc" + br + br + "begin 644 out.bin" +
                               br + "#86)C" + br + "`" + br + "end" + br + "-- " + br +
                               "signature" + br);
    EXPECT_EQ(decode("mail.txt"), 0);
    EXPECT_EQ(output_name_, "out.bin");
    EXPECT_EQ(read_file("out.bin"), "abc");
    EXPECT_EQ(take_console_output(),
              "Opening input file mail.txt for decoding...\r\n"
              "    uudecoded output file will be named out.bin\r\n");
  }
}

TEST_F(Decode, LinesWithoutMergingAreDataUpToTheEndLine) {
  // A line whose trailing spaces were stripped reads its missing characters
  // as 0; an empty line carries no bytes, and before the end line it is the
  // terminator of an encoder that writes it as a blank.
  write_file("s.txt", "begin 644 s\n#86) \n#86)\n\nend\n#86)C\n");
  EXPECT_EQ(decode("s.txt"), 0);
  // Other encoders write "ab@" as "#86) "; stripped, it is "#86)".
  EXPECT_EQ(read_file("s"), "ab@ab@");
  EXPECT_EQ(take_console_output(),
            "Opening input file s.txt for decoding...\r\n"
            "    uudecoded output file will be named s\r\n");
}

TEST_F(Decode, CtrlZEndsTheData) {
  write_file("z.txt", "begin 644 z\n#86)C\n#86)C\x1A\n#86)C\nend\n");
  EXPECT_EQ(decode("z.txt"), 0);
  EXPECT_EQ(read_file("z"), "abcabc");
}

TEST(DecodeLineEnds, CrAloneReadsAsAnyOtherLineBreak) {
  // The same mail with each kind of line end, long enough to be read in
  // several buffers, with a damaged data line and mail text among the data:
  // the same file and the same words, the line numbers included, whichever
  // way the lines are taken.
  std::string lines;
  unsigned char bytes[45];
  char line[80];
  for (int i = 0; i < 12000; ++i) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(i * 7 + (&b - bytes));
    const std::int16_t size = encode_line(bytes, line, 45);
    std::string text(line, static_cast<std::size_t>(size));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (i == 5000) text += "x";                 // damaged: one character too many
    if (i == 9000) lines += "> quoted mail\n";  // foreign text
    lines += text + "\n";
  }
  const std::string mail = "From: a\n\nbegin 644 out.bin\n" + lines + "`\nend\n-- \nbye\n";

  struct Outcome {
    std::int16_t result;
    std::string said, output;
  };
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    std::vector<Outcome> outcomes;
    for (const std::string br : {"\n", "\r\n", "\r\r\n", "\r"}) {
      std::string text;
      for (const char c : mail) text += c == '\n' ? br : std::string(1, c);
      for (const LineReading reading : {LineReading::kBulk, LineReading::kPieceByPiece}) {
        TempDir dir;
        Settings settings = start_batch_test();
        settings.merge_multiple_files = merge;
        write_file(merge ? "in.1" : "in.uue", text);
        std::string output_name;
        const std::int16_t result = decode_file_reading(settings, "in.uue", output_name, reading);
        outcomes.push_back({result, take_console_output(), read_file("out.bin")});
      }
    }
    // The damaged line is found where it stands: line 5004.
    EXPECT_NE(outcomes[0].said.find("the first at line 5004:"), std::string::npos)
        << outcomes[0].said;
    EXPECT_GT(outcomes[0].output.size(), 500'000u);
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(o.result, outcomes[0].result);
      EXPECT_EQ(o.said, outcomes[0].said);
      EXPECT_TRUE(o.output == outcomes[0].output);
    }
  }
}

TEST_F(Decode, BeginLineFailures) {
  write_file("none.txt", "no data here\n");
  EXPECT_EQ(decode("none.txt"), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file none.txt for decoding...\r\nUnable to find begin line!\r\n");

  write_file("689.txt", "begin 689 x\n#86)C\nend\n");
  EXPECT_EQ(decode("689.txt"), 0);
  EXPECT_EQ(read_file("89"), "abc");
  take_console_output();

  // A line that starts with "begin " but reads as no begin line is mail
  // text: the search goes on past it, and fails only when no line reads.
  write_file("mail.txt",
             "begin with this one, then the next\nbegin 644\n"
             "begin 644 found.bin\n#86)C\nend\n");
  EXPECT_EQ(decode("mail.txt"), 0);
  EXPECT_EQ(read_file("found.bin"), "abc");
  EXPECT_EQ(take_console_output(),
            "Opening input file mail.txt for decoding...\r\n"
            "    uudecoded output file will be named found.bin\r\n");
  write_file("noname.txt", "begin 644\n#86)C\nend\n");
  output_name_ = "given";
  EXPECT_EQ(decode_file(settings_, "noname.txt", output_name_), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file noname.txt for decoding...\r\n"
            "Unable to find begin line!\r\n");
  EXPECT_FALSE(file_exists("given"));
}

TEST_F(Decode, NoDataAndEmptyData) {
  write_file("a.txt", "begin 644 a\n");
  EXPECT_EQ(decode("a.txt"), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file a.txt for decoding...\r\n"
            "    uudecoded output file will be named a\r\n"
            "\aNo legitimate data found!   Press any key to continue...");
  EXPECT_EQ(take_key_waits(), 1);  // also in batch mode
  EXPECT_TRUE(file_exists("a"));
  EXPECT_EQ(read_file("a"), "");

  write_file("b.txt", "begin 644 b\nend\n");
  EXPECT_EQ(decode("b.txt"), 0);
  EXPECT_EQ(read_file("b"), "");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(Decode, MergeSkipsMailBetweenSectionsAndStopsAtTheEndLine) {
  write_file("x.1", "From: a\n\n" + kCut + "begin 644 x.out\n#86)C\n-- \nbye\n" + kCut);
  write_file("x.2", "From: b\nSubject: part 2\n\n\r\n" + kCut + "#86)C\n" + kCut + "--\n");
  write_file("x.3", "\r\n" + kCut + "#86)C\n`\nend\n" + kCut);
  write_file("x.4", "\r\n" + kCut + "#86)C\n`\nend\n" + kCut);
  EXPECT_EQ(decode("x.uue", true), 0);
  EXPECT_EQ(read_file("x.out"), "abcabcabc");
  // x.4 is never opened, but it is named: its data is in no file.
  EXPECT_EQ(take_console_output(),
            "Opening input file x.1 for decoding...\r\n"
            "    uudecoded output file will be named x.out\r\n"
            "Opening input file x.2 for decoding...\r\n"
            "Opening input file x.3 for decoding...\r\n"
            "    A later section, x.4, was not read: its data is not in x.out.\r\n");
}

TEST_F(Decode, MergeEndsAtAMissingSection) {
  write_file("y.1", "begin 644 y.out\n#86)C\n");
  write_file("y.2", "#86)C\n");
  EXPECT_EQ(decode("y", true), 0);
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
  EXPECT_EQ(decode("y", true), 0);
  EXPECT_EQ(read_file("y.out"), "abcabc");
  EXPECT_NE(take_console_output().find(
                "    Unable to open next file (y.3)\r\n    ...assuming no more sections.\r\n"
                "    No end line found: y.out may be incomplete.\r\n"
                "    Later sections y.4 to y.7 (2 files) were not read: their data is not in "
                "y.out.\r\n"),
            std::string::npos);
  std::filesystem::remove("y.7");
  EXPECT_EQ(decode("y", true), 0);
  EXPECT_TRUE(take_console_output().ends_with(
      "    A later section, y.4, was not read: its data is not in y.out.\r\n"));

  // In the menu, the warning waits for a key before the menu comes back.
  settings_.interactive = 1;
  EXPECT_EQ(decode("y", true), 0);
  EXPECT_TRUE(take_console_output().ends_with(
      "    ...assuming no more sections.    Press any key to continue...\r\n"
      "    No end line found: y.out may be incomplete.\r\n"
      "    A later section, y.4, was not read: its data is not in y.out.\r\n"
      "    Press any key to continue...\r\n"));
  EXPECT_EQ(take_key_waits(), 2);

  // No section at all: no output, nothing to warn of.
  EXPECT_EQ(decode("nothing", true), 0);
  EXPECT_EQ(take_console_output(),
            "Opening input file nothing.1 for decoding...\r\n"
            "    Unable to open next file (nothing.1)\r\n    ...assuming no more sections."
            "    Press any key to continue...\r\n");
  EXPECT_EQ(take_key_waits(), 1);
}

TEST_F(Decode, MergeReadsNoSectionThatIsNotARegularFile) {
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
    for (const int interactive : {0, 1}) {
      SCOPED_TRACE(kind.name + (interactive ? ", menu" : ", batch"));
      TempDir case_dir;
      if (!kind.plant("s.3")) {
        std::cout << "no " << kind.name << " can be made here; not tried\n";
        continue;
      }
      write_file("s.1", "begin 644 s.out\n#86)C\n");
      write_file("s.2", "#86)C\n");
      write_file("s.4", "#86)C\n`\nend\n");
      settings_.interactive = static_cast<std::int16_t>(interactive);
      EXPECT_EQ(decode("s", true), 0);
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
  settings_.interactive = 0;
  std::filesystem::create_directory("f.1");
  EXPECT_EQ(decode("f", true), 0);
  EXPECT_EQ(take_console_output(),
            "Opening input file f.1 for decoding...\r\n"
            "    Not reading next file (f.1): it is not a regular file\r\n"
            "    ...assuming no more sections.\r\n");
  EXPECT_EQ(count_files(), 1);
  std::string series;
  if (device_series(series)) {
    EXPECT_EQ(decode(series, true), 0);
    EXPECT_EQ(take_console_output(), "Opening input file " + series +
                                         ".1 for decoding...\r\n"
                                         "    Not reading next file (" +
                                         series +
                                         ".1): it is not a regular file\r\n"
                                         "    ...assuming no more sections.\r\n");
  }

  // A device the user names, without merging, is read as ever.
  if (device_name(device)) {
    EXPECT_EQ(decode(device), -1);
    EXPECT_EQ(take_console_output(), "Opening input file " + device +
                                         " for decoding...\r\nUnable to find begin line!\r\n");
  }
}

TEST_F(Decode, MergeHeuristicsForForeignLines) {
  // "endpoints" is 5 data bytes; "endorsed ..." ends the decoding.
  write_file("h.1",
             "begin 644 h.out\n#86)C\nendpoints\n#86)C\nendorsed by the list owner\n#86)C\n");
  EXPECT_EQ(decode("h", true), 0);
  unsigned char endpoints[6];
  ASSERT_EQ(decode_line("endpoints", endpoints), 5);
  EXPECT_EQ(read_file("h.out"), "abc" + std::string(reinterpret_cast<char*>(endpoints), 5) + "abc");
  EXPECT_EQ(take_console_output().find("h.2"), std::string::npos);
}

TEST_F(Decode, LaterSectionWithoutDataIsReported) {
  write_file("e.1", "begin 644 e.out\n#86)C\n");
  write_file("e.2", "only mail text\n");
  EXPECT_EQ(decode("e", true), -1);
  EXPECT_EQ(read_file("e.out"), "abc");
  EXPECT_NE(
      take_console_output().find("Opening input file e.2 for decoding...\r\n"
                                 "\aNo legitimate data found!   Press any key to continue..."),
      std::string::npos);
}

TEST_F(Decode, UnopenableInputs) {
  std::filesystem::create_directory("dir");
  for (const std::string name : {"missing.uue", "dir"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(decode(name), -1);
    EXPECT_EQ(take_console_output(), "Opening input file " + name +
                                         " for decoding...\r\nUnable to open input file " + name +
                                         "!\r\n");
  }
}

TEST_F(Decode, BeginLineNamesLandInTheCurrentDirectory) {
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
    EXPECT_EQ(decode("in.txt"), 0);
    EXPECT_EQ(output_name_, c.used);
    EXPECT_EQ(read_file(c.used), "abc");
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named " +
                  c.used + "\r\n");
  }
}

TEST_F(Decode, UnsafeBeginLineNamesAreRefused) {
  for (const std::string name : {".", "..", "../", "dir/..", "C:"}) {
    SCOPED_TRACE(name);
    write_file("in.txt", "begin 644 " + name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), -1);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "Refusing output file name " +
                  name + " from the begin line!\r\n");
  }
}

TEST_F(Decode, NoLinkFifoOrDeviceAtABeginLineNameIsWrittenThrough) {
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
    EXPECT_EQ(decode("in.txt"), -1);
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

TEST_F(Decode, ControlBytesInABeginLineNameAreRefused) {
  // The name would reach the terminal in the messages: an ESC sequence could
  // erase what came before and show another name than the file written.
  using namespace std::string_literals;
  for (const std::string& name :
       {".profile\x1b[2K\x1b[Gharmless.txt"s, "a\x7f"s, "\x01"s, "dir\x1b/x"s}) {
    SCOPED_TRACE(shown(name));
    write_file("in.txt", "begin 644 " + name + "\n#86)C\nend\n");
    EXPECT_EQ(decode("in.txt"), -1);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "Refusing output file name " +
                  shown(name) + " from the begin line!\r\n");
  }
  EXPECT_EQ(shown(".profile\x1b[2K\x7f"), ".profile\\x1B[2K\\x7F");
  EXPECT_EQ(count_files(), 1);  // in.txt alone
}

TEST_F(Decode, MergeNeverReadsItsOwnOutput) {
  // Section 1 names "m.2", which does not exist yet: once the output is
  // made, the next section would be the output itself.
  write_file("m.1", "begin 644 m.2\n#86)C\n");
  EXPECT_EQ(decode("m", true), 0);
  EXPECT_EQ(read_file("m.2"), "abc");
  EXPECT_EQ(take_console_output(),
            "Opening input file m.1 for decoding...\r\n"
            "    uudecoded output file will be named m.2\r\n"
            "Opening input file m.2 for decoding...\r\n"
            "    Not reading next file (m.2): it is the output file\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: m.2 may be incomplete.\r\n");
  // A link that leads to the output once it exists, met as section 3.
  std::filesystem::remove("m.2");
  write_file("m.1", "begin 644 out\n#86)C\n");
  write_file("m.2", "#86)C\n");
  if (!make_link("out", "m.3")) GTEST_SKIP() << "no symbolic links for tests here";
  EXPECT_EQ(decode("m", true), 0);
  EXPECT_EQ(read_file("out"), "abcabc");
  EXPECT_NE(
      take_console_output().find("    Not reading next file (m.3): it is the output file\r\n"),
      std::string::npos);
}

TEST_F(Decode, NeverOverwritesItsOwnInput) {
  const std::string text = "begin 644 self.txt\n#86)C\nend\n";
  write_file("self.txt", text);
  settings_.interactive = 1;
  EXPECT_EQ(decode("self.txt"), -1);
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
  settings_.interactive = 0;
  EXPECT_EQ(decode("m", true), -1);
  EXPECT_EQ(read_file("m.2"), "#86)C\nend\n");
  EXPECT_EQ(take_key_waits(), 0);
}

TEST_F(Decode, UnopenableOutputWaitsOnlyWhenInteractive) {
  write_file("in.txt", "begin 644 x\n#86)C\nend\n");
  for (const int interactive : {0, 1}) {
    settings_.interactive = static_cast<std::int16_t>(interactive);
    output_name_ = "no/such/dir/x";
    EXPECT_EQ(decode_file(settings_, "in.txt", output_name_), -1);
    EXPECT_EQ(take_console_output(),
              "Opening input file in.txt for decoding...\r\n"
              "    uudecoded output file will be named no/such/dir/x\r\n"
              "Error opening output file no/such/dir/x\r\n" +
                  std::string(interactive ? "Press any key to continue...\r\n" : ""));
    EXPECT_EQ(take_key_waits(), interactive);
  }
}

TEST_F(Decode, WriteAndReadFailuresAreReported) {
  // Over a megabyte of output: the failure is met by the background writer.
  std::string text = "begin 644 x\n";
  for (int i = 0; i < 400000; ++i) text += "#86)C\n";
  write_file("in.txt", text + "end\n");
  std::string full, unreadable;
  if (!full_disk_file(full) || !unreadable_file(unreadable)) {
    GTEST_SKIP() << "no file that fails every write, or none that cannot be read, here";
  }
  output_name_ = full;  // a name the user typed may lead anywhere
  EXPECT_EQ(decode_file(settings_, "in.txt", output_name_), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.txt for decoding...\r\n"
            "    uudecoded output file will be named " +
                full +
                "\r\n"
                "\a\aError writing to output file " +
                full + "\r\n");

  EXPECT_EQ(decode(unreadable), -1);
  EXPECT_EQ(take_console_output(), "Opening input file " + unreadable +
                                       " for decoding...\r\n"
                                       "\a\aError reading input file " +
                                       unreadable + "\r\n");
}

TEST_F(Decode, NamesWithANulByteTouchNoOtherFile) {
  using namespace std::string_literals;
  write_file("notes.txt", "precious\n");
  const std::string text = "begin 644 notes.txt\0.bin\n#86)C\n`\nend\n"s;
  write_file("in.uue", text);
  // From the begin line: refused like any other unsafe name.
  EXPECT_EQ(decode("in.uue"), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue for decoding...\r\n"
            "Refusing output file name notes.txt\\x00.bin from the begin line!\r\n"s);
  // Typed: the input, a series to merge and the output each name no file.
  EXPECT_EQ(decode("in.uue\0zz"s), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue\\x00zz for decoding...\r\n"
            "Unable to open input file in.uue\\x00zz!\r\n"s);
  write_file("in", text);
  EXPECT_EQ(decode("in\0.uue"s, true), 0);
  EXPECT_EQ(take_console_output(),
            "Opening input file in\\x00.1 for decoding...\r\n"
            "    Unable to open next file (in\\x00.1)\r\n"
            "    ...assuming no more sections.\r\n"s);
  settings_.merge_multiple_files = 0;
  settings_.interactive = 1;
  output_name_ = "notes.txt\0.x"s;
  EXPECT_EQ(decode_file(settings_, "in.uue", output_name_), -1);
  EXPECT_EQ(take_console_output(),
            "Opening input file in.uue for decoding...\r\n"
            "    uudecoded output file will be named notes.txt\\x00.x\r\n"
            "Error opening output file notes.txt\\x00.x\r\n"
            "Press any key to continue...\r\n"s);
  EXPECT_EQ(take_key_waits(), 1);

  EXPECT_EQ(read_file("notes.txt"), "precious\n");
  EXPECT_EQ(count_files(), 3);  // notes.txt, in.uue, in
}

TEST(DecodeLineReading, BulkAndPieceByPieceAgree) {
  // Megabytes of data lines, so that the buffer is refilled in all sorts of
  // places, with every kind of line that the bulk reader leaves to the piece
  // rules mixed in.
  std::string line(61, 'M');
  for (std::size_t i = 1; i < line.size(); ++i) line[i] = static_cast<char>(33 + (i * 7) % 63);
  const std::string odd[] = {
      line.substr(0, 20) + "\r" + line.substr(21) + "\r\n",  // a CR in mid-line
      line + "\r\r\n",                                       // CR CR LF
      line.substr(0, 60) + "\r\n",                           // stripped of a character
      line + "xy\n",                                         // too long
      std::string(254, 'M') + "\n",                          // a piece of 254
      "endpoints\n",                                         // 5 bytes of data
      "Subject: part 2\r\n",                                 // mail text
      "\r\n",                                                // an empty line
      line + "\n",                                           // LF alone
  };
  std::string text = "From: a\r\n\r\nbegin 644 out.bin\r\n";
  for (int i = 0; i < 60000; ++i)
    text += i % 997 == 0 ? odd[static_cast<std::size_t>(i / 997) % std::size(odd)] : line + "\r\n";
  text += "`\r\nend\r\n";

  struct Outcome {
    std::int16_t result;
    std::string said, output;
  };
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    Outcome outcomes[2];
    for (const LineReading reading : {LineReading::kBulk, LineReading::kPieceByPiece}) {
      TempDir dir;
      Settings settings = start_batch_test();
      settings.merge_multiple_files = merge;
      write_file(merge ? "in.1" : "in.uue", text);
      std::string output_name;
      const std::int16_t result = decode_file_reading(settings, "in.uue", output_name, reading);
      outcomes[reading == LineReading::kBulk ? 0 : 1] = {result, take_console_output(),
                                                         read_file("out.bin")};
    }
    EXPECT_EQ(outcomes[0].result, outcomes[1].result);
    EXPECT_EQ(outcomes[0].said, outcomes[1].said);
    EXPECT_GT(outcomes[0].output.size(), 2'000'000u);
    EXPECT_TRUE(outcomes[0].output == outcomes[1].output);
  }
}
