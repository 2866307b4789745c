// The AVX-512 VBMI path: a whole line of up to 16 cells in one block each
// way. One byte permute gathers the bytes of 16 cells, a multishift takes
// their six-bit values out, and a second permute looks the characters up;
// decoding joins the values with two multiply-adds and one permute packs
// the 48 bytes. Lines of more cells take a second block.
#include "codec/cells_x86.h"

#if defined(PELKAN_HAS_X86_PATHS)

// GCC 12's VBMI intrinsics pass an undefined vector as the unused merge
// operand, which its own uninitialized-use check then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#include <array>

#include "codec/data_lines.h"

#define PELKAN_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// Cell j's bytes b0 b1 b2 go to dword j as b1 b0 b2 b1, as the 16-byte
// reshuffle does, so that each six-bit value lies within a byte pair.
PELKAN_VBMI inline __m512i spread_cells() {
  return _mm512_setr_epi32(0x01020001, 0x04050304, 0x07080607, 0x0a0b090a, 0x0d0e0c0d,
                           0x10110f10, 0x13141213, 0x16171516, 0x191a1819, 0x1c1d1b1c,
                           0x1f201e1f, 0x22232122, 0x25262425, 0x28292728, 0x2b2c2a2b,
                           0x2e2f2d2e);
}

// The character of each six-bit value: "`" for 0, value + 32 otherwise.
alignas(64) constexpr auto kAlphabet = [] {
  std::array<char, 64> table{};
  for (std::size_t v = 0; v < 64; ++v) table[v] = static_cast<char>(v == 0 ? '`' : v + 32);
  return table;
}();

// Output byte i of a block comes from byte 4 * (i / 3) + 2 - i % 3 of the
// joined dwords (each holds b2 b1 b0 from its low byte up).
alignas(64) constexpr auto kPackCells = [] {
  std::array<char, 64> order{};
  for (std::size_t i = 0; i < 48; ++i) order[i] = static_cast<char>(4 * (i / 3) + 2 - i % 3);
  return order;
}();

}  // namespace

PELKAN_VBMI std::size_t encode_lines_vbmi(const unsigned char* in, std::size_t cells,
                                         std::size_t lines, char* out) {
  const std::size_t length = kCharsPerCell * cells + 3;
  const char count = static_cast<char>(3 * cells + 32);
  const __m512i spread = spread_cells();
  const __m512i shifts = _mm512_set1_epi64(0x3036242a1016040a);
  const __m512i chars = _mm512_load_si512(kAlphabet.data());
  for (std::size_t line = 0; line < lines; ++line, in += 3 * cells, out += length) {
    out[0] = count;
    for (std::size_t k = 0; k < cells; k += 16) {
      const __m512i bytes = _mm512_loadu_si512(in + 3 * k);
      const __m512i values =
          _mm512_multishift_epi64_epi8(shifts, _mm512_permutexvar_epi8(spread, bytes));
      _mm512_storeu_si512(out + 1 + 4 * k, _mm512_permutexvar_epi8(values, chars));
    }
    out[length - 2] = '\r';
    out[length - 1] = '\n';
  }
  return lines * length;
}

PELKAN_VBMI std::size_t decode_lines_vbmi(const char* text, std::size_t size, unsigned char* out,
                                         std::size_t room, std::size_t& written) {
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  const __m512i pack = _mm512_load_si512(kPackCells.data());
  std::size_t at = 0;
  std::size_t made = 0;
  LineShape line;
  while (room - made >= kMaxLineCount && data_line_shape(text + at, size - at, line)) {
    const char* const cells = text + at + 1;
    const std::size_t chars = kCharsPerCell * line.cells;
    unsigned char* block_out = out + made;
    __mmask64 breaks = 0;
    for (std::size_t k = 0; k < chars; k += 64, block_out += 48) {
      const __m512i block = _mm512_loadu_si512(cells + k);
      __mmask64 found = _mm512_cmpeq_epi8_mask(block, cr) | _mm512_cmpeq_epi8_mask(block, lf);
      if (chars - k < 64) found &= (__mmask64{1} << (chars - k)) - 1;
      breaks |= found;
      const __m512i values =
          _mm512_and_si512(_mm512_sub_epi8(block, _mm512_set1_epi8(32)), _mm512_set1_epi8(63));
      const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
      const __m512i joined = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
      _mm512_storeu_si512(block_out, _mm512_permutexvar_epi8(pack, joined));
    }
    if (breaks != 0) break;
    made += line.count;
    at += line.next;
  }
  written = made;
  return at;
}

bool has_avx512vbmi() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

#endif
