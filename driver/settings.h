#ifndef DRIVER_SETTINGS_H_
#define DRIVER_SETTINGS_H_

#include <cstdint>

// The run-wide settings: set from the defaults at start, changed by the
// command line and the options menu, read by the encoder and the decoder,
// never stored anywhere. On/off settings are true when non-zero.
struct Settings {
  std::int16_t cells_per_line = 15;        // 1 to 19
  std::int16_t split_large_files = 0;
  std::int16_t merge_multiple_files = 0;
  std::int16_t interactive = 1;            // cleared by any -D or -E argument
  std::int32_t max_output_size = 16383;    // greater than 0
};

extern Settings settings;

#endif  // DRIVER_SETTINGS_H_
