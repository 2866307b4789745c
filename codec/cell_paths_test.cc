#include "codec/cell_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "codec/cells_scalar.h"
#include "codec/line_format.h"

namespace {

// The paths this processor can run; the others are reported and skipped.
std::vector<const CellPath*> runnable_paths() {
  std::vector<const CellPath*> paths;
  for (const CellPath* path : cell_paths()) {
    if (path->supported()) {
      paths.push_back(path);
    } else {
      std::printf("cell path %s: not supported here, not tested\n", path->name);
    }
  }
  return paths;
}

// The bytes of base64 cells by the bit rules, apart from the tables: each
// character stands for its place in the alphabet.
std::vector<unsigned char> base64_reference(const std::string& chars) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 4 <= chars.size(); i += 4) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      bits = bits << 6 | static_cast<std::uint32_t>(kBase64Alphabet.find(chars[i + k]));
    }
    for (int k = 2; k >= 0; --k) bytes.push_back(static_cast<unsigned char>(bits >> (8 * k)));
  }
  return bytes;
}

}  // namespace

TEST(CellPaths, PortablePathIsAlwaysThereAndTheActiveOneIsRunnable) {
  ASSERT_FALSE(cell_paths().empty());
  EXPECT_EQ(cell_paths().back(), &kScalarCells);
  EXPECT_STREQ(kScalarCells.name, "scalar");
  EXPECT_TRUE(kScalarCells.supported());
  EXPECT_TRUE(active_cell_path().supported());
}

// Without PELKAN_CELL_PATH the fastest path the processor has is used; with
// it, the path it names, which the suite is then run on. A name that is not
// taken (unknown, or of a path this processor lacks) fails here, so that a
// run meant for one path cannot quietly test another.
TEST(CellPaths, TheForcedPathOrElseTheFastestIsActive) {
  const char* forced = std::getenv("PELKAN_CELL_PATH");
  if (forced != nullptr) {
    EXPECT_STREQ(active_cell_path().name, forced);
    return;
  }
  const CellPath* fastest = nullptr;
  for (const CellPath* path : cell_paths()) {
    if (fastest == nullptr && path->supported()) fastest = path;
  }
  EXPECT_EQ(&active_cell_path(), fastest);
}

TEST(CellPaths, KnownCells) {
  struct Case {
    std::string bytes, chars;
  };
  const std::vector<Case> cases = {
      {"abc", "86)C"},
      {std::string(3, '\0'), "````"},
      {"\xFF\xFF\xFF", "____"},
      {std::string("A\0\0", 3), "00``"},
  };
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    for (const Case& c : cases) {
      char out[4];
      path->encode_cells(reinterpret_cast<const unsigned char*>(c.bytes.data()), out, 1);
      EXPECT_EQ(std::string(out, 4), c.chars);
      unsigned char back[3];
      path->decode_cells(c.chars.data(), back, 1);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 3), c.bytes);
    }
    // 13 cells of "abc": every block size and the scalar tail at once.
    std::string bytes, expected;
    for (int i = 0; i < 13; ++i) {
      bytes += "abc";
      expected += "86)C";
    }
    std::string out(52, '?');
    path->encode_cells(reinterpret_cast<const unsigned char*>(bytes.data()), out.data(), 13);
    EXPECT_EQ(out, expected);
    std::string back(39, '?');
    path->decode_cells(expected.data(), reinterpret_cast<unsigned char*>(back.data()), 13);
    EXPECT_EQ(back, bytes);
  }
}

TEST(CellPaths, AllPathsAgreeByteForByteAndStayInBounds) {
  std::mt19937 random(11);
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    for (std::size_t cells = 0; cells <= 40; ++cells) {
      SCOPED_TRACE(cells);
      for (int trial = 0; trial < 50; ++trial) {
        // Guard bytes around each buffer catch reads and writes past it
        // (ASan catches the reads in the sanitizer build).
        std::vector<unsigned char> bytes(3 * cells + 64, 0xA5);
        for (std::size_t i = 32; i < 32 + 3 * cells; ++i)
          bytes[i] = static_cast<unsigned char>(random());
        std::string chars(4 * cells + 64, '#');
        std::string reference(4 * cells + 64, '#');
        path->encode_cells(bytes.data() + 32, chars.data() + 32, cells);
        encode_cells_scalar(bytes.data() + 32, reference.data() + 32, cells);
        ASSERT_EQ(chars, reference);

        // Decoding takes any byte as a cell character, modulo 64.
        std::string text(4 * cells + 64, '#');
        for (std::size_t i = 32; i < 32 + 4 * cells; ++i) text[i] = static_cast<char>(random());
        std::vector<unsigned char> decoded(3 * cells + 64, 0x5A);
        std::vector<unsigned char> expected(3 * cells + 64, 0x5A);
        path->decode_cells(text.data() + 32, decoded.data() + 32, cells);
        decode_cells_scalar(text.data() + 32, expected.data() + 32, cells);
        ASSERT_EQ(decoded, expected);

        // And the round trip.
        std::vector<unsigned char> back(3 * cells + 64, 0xA5);
        path->decode_cells(chars.data() + 32, back.data() + 32, cells);
        ASSERT_EQ(back, bytes);
      }
    }
  }
}

TEST(CellPaths, Base64CellsOfEveryPathFollowTheBitRulesAndFindEveryStranger) {
  // Next to each range of the alphabet ("*", ",", ".", ":", "@", "[", "`",
  // "{"), the pad, line breaks, and characters of the alphabet with their
  // high bit set ("+", "/", "A", "z"), which a lookup by 7 bits would take.
  const std::string strangers = {'*', ',',    '.',    ':',    '@',    '[',    '`',
                                 '{', '=',    '\r',   '\n',   ' ',    '-',    '_',
                                 0,   '\x7F', '\x80', '\xAB', '\xAF', '\xC1', '\xFA'};
  std::mt19937 random(13);
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    for (std::size_t cells = 0; cells <= 40; ++cells) {
      SCOPED_TRACE(cells);
      for (int trial = 0; trial < 20; ++trial) {
        // Guard bytes around each buffer catch reads and writes past it.
        std::string text(4 * cells + 64, '#');
        for (std::size_t i = 32; i < 32 + 4 * cells; ++i) text[i] = kBase64Alphabet[random() % 64];
        std::vector<unsigned char> decoded(3 * cells + 64, 0x5A);
        std::vector<unsigned char> expected = decoded;
        const std::vector<unsigned char> bytes = base64_reference(text.substr(32, 4 * cells));
        std::copy(bytes.begin(), bytes.end(), expected.begin() + 32);
        ASSERT_TRUE(path->decode_base64_cells(text.data() + 32, decoded.data() + 32, cells));
        ASSERT_EQ(decoded, expected);
      }
      std::string text(4 * cells + 64, '#');
      for (std::size_t i = 32; i < 32 + 4 * cells; ++i) text[i] = kBase64Alphabet[random() % 64];
      for (std::size_t at = 32; at < 32 + 4 * cells; ++at) {
        for (const char stranger : strangers) {
          std::string broken = text;
          broken[at] = stranger;
          std::vector<unsigned char> decoded(3 * cells + 64, 0x5A);
          EXPECT_FALSE(path->decode_base64_cells(broken.data() + 32, decoded.data() + 32, cells))
              << "at " << at - 32 << ": " << static_cast<int>(static_cast<unsigned char>(stranger));
        }
      }
    }
  }
}
