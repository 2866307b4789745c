#include "decode/section_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/cell_codec.h"
#include "codec/line_format.h"
#include "io/binary_file.h"
#include "io/text_file.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kCut = "----------------------CUT HERE----------------\r\n";

// 45 bytes; with `zeros`, the last 30 of them are zero.
std::string bytes_45(char first, bool zeros) {
  std::string bytes(45, first);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(first + i);
  if (zeros) std::fill(bytes.begin() + 15, bytes.end(), '\0');
  return bytes;
}

// The data line of `bytes` as an encoder that writes a space for zero
// writes it, without its line break; `strip` drops its trailing blanks as a
// mailer does.
std::string line_of(const std::string& bytes, bool strip = false) {
  char out[128];
  const auto length = encode_line(reinterpret_cast<const unsigned char*>(bytes.data()), out,
                                  static_cast<std::int16_t>(bytes.size()));
  std::string line(out, static_cast<std::size_t>(length) - 2);
  std::replace(line.begin() + 1, line.end(), '`', ' ');
  if (strip) line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

struct Read {
  std::string bytes;
  SectionStop stop;
  std::int64_t damaged, doubtful;
};

// Reads `text` as section 1 (right after its begin line) or as a later
// section of a merge, after a section 1 of one full line of 45 bytes, whose
// bytes are not returned.
Read read_section(const std::string& text, bool later) {
  TempDir dir;
  write_file("t1", line_of(bytes_45('A', false)) + "\n");
  write_file("t", text);
  TextFile file;
  LineSource lines(file);
  SectionReader reader(lines, true, LineReading::kPieceByPiece);
  BinaryWriter output;
  EXPECT_EQ(output.open("out", OutputRules()), OutputOpen::kOpened);
  if (later) {
    EXPECT_TRUE(file.open("t1"));
    reader.start_encoding();
    EXPECT_EQ(reader.read(output), SectionStop::kEndOfFile);
    lines.clear();
    reader.start_later_section();
  } else {
    reader.start_encoding();
  }
  EXPECT_TRUE(file.open("t"));
  const SectionStop stop = reader.read(output);
  EXPECT_TRUE(output.close());
  return {read_file("out").substr(later ? 45 : 0), stop, reader.damage().damaged().count,
          reader.damage().doubtful().count};
}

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

TEST(SectionReader, StrippedLinesAreDataWhereDataStands) {
  const std::string a = bytes_45('A', false), z = bytes_45('B', true), y = bytes_45('C', true);
  const std::string full = line_of(a) + "\n", cut = line_of(z, true) + "\n";
  const std::string cut2 = line_of(y, true) + "\n";
  ASSERT_LT(cut.size(), full.size());
  const std::string short_cut = line_of(std::string("ab\0", 3), true) + "\n";  // "#86)"
  struct Case {
    const char* what;
    std::string text;
    bool later;
    std::string bytes;
    std::int64_t damaged, doubtful;
  };
  const Case cases[] = {
      {"first after the begin line", cut + full, false, z + a, 0, 0},
      {"between data lines", full + cut + cut2 + full, false, a + z + y + a, 0, 0},
      {"last before the cut line", full + cut + std::string(kCutLine) + "\n", false, a + z, 0, 0},
      {"last before the end of the file", full + cut, false, a + z, 0, 0},
      {"short, before the stripped terminator", full + short_cut + "\nend\n", false,
       a + std::string("ab\0", 3), 0, 0},
      {"first after a later section's headers", "Subject: 2\n\n" + cut + full, true, z + a, 0, 0},
      {"alone between the cut lines of a later section",
       "Subject: 2\n\n" + std::string(kCutLine) + "\n" + cut + cut2 + std::string(kCutLine) + "\n",
       true, z + y, 0, 0},
      // With nothing after it that is data, it cannot be told from mail
      // text: that is said, since the section holds no data at all.
      {"alone after a later section's headers", "Subject: 2\n\n" + cut + "\n-- \nSender\n", true,
       "", 0, 1},
      // Mail text: another count, or no data after it at a section's start.
      {"a signature after the data", full + "-- \nSender\n", false, a, 0, 0},
      {"a header above the data", "MAILER-DAEMON\n\n" + full, true, a, 0, 0},
      {"a part line above the data", "PART 2 OF 5\n" + full, true, a, 0, 0},
      // Full-count lines after data but followed by text cannot be told.
      {"text after the data", full + cut + "Thanks!\n", false, a, 0, 1},
      {"text between data lines", full + "MAILER-DAEMON\nthanks\n" + full, false, a + a, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_section(c.text, c.later);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.damaged, c.damaged);
    EXPECT_EQ(read.doubtful, c.doubtful);
  }
}

TEST(SectionReader, QuotedPrintableIsUndoneWhereItGivesADataLine) {
  const std::string a = bytes_45('A', false);
  // A cell's first character is "=" (value 29) when its first byte is 116:
  // eight of them make the line longer than 76 characters once escaped,
  // which a mail program breaks with a final "=".
  std::string equals = a;
  for (std::size_t at = 0; at < 24; at += 3) equals[at] = 116;
  const std::string plain = line_of(a) + "\n";
  std::string line = line_of(equals);
  std::string escaped;
  for (const char c : line) escaped += c == '=' ? std::string("=3D") : std::string(1, c);
  ASSERT_GT(escaped.size(), 76u);
  std::size_t cut = 75;  // never inside an escape
  while (escaped[cut - 1] == '=' || escaped[cut - 2] == '=') --cut;
  const std::string broken = escaped.substr(0, cut) + "=\n" + escaped.substr(cut) + "\n";
  // A stripped line whose last character is "=", followed by a data line,
  // is no broken line, though the two joined would make a line of the
  // right length: 56 characters, then 5.
  const std::string stripped = "M" + std::string(55, 'A') + "=";
  struct Case {
    const char* what;
    std::string text, bytes;
  };
  const Case cases[] = {
      {"escaped", escaped + "\n" + plain, equals + a},
      {"escaped and broken", plain + broken + plain, a + equals + a},
      // Mail text with a final "=" joins the next line to no data line: the
      // next line is read again, as itself.
      {"mail text ending in =", "Total =\n" + plain, a},
      {"a stripped line ending in =", plain + stripped + "\n#86)C\n",
       a + bytes_of(stripped + "````") + "abc"},
      {"mail text with an escape", "caf=E9\n" + plain, a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool later : {false, true}) {
      const Read read = read_section(c.text, later);
      EXPECT_EQ(read.bytes, c.bytes);
      EXPECT_EQ(read.damaged, 0);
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
