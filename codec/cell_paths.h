#ifndef CODEC_CELL_PATHS_H_
#define CODEC_CELL_PATHS_H_

#include <cstddef>
#include <span>

// Bulk conversions of whole cells, one implementation per processor feature,
// all giving the same bytes. The portable table-driven path is always there;
// SSSE3, AVX2 and AVX-512 VBMI paths are added on x86. One of them is chosen once, at
// start, as the fastest the processor has (or fixed when the program is
// built with PELKAN_CODEC_PATH).
struct CellPath {
  const char* name;
  bool (*supported)();
  // Writes the 4 * cells characters of 3 * cells bytes; reads and writes
  // nothing beyond them.
  void (*encode_cells)(const unsigned char* in, char* out, std::size_t cells);
  // Writes the 3 * cells bytes of 4 * cells characters, each read as
  // (code - 32) AND 0x3F; reads and writes nothing beyond them.
  void (*decode_cells)(const char* in, unsigned char* out, std::size_t cells);
  // Encodes whole data lines; the contract of encode_data_lines
  // (codec/data_lines.h).
  std::size_t (*encode_lines)(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out);
  // Decodes a run of whole data lines; the contract of decode_data_lines
  // (codec/data_lines.h).
  std::size_t (*decode_lines)(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written);
};

// Every path built into the program, portable first.
std::span<const CellPath> cell_paths();

// The path the encoder and decoder use.
const CellPath& active_cell_path();

#endif  // CODEC_CELL_PATHS_H_
