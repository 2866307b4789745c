#include "screens/main_menu.h"

#include <cstdint>
#include <string>

#include "common/printing.h"
#include "console/console.h"
#include "decode/decoder.h"
#include "encode/encoder.h"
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

// A key from 0 to 5; any other key rings the bell. The end of standard input
// counts as 0, so a script that runs dry ends the program.
char read_choice() {
  for (;;) {
    const std::int16_t key = wait_key();
    if (key == kEndOfInput) return '0';
    if (key >= '0' && key <= '5') return static_cast<char>(key);
    write_text("\a");
  }
}

// Asks for the input and the output file name. Returns -1 when the input
// name was left empty, else 0; an empty output name lets the encoder derive
// one and the decoder take the begin line's.
std::int16_t ask_file_names(std::string& input_name, std::string& output_name) {
  print_blank_lines(25);
  write_text("Enter input filename -=> ");
  input_name = read_line(LineKind::kName);
  if (input_name.empty()) return -1;
  write_text("Enter output filename -=> ");
  output_name = read_line(LineKind::kName);
  return 0;
}

}  // namespace

void main_menu(Settings& settings) {
  std::string input_name;
  std::string output_name;
  for (;;) {
    draw_main_menu();
    switch (read_choice()) {
      case '0':
        print_blank_lines(24);
        return;
      case '1':
        if (ask_file_names(input_name, output_name) == 0)
          encode_file(settings, input_name, output_name);
        break;
      case '2':
        if (ask_file_names(input_name, output_name) == 0)
          decode_file(settings, input_name, output_name);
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
