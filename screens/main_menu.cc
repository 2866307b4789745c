#include "screens/main_menu.h"

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/printing.h"
#include "messages/actions.h"
#include "screens/about.h"
#include "screens/help_pages.h"
#include "screens/options_menu.h"

namespace {

void draw_main_menu() {
  print_blank_lines(25);
  write_text(
      "                            PELKAN MENU\r\n\n"
      "                          1) Encode file\r\n"
      "                          2) Decode file\r\n\n"
      "                          3) Set options\r\n\n"
      "                          4) Help\r\n"
      "                          5) About PELKAN\r\n\n\n"
      "                          0) Exit PELKAN\r\n\n\n\n\n"
      "                          Your choice -=>");
}

// A key from 0 to 5; any other key rings the bell. nullopt at the end of
// standard input, which leaves as 0 does, so a script that runs dry ends the
// program.
std::optional<char> read_choice() {
  for (;;) {
    const std::int16_t key = wait_key();
    if (key == kEndOfInput) return std::nullopt;
    if (key >= '0' && key <= '5') return static_cast<char>(key);
    write_text("\a");
  }
}

// The names typed for one encoding or decoding.
struct FileNames {
  std::string input;
  std::string output;  // empty: the encoder derives one, the decoder takes the begin line's
};

// Asks for the input and the output file name; none when the input name
// was left empty.
std::optional<FileNames> ask_file_names() {
  print_blank_lines(25);
  write_text("Enter input filename -=> ");
  FileNames names;
  names.input = read_line(PromptKind::kName);
  if (names.input.empty()) return std::nullopt;
  write_text("Enter output filename -=> ");
  names.output = read_line(PromptKind::kName);
  return names;
}

}  // namespace

void main_menu(Settings& settings, RunRecord& run) {
  for (;;) {
    draw_main_menu();
    const std::optional<char> choice = read_choice();
    if (!choice || *choice == '0') {
      print_blank_lines(24);
      run.menus_ended(choice || input_is_terminal() ? MenusEnd::kLeft : MenusEnd::kInputRanOut);
      return;
    }
    switch (*choice) {
      // The outcome of an encoding or decoding has been said; the menu
      // comes back either way.
      case '1':
        if (std::optional<FileNames> names = ask_file_names()) {
          (void)encode_and_report(settings, names->input, names->output, run);
        }
        break;
      case '2':
        if (std::optional<FileNames> names = ask_file_names()) {
          (void)decode_and_report(settings, names->input, names->output, run);
        }
        break;
      case '3':
        options_menu(settings);
        break;
      case '4':
        show_help();
        break;
      case '5':
        show_about(settings);
        break;
    }
  }
}
