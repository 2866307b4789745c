#include "codec/cell_codec.h"

#include <array>
#include <cstring>

#include "codec/line_format.h"

namespace {

constexpr char cell_char(unsigned value) {
  return value == 0 ? '`' : static_cast<char>(value + 32);
}

// Twelve bits to their two characters: a cell is two lookups.
constexpr auto kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (unsigned v = 0; v < 4096; ++v) {
    pairs[v] = {cell_char(v >> 6), cell_char(v & 63)};
  }
  return pairs;
}();

// A character to its six bits, already shifted to its place in the cell's
// 24 bits: a cell is four lookups and three ORs.
constexpr auto kPlaced = [] {
  std::array<std::array<std::uint32_t, 256>, 4> placed{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto value = static_cast<std::uint32_t>(six_bit_value(static_cast<char>(c)));
    for (unsigned i = 0; i < 4; ++i) placed[i][c] = value << (18 - 6 * i);
  }
  return placed;
}();

inline void encode_cell_fast(const unsigned char* in, char* out) {
  const unsigned bits = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
  std::memcpy(out, kPairs[bits >> 12].data(), 2);
  std::memcpy(out + 2, kPairs[bits & 0xFFF].data(), 2);
}

inline void decode_cell_fast(const char* in, unsigned char* out) {
  const auto c = [in](int i) { return static_cast<unsigned char>(in[i]); };
  const std::uint32_t bits =
      kPlaced[0][c(0)] | kPlaced[1][c(1)] | kPlaced[2][c(2)] | kPlaced[3][c(3)];
  out[0] = static_cast<unsigned char>(bits >> 16);
  out[1] = static_cast<unsigned char>(bits >> 8);
  out[2] = static_cast<unsigned char>(bits);
}

}  // namespace

void encode_cell(const unsigned char* in, char* out) { encode_cell_fast(in, out); }

std::int16_t encode_line(const unsigned char* data, char* out, std::int16_t count) {
  // For count >= 1 the length character is never a space.
  out[0] = static_cast<char>(count + 32);
  char* cell = out + 1;
  for (int pos = 0; pos < count; pos += kBytesPerCell, cell += kCharsPerCell) {
    encode_cell_fast(data + pos, cell);
  }
  cell[0] = '\r';
  cell[1] = '\n';
  return static_cast<std::int16_t>(cell + 2 - out);
}

void decode_cell(const char* in, unsigned char* out) { decode_cell_fast(in, out); }

std::int16_t decode_line(const char* line, unsigned char* out) {
  const int count = six_bit_value(line[0]);
  const char* cell = line + 1;
  for (int pos = 0; pos < count; pos += kBytesPerCell, cell += kCharsPerCell) {
    decode_cell_fast(cell, out + pos);
  }
  return static_cast<std::int16_t>(count);
}
