#include "io/text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

Lines lines_of_file(TextFile& file) {
  Lines lines;
  TextLine line;
  while (file.next_line(line)) lines.emplace_back(line.text);
  EXPECT_FALSE(file.read_failed());
  return lines;
}

// The lines of `bytes`, read from a file on disk and from memory alike.
Lines lines_of(const std::string& bytes) {
  TempDir dir;
  write_file("in.txt", bytes);
  TextFile file;
  EXPECT_TRUE(file.open("in.txt"));
  const Lines from_disk = lines_of_file(file);
  file.open_text(bytes);
  EXPECT_EQ(lines_of_file(file), from_disk);
  return from_disk;
}

}  // namespace

TEST(TextFile, EveryLineBreakIsOneRuleOfTheText) {
  struct Case {
    std::string name, bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"LF", "begin 644 x\n#86)C\nend\n", {"begin 644 x", "#86)C", "end"}},
      {"CR LF", "begin 644 x\r\n#86)C\r\nend\r\n", {"begin 644 x", "#86)C", "end"}},
      {"CR CR LF", "begin 644 x\r\r\n#86)C\r\r\nend\r\r\n", {"begin 644 x", "#86)C", "end"}},
      {"CR alone", "begin 644 x\r#86)C\r`\rend\r", {"begin 644 x", "#86)C", "`", "end"}},
      // Each CR that stands alone is a break: two make an empty line.
      {"an empty line", "a\r\rb", {"a", "", "b"}},
      // Mail with every kind of line end, as a mailbox of several mails.
      {"mixed", "a\nb\r\nc\rd\r\r\ne\r", {"a", "b", "c", "d", "e"}},
      {"a CR in mid-line", "be\rgin\n", {"be", "gin"}},
      {"a run of CRs alone", "a\r\r\r\rb\r\r\nc\r\r", {"a", "", "", "", "b", "c", ""}},
      {"Ctrl-Z", "a\rb\x1A\rc\r", {"a", "b"}},
      {"no line break at all", "abc", {"abc"}},
      {"nothing", "", {}},
      {"Ctrl-Z first", "\x1A\x1A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.bytes), c.lines);
  }
}

TEST(TextFile, NoBufferEdgeChangesWhereALineEnds) {
  // Lines of 61 characters over several megabytes, with every kind of line
  // break: every refill lands inside a line, or between a CR and its LF,
  // somewhere; a CR LF cut by a buffer's edge is still one break.
  const std::string text(60, 'M');
  for (const char* line_break : {"\n", "\r\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(std::string(line_break).size());
    std::string bytes;
    std::size_t count = 0;
    for (; bytes.size() < (3u << 20); ++count) bytes += text + line_break;
    const Lines lines = lines_of(bytes);
    ASSERT_EQ(lines.size(), count);
    for (const std::string& line : lines) ASSERT_EQ(line, text);
  }
  // A CR right at the end of the first buffer, its LF at the start of the
  // next.
  std::string bytes(kFileBufferSize - 5, '\n');
  bytes += "aaaa\r\nb\r";
  const Lines lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), kFileBufferSize - 3);
  EXPECT_EQ(lines[lines.size() - 2], "aaaa");
  EXPECT_EQ(lines.back(), "b");
  // Runs of CRs across the edge: before an LF one break, alone one each.
  const std::string edge(kFileBufferSize - 3, '\n');
  EXPECT_EQ(lines_of(edge + "x\r\r\r\r\r\nb").size(), edge.size() + 2);
  const Lines lone = lines_of(edge + "x\r\r\r\r\r\rb");
  EXPECT_EQ(lone.size(), edge.size() + 7);
  EXPECT_EQ(lone.back(), "b");
  // A run longer than any buffer is read through once, not once a line.
  EXPECT_EQ(lines_of(std::string(3 * kFileBufferSize, '\r') + "b").size(), 3 * kFileBufferSize + 1);
}

// Every refill puts the text at its bytes' offset within a page of the
// file, however much of a line it keeps: the system then copies the file's
// pages onto pages (io/input_file.h).
TEST(TextFile, TheTextStandsAtItsOffsetsWithinAPageOfTheFile) {
  TempDir dir;
  std::string bytes;
  std::vector<std::size_t> ends;  // where each line's break ends in the file
  for (std::size_t i = 0; bytes.size() < 3 * kFileBufferSize; ++i) {
    // Lines of every length up to well past the ones taken in place, some
    // ended by CR LF.
    std::size_t length = (i * 37) % 1500;
    // One whose CR ends the first buffer: the refill keeps it, to see
    // whether an LF follows.
    const std::size_t before_edge = kFileBufferSize - 1 - bytes.size();
    if (bytes.size() < kFileBufferSize && before_edge < length + 2) length = before_edge;
    bytes.append(length, static_cast<char>('a' + i % 26));
    bytes += i % 3 == 0 || length == before_edge ? "\r\n" : "\n";
    ends.push_back(bytes.size());
  }
  ASSERT_EQ(bytes.substr(kFileBufferSize - 1, 2), "\r\n");
  write_file("in.txt", bytes);
  TextFile file;
  ASSERT_TRUE(file.open("in.txt"));
  TextLine line;
  for (const std::size_t end : ends) {
    ASSERT_TRUE(file.next_line(line));
    const auto at = reinterpret_cast<std::uintptr_t>(file.buffered().data());
    ASSERT_EQ((at - end) % kFileBufferPlacing, 0u) << "after line " << line.number;
  }
  EXPECT_FALSE(file.next_line(line));
}

TEST(TextFile, APipeThatHandsOverACrBeforeItsLfReadsOneBreak) {
  TempDir dir;
  if (!make_fifo("pipe")) GTEST_SKIP() << "no FIFOs here";
  std::thread writer([] {
    std::ofstream out("pipe", std::ios::binary);
    for (const char* part : {"begin 644 x\r", "\n#86)C\r", "\n"}) {
      out << part << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  TextFile file;
  ASSERT_TRUE(file.open("pipe"));
  const Lines lines = lines_of_file(file);
  writer.join();
  EXPECT_EQ(lines, (Lines{"begin 644 x", "#86)C"}));
}

TEST(TextFile, LinesAreNumberedAndLongOnesKeptToTheirLimit) {
  const std::string longest(kMaxLineKept, 'x');
  for (const char* line_break : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(std::string(line_break).size());
    std::string bytes;
    for (const std::string& line : {"one"s, ""s, std::string(3000, 'l'), longest + "yz", "two"s}) {
      bytes += line + line_break;
    }
    TextFile file;
    file.open_text(bytes);
    std::vector<std::int64_t> numbers;
    Lines lines;
    std::vector<bool> cut;
    TextLine line;
    while (file.next_line(line)) {
      numbers.push_back(line.number);
      lines.emplace_back(line.text);
      cut.push_back(line.cut);
    }
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lines, (Lines{"one", "", std::string(3000, 'l'), longest, "two"}));
    EXPECT_EQ(cut, (std::vector<bool>{false, false, false, true, false}));
  }
}

TEST(TextFile, DirectoriesAndMissingFilesDoNotOpen) {
  TempDir dir;
  TextFile file;
  EXPECT_FALSE(file.open("."));
  EXPECT_FALSE(file.open("missing"));
}
