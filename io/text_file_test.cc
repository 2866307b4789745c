#include "io/text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

namespace {

std::vector<std::string> pieces_of(const std::string& bytes) {
  TempDir dir;
  write_file("in.txt", bytes);
  TextFile file;
  EXPECT_TRUE(file.open("in.txt"));
  std::vector<std::string> pieces;
  std::string_view piece;
  while (file.next_piece(piece)) pieces.emplace_back(piece);
  EXPECT_FALSE(file.read_failed());
  return pieces;
}

using Pieces = std::vector<std::string>;

}  // namespace

TEST(TextFile, EveryLineBreakComesOutAsLf) {
  const Pieces expected = {"begin 644 x\n", "#86)C\n", "end\n"};
  EXPECT_EQ(pieces_of("begin 644 x\r\n#86)C\r\nend\r\n"), expected);
  EXPECT_EQ(pieces_of("begin 644 x\n#86)C\nend\n"), expected);
  EXPECT_EQ(pieces_of("begin 644 x\r\r\n#86)C\r\r\nend\r\r\n"), expected);
  // A CR anywhere is dropped, not only before LF.
  EXPECT_EQ(pieces_of("be\rgin 644 x\n#86\r)C\nend\r"),
            (Pieces{"begin 644 x\n", "#86)C\n", "end"}));
}

TEST(TextFile, ATextWithNoLfEndsItsLinesInCr) {
  // The first buffer decides: a CR and no LF in it, and every CR of the
  // file is a line break; an LF in it, and every CR is dropped as ever.
  const std::string a253(253, 'a'), a254(254, 'a'), a300(300, 'a');
  // Enough lines of 61 characters and a CR to fill the first buffer.
  std::string full_buffer;
  while (full_buffer.size() < kFileBufferSize) full_buffer += std::string(60, 'M') + "\r";
  const Pieces full_pieces(full_buffer.size() / 61, std::string(60, 'M') + "\n");
  const auto then = [&full_pieces](const Pieces& more) {
    Pieces pieces = full_pieces;
    pieces.insert(pieces.end(), more.begin(), more.end());
    return pieces;
  };
  struct Case {
    std::string name, bytes;
    Pieces pieces;
  };
  const Case cases[] = {
      {"CR alone", "begin 644 x\r#86)C\r`\rend\r", {"begin 644 x\n", "#86)C\n", "`\n", "end\n"}},
      {"an empty line", "a\r\rb", {"a\n", "\n", "b"}},
      {"a lone CR at the end", "abc\r", {"abc\n"}},
      {"Ctrl-Z", "a\rb\x1A\rc\r", {"a\n", "b"}},
      {"pieces of 254",
       a300 + "\r" + a253 + "\r" + a254 + "\r",
       {a254, std::string(46, 'a') + "\n", a253 + "\n", a254, "\n"}},
      // An LF past the first buffer is a line break too.
      {"an LF after the first buffer", full_buffer + "x\ny\r", then({"x\n", "y\n"})},
      // An LF anywhere in the first buffer: CRs are dropped, wherever.
      {"an LF at its end", "a\rb\rc\n", {"abc\n"}},
      {"CR LF", "a\r\nb\r\r\nc\rd\n", {"a\n", "b\n", "cd\n"}},
      {"no line break at all", "abc", {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pieces_of(c.bytes), c.pieces);
  }
}

TEST(TextFile, APipeThatHandsOverACrBeforeItsLfReadsAsEver) {
  // A writer that sends "begin 644 x\r" and only later its LF: the first
  // read holds a CR and no LF, but the file has not ended, so it cannot tell
  // yet.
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
  Pieces pieces;
  std::string_view piece;
  while (file.next_piece(piece)) pieces.emplace_back(piece);
  writer.join();
  EXPECT_EQ(pieces, (Pieces{"begin 644 x\n", "#86)C\n"}));
}

TEST(TextFile, LinesAreCountedAtTheirBreaks) {
  for (const char* line_break : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(std::string(line_break).size());
    TempDir dir;
    std::string bytes;
    for (const std::string& line : {"one"s, "two"s, ""s, std::string(300, 'x')}) {
      bytes += line + line_break;
    }
    write_file("in.txt", bytes);
    TextFile file;
    ASSERT_TRUE(file.open("in.txt"));
    std::vector<std::int64_t> numbers;
    std::string_view piece;
    while (file.next_piece(piece)) numbers.push_back(file.line_number());
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 3, 4, 4}));
  }
}

TEST(TextFile, CtrlZEndsTheFile) {
  EXPECT_EQ(pieces_of("one\ntw\x1Ao\nthree\n"), (Pieces{"one\n", "tw"}));
  EXPECT_EQ(pieces_of("one\n\x1A"), (Pieces{"one\n"}));
  EXPECT_EQ(pieces_of(std::string("\x1A\x1A\x1A")), Pieces{});
  EXPECT_EQ(pieces_of(""), Pieces{});
}

TEST(TextFile, LongLinesComeInPiecesOf254) {
  const std::string a253(253, 'a'), a254(254, 'a'), a300(300, 'a');
  EXPECT_EQ(pieces_of(a253 + "\nx"), (Pieces{a253 + "\n", "x"}));
  EXPECT_EQ(pieces_of(a254 + "\n"), (Pieces{a254, "\n"}));
  EXPECT_EQ(pieces_of(a300 + "\n"), (Pieces{a254, std::string(46, 'a') + "\n"}));
  // The limit counts characters after the CRs are dropped.
  EXPECT_EQ(pieces_of(std::string(253, 'a') + "\r\r\n"), (Pieces{a253 + "\n"}));
}

TEST(TextFile, PiecesCrossBufferBoundariesIntact) {
  // Lines of 61 characters over several megabytes: every refill lands inside
  // a line somewhere.
  const std::string line = std::string(60, 'M') + "\n";
  for (const char* line_break : {"\n", "\r\n", "\r"}) {
    const std::string written = std::string(60, 'M') + line_break;
    std::string bytes;
    while (bytes.size() < (3u << 20)) bytes += written;
    const Pieces pieces = pieces_of(bytes);
    ASSERT_EQ(pieces.size(), bytes.size() / written.size());
    for (const std::string& p : pieces) ASSERT_EQ(p, line);
  }
}

TEST(TextFile, DirectoriesAndMissingFilesDoNotOpen) {
  TempDir dir;
  TextFile file;
  EXPECT_FALSE(file.open("."));
  EXPECT_FALSE(file.open("missing"));
}
