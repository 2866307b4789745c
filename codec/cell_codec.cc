/*
 * Converts single lines by handling what surrounds the cells (count character, CR LF, base64
 * padding) and leaving whole cells to the path that active_cell_path() returns. The functions
 * share no other state, and callers supply every buffer.
 */
#include "codec/cell_codec.h"

#include <cstring>

#include "codec/cell_paths.h"
#include "codec/cells_scalar.h"
#include "codec/line_format.h"

std::int16_t encode_line(const unsigned char* data, char* out, std::int16_t count) {
  // For count >= 1 the length character is never a space.
  out[0] = static_cast<char>(count + 32);
  // Rounds up to whole cells: 45 bytes give 47 / 3 = 15, and 1 byte gives 1.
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

std::optional<std::size_t> decode_base64_line(std::string_view text, unsigned char* out) {
  if (text.empty() || text.size() % kCharsPerCell != 0) return std::nullopt;
  // "==" is tested first, since such a line also ends with a single "=".
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with(kBase64Pad) ? 1 : 0;
  const std::size_t cells = text.size() / kCharsPerCell;
  const std::size_t whole = padding == 0 ? cells : cells - 1;
  // A "=" elsewhere is a character outside the alphabet of the cells.
  if (!active_cell_path().decode_base64_cells(text.data(), out, whole)) return std::nullopt;
  const std::size_t bytes = kBytesPerCell * whole;
  if (padding == 0) return bytes;
  // The padded cell, its "=" read as value 0: "QQ==" carries "A".
  char last[kCharsPerCell];
  std::memcpy(last, text.data() + kCharsPerCell * whole, kCharsPerCell);
  std::memset(last + kCharsPerCell - padding, kBase64Alphabet[0], padding);
  unsigned char decoded[kBytesPerCell];
  // This also refuses "====", which has become "==AA" by now.
  if (!decode_base64_cells_scalar(last, decoded, 1)) return std::nullopt;
  // Copies only the bytes the cell really carries: 1 for "QQ==", 2 for "QUI=".
  std::memcpy(out + bytes, decoded, kBytesPerCell - padding);
  return bytes + kBytesPerCell - padding;
}
