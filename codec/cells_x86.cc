// The SSSE3 and AVX2 cell paths: the byte reshuffle of fast base64 codecs,
// with this format's own alphabet, value v written as ((v + 63) & 63) + 33
// ("`" for 0, v + 32 otherwise) and read back as (c - 32) & 63.
#include "codec/cells_x86.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "codec/cells_scalar.h"
#include "codec/data_lines.h"

namespace {

// 12 bytes (in the low 12 of 16) to 16 six-bit values, one per byte.
__attribute__((target("ssse3"))) inline __m128i split_values_128(__m128i in) {
  in = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m128i high = _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0FC0FC00)),
                                       _mm_set1_epi32(0x04000040));
  const __m128i low = _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003F03F0)),
                                      _mm_set1_epi32(0x01000010));
  return _mm_or_si128(high, low);
}

__attribute__((target("ssse3"))) inline __m128i values_to_chars_128(__m128i v) {
  const __m128i wrapped = _mm_and_si128(_mm_add_epi8(v, _mm_set1_epi8(63)), _mm_set1_epi8(63));
  return _mm_add_epi8(wrapped, _mm_set1_epi8(33));
}

// 16 characters to 12 bytes (in the low 12 of 16).
__attribute__((target("ssse3"))) inline __m128i join_values_128(__m128i chars) {
  const __m128i v = _mm_and_si128(_mm_sub_epi8(chars, _mm_set1_epi8(32)), _mm_set1_epi8(63));
  const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
  const __m128i words = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(words,
                          _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

__attribute__((target("avx2"))) inline __m256i split_values_256(__m256i in) {
  in = _mm256_shuffle_epi8(in, _mm256_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1,
                                               10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0FC0FC00)),
                                          _mm256_set1_epi32(0x04000040));
  const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003F03F0)),
                                         _mm256_set1_epi32(0x01000010));
  const __m256i v = _mm256_or_si256(high, low);
  const __m256i wrapped =
      _mm256_and_si256(_mm256_add_epi8(v, _mm256_set1_epi8(63)), _mm256_set1_epi8(63));
  return _mm256_add_epi8(wrapped, _mm256_set1_epi8(33));
}

}  // namespace

// A block reads 16 bytes for the 12 it converts, so it runs while 16 bytes of
// the caller's are left. The last 1 to 4 cells are then converted again
// from a load that ends exactly at the end: a 15-cell line is 3 blocks plus
// one overlapping block, with no cell-by-cell tail.
__attribute__((target("ssse3"))) void encode_cells_ssse3(const unsigned char* in, char* out,
                                                         std::size_t cells) {
  if (cells < 6) {
    encode_cells_scalar(in, out, cells);
    return;
  }
  const unsigned char* const in_end = in + 3 * cells;
  char* const out_end = out + 4 * cells;
  for (; cells >= 6; cells -= 4, in += 12, out += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), values_to_chars_128(split_values_128(bytes)));
  }
  if (cells == 5) encode_cells_scalar(in, out, 1);
  if (cells > 0) {
    // The last 12 bytes sit at positions 4..15 of this load.
    const __m128i bytes = _mm_srli_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_end - 16)), 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_end - 16),
                     values_to_chars_128(split_values_128(bytes)));
  }
}

// A block writes 16 bytes for the 12 it converts, so it runs while 16 bytes
// of the caller's are left; the last 4 cells go through a small buffer.
__attribute__((target("ssse3"))) void decode_cells_ssse3(const char* in, unsigned char* out,
                                                         std::size_t cells) {
  if (cells < 4) {
    decode_cells_scalar(in, out, cells);
    return;
  }
  const char* const in_end = in + 4 * cells;
  unsigned char* const out_end = out + 3 * cells;
  for (; cells >= 6; cells -= 4, in += 16, out += 12) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), join_values_128(chars));
  }
  if (cells == 5) decode_cells_scalar(in, out, 1);
  if (cells > 0) {
    alignas(16) unsigned char last[16];
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in_end - 16));
    _mm_store_si128(reinterpret_cast<__m128i*>(last), join_values_128(chars));
    std::memcpy(out_end - 12, last, 12);
  }
}

// Two 12-byte halves, one per lane; the second load reads up to byte 28, so
// a block runs while 28 bytes are left, and the last 1 to 8 cells are
// converted again from loads that end exactly at the end.
__attribute__((target("avx2"))) inline __m256i load_halves(const unsigned char* lo,
                                                           const unsigned char* hi) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

__attribute__((target("avx2"))) void encode_cells_avx2(const unsigned char* in, char* out,
                                                       std::size_t cells) {
  if (cells < 10) {
    encode_cells_ssse3(in, out, cells);
    return;
  }
  const unsigned char* const in_end = in + 3 * cells;
  char* const out_end = out + 4 * cells;
  for (; cells >= 10; cells -= 8, in += 24, out += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), split_values_256(load_halves(in, in + 12)));
  }
  if (cells == 9) encode_cells_scalar(in, out, 1);
  if (cells > 0) {
    // Each lane's 12 bytes sit at positions 4..15 of its load.
    const __m256i bytes = _mm256_srli_si256(load_halves(in_end - 28, in_end - 16), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out_end - 32), split_values_256(bytes));
  }
}

