#include "codec/cell_codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "codec/cells_scalar.h"
#include "codec/line_format.h"
#include "tests/support/encoded_text.h"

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

// What decode_base64_line makes of `line`: its bytes, or nothing.
std::optional<std::string> decode_base64(const std::string& line) {
  std::string out(3 * (line.size() / 4), '?');
  const std::optional<std::size_t> n =
      decode_base64_line(line, reinterpret_cast<unsigned char*>(out.data()));
  if (!n) return std::nullopt;
  return out.substr(0, *n);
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

// Lines made by Python's base64 module, and GNU uuencode -m's first line of
// the bytes 0 to 44: through the test's own encoder, decoded, and back.
TEST(DecodeBase64Line, KnownLines) {
  struct Case {
    std::string bytes, line;
  };
  const Case cases[] = {
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string(3, '\0'), "AAAA"},
      {"\xFF\xFF\xFF", "////"},
      {"\xFB\xEF\xBE", "++++"},
      {std::string("\xF8\0\0\x03\xE0", 5), "+AAAA+A="},
      {std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f\x10\x11\x12\x13"
                   "\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f !\"#$%&'()*+,",
                   45),
       "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKiss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(base64(c.bytes), c.line);
    EXPECT_EQ(decode_base64(c.line), c.bytes);
  }
}

TEST(DecodeBase64Line, RefusesWhatIsNoBase64Line) {
  const std::string refused[] = {
      "",              // empty
      "Zm9",           // not whole cells
      "Zm9vY",         //
      "Zg=",           //
      "====",          // the closing line
      "Zm9vZ===",      // three pads
      "Z=g=",          // a pad before the last two places
      "=Zm9",          //
      "Zg==Zm9v",      // a pad in a cell before the last
      "Zm9vYmF=Zm9v",  //
      "Zm9v Zm9",      // characters outside the alphabet
      "Zm9-",          // the alphabet of names and addresses
      "Zm9_",          //
      "Zm9vYmF\r",     //
      "Zm\n=",         //
      "Z\xC7==",       // "G" with its high bit set
      std::string("Zm\0v", 4),
  };
  for (const std::string& line : refused) {
    SCOPED_TRACE(line);
    EXPECT_EQ(decode_base64(line), std::nullopt);
  }
}

TEST(DecodeBase64Line, IgnoresTheBitsOfAPaddedCellBeyondItsBytes) {
  // "Q" and "R" both start with the bits of "A"; "I", "J" and "L" with
  // those of "B".
  EXPECT_EQ(decode_base64("QR=="), "A");
  EXPECT_EQ(decode_base64("QQ=="), "A");
  EXPECT_EQ(decode_base64("QUI="), "AB");
  EXPECT_EQ(decode_base64("QUL="), "AB");
}

TEST(DecodeBase64Line, RoundTripsEveryLengthOfRandomData) {
  std::mt19937 random(5);
  for (int trial = 0; trial < 20; ++trial) {
    for (std::size_t size = 1; size <= 200; ++size) {
      std::string bytes(size, '\0');
      for (char& b : bytes) b = static_cast<char>(random());
      const std::string line = base64(bytes);
      ASSERT_EQ(decode_base64(line), bytes) << line;
    }
  }
}
