#include "codec/cell_codec.h"

#include "codec/cell_paths.h"
#include "codec/line_format.h"

std::int16_t encode_line(const unsigned char* data, char* out, std::int16_t count) {
  // For count >= 1 the length character is never a space.
  out[0] = static_cast<char>(count + 32);
  const auto cell_count = static_cast<std::size_t>((count + 2) / kBytesPerCell);
  active_cell_path().encode_cells(data, out + 1, cell_count);
  char* end = out + 1 + kCharsPerCell * cell_count;
  end[0] = '\r';
  end[1] = '\n';
  return static_cast<std::int16_t>(end + 2 - out);
}

std::int16_t decode_line(const char* line, unsigned char* out) {
  const int count = six_bit_value(line[0]);
  active_cell_path().decode_cells(line + 1, out, static_cast<std::size_t>((count + 2) / 3));
  return static_cast<std::int16_t>(count);
}
