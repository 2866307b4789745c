#include "io/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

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
  for (const char* line_break : {"\n", "\r\n"}) {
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
