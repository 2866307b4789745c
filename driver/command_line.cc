/*
 * Both functions scan the same argument array and go by the letter after a dash; the value or name
 * is read from the third character on, so it must be joined to its letter. The only position kept
 * between calls is the caller's cursor, so a caller repeats next_action until it returns kNone.
 */
#include "driver/command_line.h"

#include "common/numbers.h"
#include "console/printing.h"

void parse_options(int count, const char* const arguments[], Settings& settings) {
  for (int i = kFirstArgument; i < count; ++i) {
    const char* argument = arguments[i];
    if (argument[0] != '-') continue;
    // For a dash alone this is the terminating 0, which is reported as is.
    const char letter = argument[1];
    switch (letter) {
      case 'C':
      case 'c':
        // The number is cut to 16 bits before it is offered as a setting, so -c65548 arrives as
        // 65548 - 65536 = 12.
        take_cells_per_line(settings, low_16_bits(read_number(argument + 2)));
        break;
      case 'D':
      case 'd':
      case 'E':
      case 'e':
        settings.interactive = false;
        break;
      case 'M':
      case 'm':
        settings.merge_multiple_files = true;
        settings.split_large_files = true;
        break;
      case 'N':
      case 'n':
        take_max_output_size(settings, read_number(argument + 2));
        break;
      default:
        print("Disregarding unknown parameter ", std::string(1, letter), "\r\n");
        break;
    }
  }
}

Action next_action(int count, const char* const arguments[], int& cursor, std::string& name_out) {
  for (int i = cursor; i < count; ++i) {
    const char* argument = arguments[i];
    if (argument[0] != '-') continue;
    const char letter = argument[1];
    const bool encode = letter == 'E' || letter == 'e';
    // Setting letters and unknown ones are passed over without a message here, as parse_options
    // deals with both.
    if (!encode && letter != 'D' && letter != 'd') continue;
    name_out = argument + 2;
    cursor = i + 1;
    return encode ? Action::kEncode : Action::kDecode;
  }
  return Action::kNone;
}
