#ifndef CODEC_CELL_PATHS_H_
#define CODEC_CELL_PATHS_H_

#include <cstddef>
#include <span>

// Bulk conversions of whole cells, one path per processor feature, all
// giving the same bytes, in the form's own alphabet and (decoding) in
// base64's: the line walk of codec/line_walker.h around each
// processor's block step. The portable table-driven path is always there;
// SSSE3, AVX2 and AVX-512 VBMI paths are added on x86, a NEON path on
// 64-bit ARM.
struct CellPath {
  const char* name;  // how tests, benchmarks and PELKAN_CELL_PATH call it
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
                              std::size_t room, std::size_t& written, std::size_t& lines);
  // Writes the 3 * cells bytes of 4 * cells characters of base64's alphabet
  // (codec/line_format.h) and returns true; returns false when a character
  // is outside it ("=" too), having written bytes of no meaning. Reads and
  // writes nothing beyond them.
  bool (*decode_base64_cells)(const char* in, unsigned char* out, std::size_t cells);
  // Decodes a run of whole base64 lines; the contract of
  // decode_base64_lines (codec/data_lines.h).
  std::size_t (*decode_base64_lines)(const char* text, std::size_t size, unsigned char* out,
                                     std::size_t room, std::size_t& written, std::size_t& lines,
                                     std::size_t line_chars);
};

// How far past their ends the line conversions may read their input and
// write their output: their blocks reach that far.
inline constexpr std::size_t kBulkSlack = 64;

// Each path, defined beside its block step.
extern const CellPath kScalarCells;
#if defined(__x86_64__) || defined(__i386__)
extern const CellPath kSsse3Cells;
extern const CellPath kAvx2Cells;
extern const CellPath kAvx512VbmiCells;
#endif
#if defined(__aarch64__)
extern const CellPath kNeonCells;
#endif

// Every path built into the program, fastest first; the portable one is
// always there.
std::span<const CellPath* const> cell_paths();

// The path the encoder and decoder use: the first in cell_paths() that the
// processor supports, chosen on the first call. Builds with tests (or
// benchmarks) let the environment variable PELKAN_CELL_PATH name another
// path the processor supports, so that one build can run the whole suite on
// each; a name that is unknown, or of a path the processor lacks, is
// ignored.
const CellPath& active_cell_path();

#endif  // CODEC_CELL_PATHS_H_
