// The x86 block steps. SSSE3 and AVX2: the byte reshuffle of fast base64
// codecs, with this format's own alphabet, value v written as
// ((v + 63) & 63) + 33 ("`" for 0, v + 32 otherwise) and read back as
// (c - 32) & 63; base64's read back by a shift looked up by each
// character's high nibble, and checked by two lookups, one per nibble.
// AVX-512 VBMI: a whole line of up to 16 cells in one block each way, and
// base64's values looked up in one table of 128.
#include "codec/cell_paths.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <utility>

#include "codec/base64_nibbles.h"
#include "codec/line_format.h"
#include "codec/line_walker.h"

// GCC 12's VBMI intrinsics pass an undefined vector as the unused merge
// operand, which its own uninitialized-use check then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define PELKAN_SSSE3 __attribute__((target("ssse3")))
#define PELKAN_AVX2 __attribute__((target("avx2")))
#define PELKAN_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// A table of 16 as a vector, built of constants.
template <const std::array<char, 16>& table, std::size_t... i>
PELKAN_SSSE3 inline __m128i table_128(std::index_sequence<i...>) {
  return _mm_setr_epi8(table[i]...);
}
template <const std::array<char, 16>& table>
PELKAN_SSSE3 inline __m128i table_128() {
  return table_128<table>(std::make_index_sequence<16>());
}

// 12 bytes (in the low 12 of 16) to their 16 characters.
PELKAN_SSSE3 inline __m128i split_cells_128(__m128i in) {
  in = _mm_shuffle_epi8(in, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m128i high =
      _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
  const __m128i low =
      _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
  const __m128i v = _mm_or_si128(high, low);
  const __m128i wrapped = _mm_and_si128(_mm_add_epi8(v, _mm_set1_epi8(63)), _mm_set1_epi8(63));
  return _mm_add_epi8(wrapped, _mm_set1_epi8(33));
}

// The six-bit values of 16 characters to their 12 bytes (in the low 12 of
// 16).
PELKAN_SSSE3 inline __m128i join_values_128(__m128i v) {
  const __m128i pairs = _mm_maddubs_epi16(v, _mm_set1_epi32(0x01400140));
  const __m128i words = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  return _mm_shuffle_epi8(words,
                          _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

// 16 characters to 12 bytes (in the low 12 of 16).
PELKAN_SSSE3 inline __m128i join_cells_128(__m128i chars) {
  return join_values_128(_mm_and_si128(_mm_sub_epi8(chars, _mm_set1_epi8(32)), _mm_set1_epi8(63)));
}

PELKAN_SSSE3 inline __m128i high_nibbles_128(__m128i chars) {
  return _mm_and_si128(_mm_srli_epi32(chars, 4), _mm_set1_epi8(0x0F));
}

// The values of 16 characters of base64's alphabet; of no meaning for
// others.
PELKAN_SSSE3 inline __m128i base64_values_128(__m128i chars) {
  const __m128i index =
      _mm_add_epi8(high_nibbles_128(chars), _mm_cmpeq_epi8(chars, _mm_set1_epi8('/')));
  return _mm_add_epi8(chars, _mm_shuffle_epi8(table_128<kBase64Shifts>(), index));
}

// Bit i set where character i of 16 is outside base64's alphabet, for the
// first `valid`.
PELKAN_SSSE3 inline unsigned base64_strangers_128(__m128i chars, std::size_t valid) {
  const __m128i classes =
      _mm_shuffle_epi8(table_128<kBase64HighNibbles>(), high_nibbles_128(chars));
  const __m128i refused =
      _mm_shuffle_epi8(table_128<kBase64LowNibbles>(), _mm_and_si128(chars, _mm_set1_epi8(0x0F)));
  const __m128i in_alphabet = _mm_cmpeq_epi8(_mm_and_si128(classes, refused), _mm_setzero_si128());
  auto found = static_cast<unsigned>(~_mm_movemask_epi8(in_alphabet)) & 0xFFFFu;
  if (valid < 16) found &= (1u << valid) - 1;
  return found;
}

// Bit i set where character i of 16 is none of the form's (outside space to
// "`", so that c - 32 passes 64), for the first `valid`.
PELKAN_SSSE3 inline unsigned strangers_128(__m128i chars, std::size_t valid) {
  const __m128i above_space = _mm_sub_epi8(chars, _mm_set1_epi8(32));
  const __m128i in_form = _mm_cmpeq_epi8(_mm_min_epu8(above_space, _mm_set1_epi8(64)), above_space);
  auto found = static_cast<unsigned>(~_mm_movemask_epi8(in_form)) & 0xFFFFu;
  if (valid < 16) found &= (1u << valid) - 1;
  return found;
}

// 4 cells a block: 16 bytes read for the 12 converted, 16 written for 12.
struct Ssse3Step : BlockShape<4, 16, 4, 16> {
  PELKAN_SSSE3 static void encode(const unsigned char* in, char* out) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), split_cells_128(bytes));
  }

  PELKAN_SSSE3 static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), join_cells_128(chars));
    return strangers_128(chars, valid);
  }

  PELKAN_SSSE3 static std::uint64_t decode_base64(const char* in, unsigned char* out,
                                                  std::size_t valid) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), join_values_128(base64_values_128(chars)));
    return base64_strangers_128(chars, valid);
  }
};

