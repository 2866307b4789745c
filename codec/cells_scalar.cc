#include "codec/cells_scalar.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "codec/data_lines.h"
#include "codec/line_format.h"

namespace {

// A cell character for a six-bit value: value + 32, but "`" for 0.
constexpr char cell_char(unsigned value) {
  return value == 0 ? '`' : static_cast<char>(value + 32);
}

constexpr auto kPairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (unsigned v = 0; v < 4096; ++v) pairs[v] = {cell_char(v >> 6), cell_char(v & 63)};
  return pairs;
}();

constexpr auto kPlaced = [] {
  std::array<std::array<std::uint32_t, 256>, 4> placed{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto value = static_cast<std::uint32_t>(six_bit_value(static_cast<char>(c)));
    for (unsigned i = 0; i < 4; ++i) placed[i][c] = value << (18 - 6 * i);
  }
  return placed;
}();

// Whether any of the `size` characters at `text` is a CR or an LF, eight at
// a time: a byte of x is zero exactly where (x - 1) & ~x has its high bit.
bool has_line_break(const char* text, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t lf = word ^ (kOnes * '\n');
    if ((((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs) return true;
  }
  for (; i < size; ++i) {
    if (text[i] == '\r' || text[i] == '\n') return true;
  }
  return false;
}

}  // namespace

void encode_cells_scalar(const unsigned char* in, char* out, std::size_t cells) {
  for (; cells > 0; --cells, in += 3, out += 4) {
    const unsigned bits = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
    std::memcpy(out, kPairs[bits >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[bits & 0xFFF].data(), 2);
  }
}

void decode_cells_scalar(const char* in, unsigned char* out, std::size_t cells) {
  for (; cells > 0; --cells, in += 4, out += 3) {
    const auto c = [in](int i) { return static_cast<unsigned char>(in[i]); };
    const std::uint32_t bits =
        kPlaced[0][c(0)] | kPlaced[1][c(1)] | kPlaced[2][c(2)] | kPlaced[3][c(3)];
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
  }
}

std::size_t encode_lines_scalar(const unsigned char* in, std::size_t cells, std::size_t lines,
                                char* out) {
  const std::size_t length = kCharsPerCell * cells + 3;
  for (std::size_t line = 0; line < lines; ++line, in += 3 * cells, out += length) {
    out[0] = static_cast<char>(3 * cells + 32);
    encode_cells_scalar(in, out + 1, cells);
    out[length - 2] = '\r';
    out[length - 1] = '\n';
  }
  return lines * length;
}

std::size_t decode_lines_scalar(const char* text, std::size_t size, unsigned char* out,
                                std::size_t room, std::size_t& written) {
  std::size_t at = 0;
  std::size_t made = 0;
  LineShape line;
  while (room - made >= kMaxLineCount && data_line_shape(text + at, size - at, line)) {
    const char* cells = text + at + 1;
    if (has_line_break(cells, kCharsPerCell * line.cells)) break;
    decode_cells_scalar(cells, out + made, line.cells);
    made += line.count;
    at += line.next;
  }
  written = made;
  return at;
}
