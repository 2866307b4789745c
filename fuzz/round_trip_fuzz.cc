// Arbitrary bytes under an arbitrary name, encoded with arbitrary settings
// and decoded back, must come back exactly: cells per line 1 to 19,
// splitting on or off, any budget, and a name of up to 7 characters drawn
// from letters, dots, spaces and control bytes. A name the begin line
// cannot carry (a CR or LF in it, or blanks alone) must be refused with no
// file written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/settings.h"
#include "decode/decoder.h"
#include "encode/encoder.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kNameCharacters[] = {'a', 'b', '.', ' ', '\t', '\x1b', '\x7f', '\r', '\n', '\x01'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::uint32_t budget = input.word();
  std::string name;
  for (std::uint8_t length = input.byte() % 8; length > 0; --length) {
    name += kNameCharacters[input.byte() % sizeof kNameCharacters];
  }
  const std::string bytes = input.rest();

  Settings settings = start_batch_test();
  settings.cells_per_line = static_cast<std::int16_t>(1 + (mode >> 1) % kMaxCellsPerLine);
  settings.split_large_files = static_cast<std::int16_t>(mode & 1);
  // Any budget from 1 up; small ones give a section per line.
  settings.max_output_size = static_cast<std::int32_t>(1 + budget % 0x7FFFFFFE);
  if (name.empty() || name == "." || name == "..") name = "in" + name;
  write_file(name, bytes);
  if (!file_exists(name)) {  // a name this system's files cannot have
    empty_fuzz_directory();
    return 0;
  }
  std::string encoded;
  const std::int16_t result = encode_file(settings, name, encoded);
  const bool blanks_alone = name.find_first_not_of(" \t") == std::string::npos;
  if (name.find_first_of("\r\n") != std::string::npos || blanks_alone) {
    if (result != -1 || count_files() != 1) std::abort();
  } else {
    if (result != 0) std::abort();
    settings.merge_multiple_files = settings.split_large_files;
    std::string decoded = "back.bin";
    if (decode_file(settings, encoded, decoded) != 0) std::abort();
    if (read_file("back.bin") != bytes) std::abort();
  }
  empty_fuzz_directory();
  return 0;
}