// Two 12-byte halves, one per lane; the second load reads up to byte 28.
PELKAN_AVX2 inline __m256i load_halves(const unsigned char* lo, const unsigned char* hi) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

// 24 bytes (12 in the low 12 of each lane) to their 32 characters.
PELKAN_AVX2 inline __m256i split_cells_256(__m256i in) {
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

// A table of 16 as a vector, in both lanes.
template <const std::array<char, 16>& table>
PELKAN_AVX2 inline __m256i table_256() {
  const __m128i lane = table_128<table>();
  return _mm256_set_m128i(lane, lane);
}

// The six-bit values of 32 characters to their 24 bytes (in the low 24 of
// 32), compacted across the lanes.
PELKAN_AVX2 inline __m256i join_values_256(__m256i v) {
  const __m256i pairs = _mm256_maddubs_epi16(v, _mm256_set1_epi32(0x01400140));
  const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  const __m256i bytes = _mm256_shuffle_epi8(
      words, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5,
                              4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

// 32 characters to 24 bytes (in the low 24 of 32).
PELKAN_AVX2 inline __m256i join_cells_256(__m256i chars) {
  return join_values_256(
      _mm256_and_si256(_mm256_sub_epi8(chars, _mm256_set1_epi8(32)), _mm256_set1_epi8(63)));
}

PELKAN_AVX2 inline __m256i high_nibbles_256(__m256i chars) {
  return _mm256_and_si256(_mm256_srli_epi32(chars, 4), _mm256_set1_epi8(0x0F));
}

// As base64_values_128, for 32 characters.
PELKAN_AVX2 inline __m256i base64_values_256(__m256i chars) {
  const __m256i index =
      _mm256_add_epi8(high_nibbles_256(chars), _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('/')));
  return _mm256_add_epi8(chars, _mm256_shuffle_epi8(table_256<kBase64Shifts>(), index));
}

// As base64_strangers_128, for 32 characters.
PELKAN_AVX2 inline unsigned base64_strangers_256(__m256i chars, std::size_t valid) {
  const __m256i classes =
      _mm256_shuffle_epi8(table_256<kBase64HighNibbles>(), high_nibbles_256(chars));
  const __m256i refused = _mm256_shuffle_epi8(table_256<kBase64LowNibbles>(),
                                              _mm256_and_si256(chars, _mm256_set1_epi8(0x0F)));
  const __m256i in_alphabet =
      _mm256_cmpeq_epi8(_mm256_and_si256(classes, refused), _mm256_setzero_si256());
  auto found = ~static_cast<unsigned>(_mm256_movemask_epi8(in_alphabet));
  if (valid < 32) found &= (1u << valid) - 1;
  return found;
}

// Bit i set where character i of 32 is none of the form's, for the first
// `valid`.
PELKAN_AVX2 inline unsigned strangers_256(__m256i chars, std::size_t valid) {
  const __m256i above_space = _mm256_sub_epi8(chars, _mm256_set1_epi8(32));
  const __m256i in_form =
      _mm256_cmpeq_epi8(_mm256_min_epu8(above_space, _mm256_set1_epi8(64)), above_space);
  auto found = ~static_cast<unsigned>(_mm256_movemask_epi8(in_form));
  if (valid < 32) found &= (1u << valid) - 1;
  return found;
}

// 8 cells a block: 28 bytes read for the 24 converted, 32 written for 24.
struct Avx2Step : BlockShape<8, 28, 8, 32> {
  PELKAN_AVX2 static void encode(const unsigned char* in, char* out) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), split_cells_256(load_halves(in, in + 12)));
  }

  PELKAN_AVX2 static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), join_cells_256(chars));
    return strangers_256(chars, valid);
  }

  PELKAN_AVX2 static std::uint64_t decode_base64(const char* in, unsigned char* out,
                                                 std::size_t valid) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), join_values_256(base64_values_256(chars)));
    return base64_strangers_256(chars, valid);
  }
};

// One byte permute gathers the bytes of 16 cells, a multishift takes their
// six-bit values out, and a second permute looks the characters up;
// decoding joins the values with two multiply-adds and one permute packs
// the 48 bytes.

