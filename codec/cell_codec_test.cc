#include "codec/cell_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codec/cells_scalar.h"
#include "codec/line_format.h"

namespace {

// The cell rules written out bit by bit, independently of the tables.
std::string reference_cell(unsigned char b0, unsigned char b1, unsigned char b2) {
  const unsigned values[4] = {
      static_cast<unsigned>(b0 >> 2), static_cast<unsigned>(((b0 & 0x03) << 4) | (b1 >> 4)),
      static_cast<unsigned>(((b1 & 0x0F) << 2) | (b2 >> 6)), static_cast<unsigned>(b2 & 0x3F)};
  std::string cell;
  for (unsigned v : values) cell += v == 0 ? '`' : static_cast<char>(v + 32);
  return cell;
}

std::string encode(const std::string& bytes, std::size_t count) {
  std::string padded = bytes;
  padded.resize(count + 3, '\0');
  char out[kMaxDataLine];
  const std::int16_t length = encode_line(reinterpret_cast<const unsigned char*>(padded.data()),
                                          out, static_cast<std::int16_t>(count));
  return std::string(out, static_cast<std::size_t>(length));
}

std::string decode(const std::string& line) {
  unsigned char out[kMaxLineCount + 3];
  const std::int16_t n = decode_line(line.c_str(), out);
  return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
}

}  // namespace

TEST(EncodeLine, KnownLines) {
  struct Case {
    std::string bytes;
    std::size_t count;
    std::string line;
  };
  const Case cases[] = {
      {"abc", 3, "#86)C\r\n"},
      {std::string(3, '\0'), 3, "#````\r\n"},
      {"\xFF\xFF\xFF", 3, "#____\r\n"},
      {"A", 1, "!00``\r\n"},                       // zero pad bytes
      {std::string("A\x55\x55"), 1, "!0555\r\n"},  // the pad bytes show
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(encode(c.bytes, c.count), c.line);
  }
}

TEST(EncodeLine, LengthCharacterAndSizeFollowTheCount) {
  struct Case {
    std::size_t count;
    char first;
    std::size_t size;
  };
  const Case cases[] = {{1, '!', 7},  {2, '"', 7},   {3, '#', 7},
                        {4, '$', 11}, {45, 'M', 63}, {57, 'Y', 79}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string line = encode(std::string(c.count, 'x'), c.count);
    EXPECT_EQ(line.front(), c.first);
    EXPECT_EQ(line.size(), c.size);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.find(' '), std::string::npos);
  }
}

TEST(EncodeCell, AgreesWithTheBitRulesForEveryTwelveBitHalf) {
  // Each half of a cell is looked up by 12 bits; cover all of both halves.
  for (unsigned v = 0; v < 4096; ++v) {
    const unsigned char high[3] = {static_cast<unsigned char>(v >> 4),
                                   static_cast<unsigned char>((v & 15) << 4), 0};
    const unsigned char low[3] = {0, static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v)};
    for (const unsigned char* in : {high, low}) {
      char out[4];
      encode_cell(in, out);
      ASSERT_EQ(std::string(out, 4), reference_cell(in[0], in[1], in[2])) << v;
    }
  }
}

TEST(DecodeCell, ReadsEveryCharacterModulo64) {
  // Space and "`" both read as 0; characters outside 0x20..0x5F wrap.
  struct Case {
    std::string cell;
    std::string bytes;
  };
  const Case cases[] = {
      {"86)C", "abc"},          {"````", std::string(3, '\0')}, {"    ", std::string(3, '\0')},
      {"____", "\xFF\xFF\xFF"}, {"\x78\x76\x69\x83", "abc"},  // "86)C" plus 64 each
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    unsigned char out[3];
    decode_cell(c.cell.data(), out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), c.bytes);
  }
}

TEST(DecodeLine, CountComesFromTheFirstCharacter) {
  EXPECT_EQ(decode("#86)C\n"), "abc");
  EXPECT_EQ(decode("!00``\n"), "A");
  EXPECT_EQ(decode("!0555\n"), "A");  // pad bits are ignored
  EXPECT_EQ(decode("`\n"), "");
  EXPECT_EQ(decode(" \n"), "");
  EXPECT_EQ(decode("#86)C"), "abc");  // other encoders' spaces for "`":
  EXPECT_EQ(decode("#    "), std::string(3, '\0'));
}

TEST(CellCodec, RoundTripsEveryLengthOfRandomData) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    for (std::size_t count = 1; count <= 57; ++count) {
      std::string bytes(count, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      const std::string line = encode(bytes, count);
      ASSERT_EQ(decode(line), bytes) << line;
    }
  }
}
