#include "codec/data_lines.h"

#include "codec/cell_paths.h"

std::size_t encode_data_lines(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out) {
  return active_cell_path().encode_lines(in, cells, lines, out);
}

std::size_t decode_data_lines(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written, std::size_t& lines) {
  return active_cell_path().decode_lines(text, size, out, room, written, lines);
}