// Cell j's bytes b0 b1 b2 go to dword j as b1 b0 b2 b1, as the 16-byte
// reshuffle does, so that each six-bit value lies within a byte pair.
PELKAN_VBMI inline __m512i spread_cells() {
  return _mm512_setr_epi32(0x01020001, 0x04050304, 0x07080607, 0x0a0b090a, 0x0d0e0c0d, 0x10110f10,
                           0x13141213, 0x16171516, 0x191a1819, 0x1c1d1b1c, 0x1f201e1f, 0x22232122,
                           0x25262425, 0x28292728, 0x2b2c2a2b, 0x2e2f2d2e);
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

// The value of each character of base64's alphabet by its low 7 bits,
// 0x80 for every other: one two-table permute looks up 64 characters, and
// a high bit in a value or its character marks one outside the alphabet.
alignas(64) constexpr auto kBase64Values = [] {
  std::array<char, 128> values{};
  values.fill(static_cast<char>(0x80));
  for (std::size_t v = 0; v < 64; ++v) {
    values[static_cast<unsigned char>(kBase64Alphabet[v])] = static_cast<char>(v);
  }
  return values;
}();

// The six-bit values of 64 characters to their 48 bytes.
PELKAN_VBMI inline void join_values_512(__m512i values, unsigned char* out) {
  const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
  const __m512i joined = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
  _mm512_storeu_si512(out, _mm512_permutexvar_epi8(_mm512_load_si512(kPackCells.data()), joined));
}

// 16 cells a block: 64 bytes read for the 48 converted, 64 written for 48.
struct VbmiStep : BlockShape<16, 64, 16, 64> {
  PELKAN_VBMI static void encode(const unsigned char* in, char* out) {
    const __m512i bytes = _mm512_loadu_si512(in);
    const __m512i values = _mm512_multishift_epi64_epi8(
        _mm512_set1_epi64(0x3036242a1016040a), _mm512_permutexvar_epi8(spread_cells(), bytes));
    _mm512_storeu_si512(out, _mm512_permutexvar_epi8(values, _mm512_load_si512(kAlphabet.data())));
  }

  PELKAN_VBMI static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid) {
    const __m512i block = _mm512_loadu_si512(in);
    // None of the form's: outside space to "`", so that c - 32 passes 64.
    const __m512i above_space = _mm512_sub_epi8(block, _mm512_set1_epi8(32));
    __mmask64 found = _mm512_cmpgt_epu8_mask(above_space, _mm512_set1_epi8(64));
    if (valid < 64) found &= (__mmask64{1} << valid) - 1;
    join_values_512(_mm512_and_si512(above_space, _mm512_set1_epi8(63)), out);
    return found;
  }

  PELKAN_VBMI static std::uint64_t decode_base64(const char* in, unsigned char* out,
                                                 std::size_t valid) {
    const __m512i block = _mm512_loadu_si512(in);
    const __m512i values = _mm512_permutex2var_epi8(_mm512_load_si512(kBase64Values.data()), block,
                                                    _mm512_load_si512(kBase64Values.data() + 64));
    __mmask64 found = _mm512_movepi8_mask(_mm512_or_si512(values, block));
    if (valid < 64) found &= (__mmask64{1} << valid) - 1;
    join_values_512(values, out);
    return found;
  }
};

PELKAN_DEFINE_WALK(Ssse3Walk, Ssse3Step, PELKAN_SSSE3);
PELKAN_DEFINE_WALK(Avx2Walk, Avx2Step, PELKAN_AVX2);
PELKAN_DEFINE_WALK(VbmiWalk, VbmiStep, PELKAN_VBMI);

bool has_ssse3() { return __builtin_cpu_supports("ssse3"); }
bool has_avx2() { return __builtin_cpu_supports("avx2"); }
bool has_avx512vbmi() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

}  // namespace

constinit const CellPath kSsse3Cells = {"ssse3",
                                        has_ssse3,
                                        Ssse3Walk::encode_cells,
                                        Ssse3Walk::decode_cells,
                                        Ssse3Walk::encode_lines,
                                        Ssse3Walk::decode_lines,
                                        Ssse3Walk::decode_base64_cells,
                                        Ssse3Walk::decode_base64_lines};
constinit const CellPath kAvx2Cells = {"avx2",
                                       has_avx2,
                                       Avx2Walk::encode_cells,
                                       Avx2Walk::decode_cells,
                                       Avx2Walk::encode_lines,
                                       Avx2Walk::decode_lines,
                                       Avx2Walk::decode_base64_cells,
                                       Avx2Walk::decode_base64_lines};
// A line's cells one at a time (the line rules) are too few for a VBMI
// block: they go the AVX2 way.
constinit const CellPath kAvx512VbmiCells = {"avx512vbmi",
                                             has_avx512vbmi,
                                             Avx2Walk::encode_cells,
                                             Avx2Walk::decode_cells,
                                             VbmiWalk::encode_lines,
                                             VbmiWalk::decode_lines,
                                             Avx2Walk::decode_base64_cells,
                                             VbmiWalk::decode_base64_lines};

#endif
