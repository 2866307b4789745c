#ifndef CODEC_CELLS_SCALAR_H_
#define CODEC_CELLS_SCALAR_H_

#include <cstddef>

// The portable table-driven conversions, cell by cell: 12 bits to 2
// characters in one lookup, each character to its 6 bits already in place.
// The contracts of CellPath::encode_cells and decode_cells; every path
// converts the cells its blocks do not reach with them.
void encode_cells_scalar(const unsigned char* in, char* out, std::size_t cells);
void decode_cells_scalar(const char* in, unsigned char* out, std::size_t cells);
// The contract of CellPath::decode_base64_cells.
bool decode_base64_cells_scalar(const char* in, unsigned char* out, std::size_t cells);

// One cell each way, the portable way, which every path must agree with:
// the 4 characters of the cell holding in[0..2], value 0 written as "`",
// never as a space; and the 3 bytes of the 4 characters in[0..3], each read
// as (code - 32) AND 0x3F.
inline void encode_cell(const unsigned char* in, char* out) { encode_cells_scalar(in, out, 1); }
inline void decode_cell(const char* in, unsigned char* out) { decode_cells_scalar(in, out, 1); }

#endif  // CODEC_CELLS_SCALAR_H_
