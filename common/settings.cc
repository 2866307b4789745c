/*
 * Keeps both settings within their bounds after any call, provided they started there.
 */
#include "common/settings.h"

void take_cells_per_line(Settings& settings, std::int16_t cells) {
  if (cells >= 1 && cells <= kMaxCellsPerLine) settings.cells_per_line = cells;
}

void take_max_output_size(Settings& settings, std::int32_t size) {
  if (size > 0) settings.max_output_size = size;
}
