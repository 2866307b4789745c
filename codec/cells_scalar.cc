#include "codec/cells_scalar.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/cell_paths.h"
#include "codec/line_format.h"
#include "codec/line_walker.h"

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

// As kPlaced, for base64: a character outside its alphabet sets bits 24
// to 31, above every value, so that one test of the joined bits finds it.
constexpr std::uint32_t kNotBase64 = 0xFF000000u;
constexpr auto kBase64Placed = [] {
  std::array<std::array<std::uint32_t, 256>, 4> placed{};
  for (auto& table : placed) table.fill(kNotBase64);
  for (std::uint32_t value = 0; value < 64; ++value) {
    const auto c = static_cast<unsigned char>(kBase64Alphabet[value]);
    for (unsigned i = 0; i < 4; ++i) placed[i][c] = value << (18 - 6 * i);
  }
  return placed;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The high bit of each byte of `word` that is none of the form's characters
// (below space, or above "`"), and of no other: each byte is tested on its
// low 7 bits, whose sums carry into no other byte, so the bytes found are
// the same in either byte order; a byte with its high bit set is none of
// the form's anyway.
constexpr std::uint64_t stranger_bytes(std::uint64_t word) {
  const std::uint64_t low = word & kLows;
  const std::uint64_t below_space = ~(low + kOnes * (0x80 - ' ')) & kHighs;
  const std::uint64_t above_grave = (low + kOnes * (0x7F - '`')) & kHighs;
  return below_space | above_grave | (word & kHighs);
}
static_assert(stranger_bytes(kOnes * ' ') == 0 && stranger_bytes(kOnes * '`') == 0 &&
              stranger_bytes(kOnes * '\r') == kHighs && stranger_bytes(kOnes * 'a') == kHighs &&
              stranger_bytes(kOnes * 0x9F) == kHighs && stranger_bytes(kOnes * 0x1F) == kHighs);

// The bytes of a loaded word that stood at the first `valid` (0 to 8)
// addresses.
constexpr std::uint64_t first_bytes(std::size_t valid) {
  if (valid >= 8) return ~std::uint64_t{0};
  if constexpr (std::endian::native == std::endian::little) {
    return (std::uint64_t{1} << (8 * valid)) - 1;
  } else {
    return ~(~std::uint64_t{0} >> (8 * valid));
  }
}

// One cell each way through the tables when encoding; two when decoding,
// whose 8 characters are checked as one word in the form's alphabet, and
// through the tables themselves in base64's.
struct ScalarStep : BlockShape<1, 3, 2, 6> {
  static void encode(const unsigned char* in, char* out) {
    const unsigned bits = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
    std::memcpy(out, kPairs[bits >> 12].data(), 2);
    std::memcpy(out + 2, kPairs[bits & 0xFFF].data(), 2);
  }

  static void decode_cell(const char* in, unsigned char* out) {
    const auto c = [in](int i) { return static_cast<unsigned char>(in[i]); };
    const std::uint32_t bits =
        kPlaced[0][c(0)] | kPlaced[1][c(1)] | kPlaced[2][c(2)] | kPlaced[3][c(3)];
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
  }

  static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    decode_cell(in, out);
    decode_cell(in + 4, out + 3);
    return stranger_bytes(word) & first_bytes(valid);
  }

  // Writes the cell's 3 bytes and returns bits not 0 exactly when one of
  // its characters is outside base64's alphabet.
  static std::uint32_t decode_base64_cell(const char* in, unsigned char* out) {
    const auto c = [in](int i) { return static_cast<unsigned char>(in[i]); };
    const std::uint32_t bits = kBase64Placed[0][c(0)] | kBase64Placed[1][c(1)] |
                               kBase64Placed[2][c(2)] | kBase64Placed[3][c(3)];
    out[0] = static_cast<unsigned char>(bits >> 16);
    out[1] = static_cast<unsigned char>(bits >> 8);
    out[2] = static_cast<unsigned char>(bits);
    return bits & kNotBase64;
  }

  static std::uint64_t decode_base64(const char* in, unsigned char* out, std::size_t valid) {
    const std::uint32_t first = decode_base64_cell(in, out);
    const std::uint32_t second = decode_base64_cell(in + 4, out + 3);
    return first | (valid > 4 ? second : 0);
  }
};

PELKAN_DEFINE_WALK(ScalarWalk, ScalarStep, );

bool always() { return true; }

}  // namespace

void encode_cells_scalar(const unsigned char* in, char* out, std::size_t cells) {
  for (; cells > 0; --cells, in += 3, out += 4) ScalarStep::encode(in, out);
}

void decode_cells_scalar(const char* in, unsigned char* out, std::size_t cells) {
  for (; cells > 0; --cells, in += 4, out += 3) ScalarStep::decode_cell(in, out);
}

bool decode_base64_cells_scalar(const char* in, unsigned char* out, std::size_t cells) {
  std::uint32_t strangers = 0;
  for (; cells > 0; --cells, in += 4, out += 3)
    strangers |= ScalarStep::decode_base64_cell(in, out);
  return strangers == 0;
}

constinit const CellPath kScalarCells = {"scalar",
                                         always,
                                         encode_cells_scalar,
                                         decode_cells_scalar,
                                         ScalarWalk::encode_lines,
                                         ScalarWalk::decode_lines,
                                         decode_base64_cells_scalar,
                                         ScalarWalk::decode_base64_lines};
