// The NEON block step of 64-bit ARM, where NEON is always there: 16 cells a
// block each way. The interleaving loads and stores take the cells apart
// and put them together, so each of a cell's bytes and six-bit values sits
// in a vector of its own: the 16 first bytes in one, the 16 second in
// another, and so on. Base64's characters are looked up by their nibbles,
// as on x86.
#include "codec/cell_paths.h"

#if defined(__aarch64__)

#include <arm_neon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "codec/base64_nibbles.h"
#include "codec/line_walker.h"

namespace {

// The character of each six-bit value: "`" for 0, value + 32 otherwise,
// as ((v + 63) & 63) + 33.
inline uint8x16_t cell_chars(uint8x16_t v) {
  return vaddq_u8(vandq_u8(vaddq_u8(v, vdupq_n_u8(63)), vdupq_n_u8(63)), vdupq_n_u8(33));
}

// The six-bit value of each character: (c - 32) & 63.
inline uint8x16_t char_values(uint8x16_t c) {
  return vandq_u8(vsubq_u8(c, vdupq_n_u8(32)), vdupq_n_u8(63));
}

// All ones where a character is none of the form's: outside space to "`",
// so that c - 32 passes 64.
inline uint8x16_t is_stranger(uint8x16_t c) {
  return vcgtq_u8(vsubq_u8(c, vdupq_n_u8(32)), vdupq_n_u8(64));
}

// A table of 16 as a vector, built of constants.
template <const std::array<char, 16>& table, std::size_t... i>
inline uint8x16_t table_vector(std::index_sequence<i...>) {
  return uint8x16_t{static_cast<std::uint8_t>(table[i])...};
}
template <const std::array<char, 16>& table>
inline uint8x16_t table_vector() {
  return table_vector<table>(std::make_index_sequence<16>());
}

// The values of 16 characters of base64's alphabet, each shifted by what
// its high nibble calls for (codec/base64_nibbles.h); of no meaning for
// others.
inline uint8x16_t base64_values(uint8x16_t c) {
  const uint8x16_t index = vaddq_u8(vshrq_n_u8(c, 4), vceqq_u8(c, vdupq_n_u8('/')));
  return vaddq_u8(c, vqtbl1q_u8(table_vector<kBase64Shifts>(), index));
}

// All ones where a character is outside base64's alphabet: its high
// nibble's class and its low nibble's refusals share a bit.
inline uint8x16_t is_base64_stranger(uint8x16_t c) {
  const uint8x16_t classes = vqtbl1q_u8(table_vector<kBase64HighNibbles>(), vshrq_n_u8(c, 4));
  const uint8x16_t refused =
      vqtbl1q_u8(table_vector<kBase64LowNibbles>(), vandq_u8(c, vdupq_n_u8(0x0F)));
  return vtstq_u8(classes, refused);
}

// Clears the strangers of characters past the first `valid` of a block,
// where character r of cell j stood at 4 * j + r.
inline void keep_valid(uint8x16_t (&found)[4], std::size_t valid) {
  if (valid >= 64) return;
  static constexpr std::uint8_t kCellStarts[16] = {0,  4,  8,  12, 16, 20, 24, 28,
                                                   32, 36, 40, 44, 48, 52, 56, 60};
  const uint8x16_t starts = vld1q_u8(kCellStarts);
  const uint8x16_t limit = vdupq_n_u8(static_cast<std::uint8_t>(valid));
  for (int r = 0; r < 4; ++r) {
    const uint8x16_t at = vaddq_u8(starts, vdupq_n_u8(static_cast<std::uint8_t>(r)));
    found[r] = vandq_u8(found[r], vcltq_u8(at, limit));
  }
}

// Joins the six-bit values of 16 cells into their 48 bytes.
inline void join_values(uint8x16_t v0, uint8x16_t v1, uint8x16_t v2, uint8x16_t v3,
                        unsigned char* out) {
  uint8x16x3_t b;
  b.val[0] = vorrq_u8(vshlq_n_u8(v0, 2), vshrq_n_u8(v1, 4));
  b.val[1] = vorrq_u8(vshlq_n_u8(v1, 4), vshrq_n_u8(v2, 2));
  b.val[2] = vorrq_u8(vshlq_n_u8(v2, 6), v3);
  vst3q_u8(out, b);
}

// 48 bytes read for the 48 converted, 48 written for 48.
struct NeonStep : BlockShape<16, 48, 16, 48> {
  static void encode(const unsigned char* in, char* out) {
    const uint8x16x3_t b = vld3q_u8(in);
    const uint8x16_t six = vdupq_n_u8(63);
    uint8x16x4_t c;
    c.val[0] = cell_chars(vshrq_n_u8(b.val[0], 2));
    c.val[1] =
        cell_chars(vandq_u8(vorrq_u8(vshlq_n_u8(b.val[0], 4), vshrq_n_u8(b.val[1], 4)), six));
    c.val[2] =
        cell_chars(vandq_u8(vorrq_u8(vshlq_n_u8(b.val[1], 2), vshrq_n_u8(b.val[2], 6)), six));
    c.val[3] = cell_chars(vandq_u8(b.val[2], six));
    vst4q_u8(reinterpret_cast<std::uint8_t*>(out), c);
  }

  static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid) {
    const uint8x16x4_t c = vld4q_u8(reinterpret_cast<const std::uint8_t*>(in));
    uint8x16_t found[4];
    for (int r = 0; r < 4; ++r) found[r] = is_stranger(c.val[r]);
    keep_valid(found, valid);
    const uint8x16_t any = vorrq_u8(vorrq_u8(found[0], found[1]), vorrq_u8(found[2], found[3]));
    join_values(char_values(c.val[0]), char_values(c.val[1]), char_values(c.val[2]),
                char_values(c.val[3]), out);
    return vmaxvq_u8(any);
  }

  static std::uint64_t decode_base64(const char* in, unsigned char* out, std::size_t valid) {
    const uint8x16x4_t c = vld4q_u8(reinterpret_cast<const std::uint8_t*>(in));
    uint8x16_t v[4];
    uint8x16_t found[4];
    for (int r = 0; r < 4; ++r) {
      v[r] = base64_values(c.val[r]);
      found[r] = is_base64_stranger(c.val[r]);
    }
    keep_valid(found, valid);
    const uint8x16_t any = vorrq_u8(vorrq_u8(found[0], found[1]), vorrq_u8(found[2], found[3]));
    join_values(v[0], v[1], v[2], v[3], out);
    return vmaxvq_u8(any);
  }
};

PELKAN_DEFINE_WALK(NeonWalk, NeonStep, );

bool always() { return true; }

}  // namespace

constinit const CellPath kNeonCells = {"neon",
                                       always,
                                       NeonWalk::encode_cells,
                                       NeonWalk::decode_cells,
                                       NeonWalk::encode_lines,
                                       NeonWalk::decode_lines,
                                       NeonWalk::decode_base64_cells,
                                       NeonWalk::decode_base64_lines};

#endif
