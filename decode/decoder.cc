#include "decode/decoder.h"

#include "common/screen.h"

std::int16_t decode_file(const std::string& input_name, std::string&) {
  print("Unable to open input file ", input_name, "!\r\n");
  return -1;
}
