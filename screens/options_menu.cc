/*
 * Draws the menu from the current settings, reads one key and acts on it, over and over, so that a
 * change shows in the next drawing. Changes go straight into the caller's Settings: there is no
 * cancel, and leaving with 0 keeps them. A choice is a single key, a number a whole typed line.
 */
#include "screens/options_menu.h"

#include <string>

#include "common/numbers.h"
#include "common/settings.h"
#include "console/console.h"
#include "console/printing.h"

namespace {

// Each choice line names what choosing it will do.
void draw_options_menu(const Settings& settings) {
  print_blank_lines(25);
  write_text("               Options Menu\r\n\n\n");
  write_text(settings.split_large_files ? "               1) Don't split large files\r\n"
                                        : "               1) Split large files\r\n");
  print("               2) Max output size = ", std::to_string(settings.max_output_size), "\r\n\n");
  write_text(settings.merge_multiple_files ? "               3) Don't merge files\r\n\n"
                                           : "               3) Merge multiple files\r\n\n");
  print("               4) Cells per line = ", std::to_string(settings.cells_per_line), "\r\n\n\n");
  write_text("               0) Exit options menu\r\n\n\n");
  write_text("                 Your choice -=> ");
}

// A key from 0 to 4; other keys are ignored without a sound. The end of
// standard input counts as 0.
char read_choice() {
  for (;;) {
    const std::int16_t key = wait_key();
    if (key == kEndOfInput) return '0';
    // The range matches the cases of the switch in options_menu; a new entry needs both.
    if (key >= '0' && key <= '4') return static_cast<char>(key);
  }
}

}  // namespace

void options_menu(Settings& settings) {
  for (;;) {
    draw_options_menu(settings);
    switch (read_choice()) {
      case '0':
        return;
      case '1':
        settings.split_large_files = !settings.split_large_files;
        break;
      case '2':
        write_text("\r\nEnter maximum file size -=>");
        // An empty line, as at the end of input, leaves the size as it was; the next read_choice
        // then meets the end again and leaves the menu.
        take_max_output_size(settings, read_number(read_line(PromptKind::kNumber)));
        break;
      case '3':
        settings.merge_multiple_files = !settings.merge_multiple_files;
        break;
      case '4':
        write_text("\r\nEnter cells per line -=>");
        take_cells_per_line(settings, low_16_bits(read_number(read_line(PromptKind::kNumber))));
        break;
    }
  }
}
