/*
 * Forwards the bulk line conversions to the CellPath that active_cell_path() returns, so that
 * callers need not pick one for the processor.
 */
#include "codec/data_lines.h"

#include "codec/cell_paths.h"
#include "codec/line_format.h"

std::size_t encode_data_lines(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out) {
  return active_cell_path().encode_lines(in, cells, lines, out);
}

std::size_t decode_data_lines(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written, std::size_t& lines) {
  return active_cell_path().decode_lines(text, size, out, room, written, lines);
}

std::size_t decode_base64_lines(const char* text, std::size_t size, unsigned char* out,
                                std::size_t room, std::size_t& written, std::size_t& lines,
                                std::size_t line_chars) {
  // Base64 lines are walked in whole cells: 58 leaves 58 % 4 = 2 and is refused. A length of 0
  // would make an empty line pass for a full one.
  if (line_chars == 0 || line_chars % kCharsPerCell != 0) {
    written = 0;
    lines = 0;
    return 0;
  }
  return active_cell_path().decode_base64_lines(text, size, out, room, written, lines, line_chars);
}
