/*
 * Declares the x86 conversions between bytes and encoded cells or lines, in SSSE3, AVX2 and
 * AVX-512 VBMI forms, each set with a test of the processor that must hold before its functions
 * are called. On other processors the header declares nothing.
 */
#ifndef CODEC_CELLS_X86_H_
#define CODEC_CELLS_X86_H_

#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
// Defined exactly when the declarations below are, so code that names them can be guarded by it.
#define PELKAN_HAS_X86_PATHS 1

// Same contracts as CellPath; call only where has_ssse3() / has_avx2().
void encode_cells_ssse3(const unsigned char* in, char* out, std::size_t cells);
void decode_cells_ssse3(const char* in, unsigned char* out, std::size_t cells);
void encode_cells_avx2(const unsigned char* in, char* out, std::size_t cells);
void decode_cells_avx2(const char* in, unsigned char* out, std::size_t cells);
std::size_t encode_lines_ssse3(const unsigned char* in, std::size_t cells, std::size_t lines,
                               char* out);
std::size_t encode_lines_avx2(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out);
// Has no count of lines to set, unlike decode_data_lines, so a caller gets only the return value
// and `written`.
std::size_t decode_lines_ssse3(const char* text, std::size_t size, unsigned char* out,
                               std::size_t room, std::size_t& written);
std::size_t decode_lines_avx2(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written);
bool has_ssse3();
bool has_avx2();

// Whole lines with AVX-512 VBMI (codec/cells_avx512.cc); call only where
// has_avx512vbmi().
std::size_t encode_lines_vbmi(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out);
std::size_t decode_lines_vbmi(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written);
bool has_avx512vbmi();
#endif

#endif  // CODEC_CELLS_X86_H_
