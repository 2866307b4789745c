#ifndef COMMON_SETTINGS_H_
#define COMMON_SETTINGS_H_

#include <cstdint>

// The most cells a data line may carry: 57 bytes, a line of 77 characters.
inline constexpr std::int16_t kMaxCellsPerLine = 19;

// The run-wide settings. `main` owns the one value of a run: set from the
// defaults at start, changed by the command line and the options menu, read
// by the encoder and the decoder, never stored anywhere. The numbers are
// read at fixed widths, 16 bits for the cells and 32 for the size, and wrap
// there (a typed 65548 cells is 12), so that a command line means the same
// on every system.
struct Settings {
  std::int16_t cells_per_line = 15;  // 1 to kMaxCellsPerLine
  bool split_large_files = false;
  bool merge_multiple_files = false;
  bool interactive = true;               // cleared by any -D or -E argument
  std::int32_t max_output_size = 16383;  // greater than 0
};

// A number given for a setting, on the command line or in the options menu,
// is taken only within the setting's bounds; any other value leaves the
// setting as it was, without a message.
void take_cells_per_line(Settings& settings, std::int16_t cells);
void take_max_output_size(Settings& settings, std::int32_t size);

#endif  // COMMON_SETTINGS_H_