// 32 characters to 24 bytes (in the low 24 of 32), compacted across the
// lanes.
__attribute__((target("avx2"))) inline __m256i join_values_256(__m256i chars) {
  const __m256i v =
      _mm256_and_si256(_mm256_sub_epi8(chars, _mm256_set1_epi8(32)), _mm256_set1_epi8(63));
  const __m256i pairs = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
  const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  const __m256i bytes = _mm256_shuffle_epi8(
      words, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                              2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

// A block stores 32 bytes for the 24 it converts, so it runs while 32 bytes
// are left; the last 8 cells go through a small buffer.
__attribute__((target("avx2"))) void decode_cells_avx2(const char* in, unsigned char* out,
                                                       std::size_t cells) {
  if (cells < 11) {
    decode_cells_ssse3(in, out, cells);
    return;
  }
  const char* const in_end = in + 4 * cells;
  unsigned char* const out_end = out + 3 * cells;
  for (; cells >= 11; cells -= 8, in += 32, out += 24) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        join_values_256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in))));
  }
  if (cells > 8) decode_cells_scalar(in, out, cells - 8);
  if (cells > 0) {
    alignas(32) unsigned char last[32];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(last),
        join_values_256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in_end - 32))));
    std::memcpy(out_end - 24, last, 24);
  }
}

// Whole data lines out: each line's cells in blocks from loads that may
// reach past its bytes; a line's last block may write past its cells, where
// its CR LF and the next line then go.
__attribute__((target("ssse3"))) std::size_t encode_lines_ssse3(const unsigned char* in,
                                                                std::size_t cells,
                                                                std::size_t lines, char* out) {
  const std::size_t length = kCharsPerCell * cells + 3;
  const char count = static_cast<char>(3 * cells + 32);
  for (std::size_t line = 0; line < lines; ++line, in += 3 * cells, out += length) {
    out[0] = count;
    for (std::size_t k = 0; k < cells; k += 4) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + 4 * k),
                       values_to_chars_128(split_values_128(bytes)));
    }
    out[length - 2] = '\r';
    out[length - 1] = '\n';
  }
  return lines * length;
}

__attribute__((target("avx2"))) std::size_t encode_lines_avx2(const unsigned char* in,
                                                              std::size_t cells, std::size_t lines,
                                                              char* out) {
  const std::size_t length = kCharsPerCell * cells + 3;
  const char count = static_cast<char>(3 * cells + 32);
  for (std::size_t line = 0; line < lines; ++line, in += 3 * cells, out += length) {
    out[0] = count;
    for (std::size_t k = 0; k < cells; k += 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 1 + 4 * k),
                          split_values_256(load_halves(in + 3 * k, in + 3 * k + 12)));
    }
    out[length - 2] = '\r';
    out[length - 1] = '\n';
  }
  return lines * length;
}

// Whole data lines in: each line's cells go in blocks, every block checked for
// CR and LF on its way (a line with one is left to the piece rules) and
// converted at once. A line's last block may reach past its cells into its
// line break and the next line: what it finds there is neither judged nor
// kept, since the next line's data overwrites it.
__attribute__((target("ssse3"))) std::size_t decode_lines_ssse3(const char* text,
                                                                std::size_t size,
                                                                unsigned char* out,
                                                                std::size_t room,
                                                                std::size_t& written) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  std::size_t at = 0;
  std::size_t made = 0;
  LineShape line;
  while (room - made >= kMaxLineCount && data_line_shape(text + at, size - at, line)) {
    const char* const cells = text + at + 1;
    const std::size_t chars = kCharsPerCell * line.cells;
    unsigned char* block_out = out + made;
    unsigned breaks = 0;
    for (std::size_t k = 0; k < chars; k += 16, block_out += 12) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + k));
      unsigned found = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
      if (chars - k < 16) found &= (1u << (chars - k)) - 1;
      breaks |= found;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(block_out), join_values_128(block));
    }
    if (breaks != 0) break;
    made += line.count;
    at += line.next;
  }
  written = made;
  return at;
}

__attribute__((target("avx2"))) std::size_t decode_lines_avx2(const char* text, std::size_t size,
                                                              unsigned char* out,
                                                              std::size_t room,
                                                              std::size_t& written) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  std::size_t at = 0;
  std::size_t made = 0;
  LineShape line;
  while (room - made >= kMaxLineCount && data_line_shape(text + at, size - at, line)) {
    const char* const cells = text + at + 1;
    const std::size_t chars = kCharsPerCell * line.cells;
    unsigned char* block_out = out + made;
    unsigned breaks = 0;
    for (std::size_t k = 0; k < chars; k += 32, block_out += 24) {
      const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + k));
      unsigned found = static_cast<unsigned>(_mm256_movemask_epi8(
          _mm256_or_si256(_mm256_cmpeq_epi8(block, cr), _mm256_cmpeq_epi8(block, lf))));
      if (chars - k < 32) found &= (1u << (chars - k)) - 1;
      breaks |= found;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(block_out), join_values_256(block));
    }
    if (breaks != 0) break;
    made += line.count;
    at += line.next;
  }
  written = made;
  return at;
}

bool has_ssse3() { return __builtin_cpu_supports("ssse3"); }
bool has_avx2() { return __builtin_cpu_supports("avx2"); }

#endif
