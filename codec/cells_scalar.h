#ifndef CODEC_CELLS_SCALAR_H_
#define CODEC_CELLS_SCALAR_H_

#include <cstddef>

// The portable table-driven conversions, cell by cell: 12 bits to 2
// characters in one lookup, each character to its 6 bits already in place.
// The contracts of CellPath::encode_cells and decode_cells; every path
// converts the cells its blocks do not reach with them.
void encode_cells_scalar(const unsigned char* in, char* out, std::size_t cells);
void decode_cells_scalar(const char* in, unsigned char* out, std::size_t cells);

#endif  // CODEC_CELLS_SCALAR_H_
