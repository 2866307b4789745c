#ifndef CODEC_CELLS_SCALAR_H_
#define CODEC_CELLS_SCALAR_H_

#include <cstddef>

// The portable table-driven path: 12 bits to 2 characters in one lookup,
// each character to its 6 bits already in place. The SIMD paths finish
// their last few cells with it.
void encode_cells_scalar(const unsigned char* in, char* out, std::size_t cells);
void decode_cells_scalar(const char* in, unsigned char* out, std::size_t cells);
std::size_t encode_lines_scalar(const unsigned char* in, std::size_t cells, std::size_t lines,
                                char* out);
std::size_t decode_lines_scalar(const char* text, std::size_t size, unsigned char* out,
                                std::size_t room, std::size_t& written);

#endif  // CODEC_CELLS_SCALAR_H_
