// Arbitrary bytes encoded with arbitrary settings and decoded back must come
// back exactly: cells per line 1 to 19, splitting on or off, any budget.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decode/decoder.h"
#include "common/settings.h"
#include "encode/encoder.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::uint32_t budget = input.word();
  const std::string bytes = input.rest();

  Settings settings = start_batch_test();
  settings.cells_per_line = static_cast<std::int16_t>(1 + (mode >> 1) % kMaxCellsPerLine);
  settings.split_large_files = static_cast<std::int16_t>(mode & 1);
  // Any budget from 1 up; small ones give a section per line.
  settings.max_output_size = static_cast<std::int32_t>(1 + budget % 0x7FFFFFFE);
  write_file("in.bin", bytes);
  std::string encoded;
  if (encode_file(settings, "in.bin", encoded) != 0) std::abort();

  settings.merge_multiple_files = settings.split_large_files;
  std::string decoded = "back.bin";
  if (decode_file(settings, settings.split_large_files ? "in" : "in.uue", decoded) != 0) std::abort();
  if (read_file("back.bin") != bytes) std::abort();
  empty_fuzz_directory();
  return 0;
}
