// PELKAN: carries binary files through text-only mail and news systems.
#include <string>

#include "decode/decoder.h"
#include "driver/about.h"
#include "driver/command_line.h"
#include "driver/settings.h"
#include "encode/encoder.h"
#include "platform/console.h"
#include "screens/main_menu.h"

int main(int count, char* arguments[]) {
  parse_options(count, arguments);
  show_about();
  std::string input_name;
  std::string output_name;
  while (const std::int16_t action = next_action(count, arguments, input_name)) {
    output_name.clear();  // Batch names are always derived or taken from the data.
    if (action == 1) {
      encode_file(input_name, output_name);
    } else {
      decode_file(input_name, output_name);
    }
  }
  if (settings.interactive) main_menu();
  flush_output();
  return 0;
}
