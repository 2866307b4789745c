// The decoder on arbitrary text. The first byte chooses merging and whether
// the output is named by the caller; the rest is the text of the encoded
// file, or with merging the text of sections x.1, x.2, ... split at each
// byte 0xFE. No input may crash or hang it, or write outside its directory
// (empty_fuzz_directory checks).
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "messages/actions.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::string text = input.rest();

  Settings settings = start_batch_test();
  settings.interactive = (mode & 4) != 0;
  settings.merge_multiple_files = (mode & 1) != 0;
  const std::string input_name = write_decoder_input(settings.merge_multiple_files, text);
  std::string output_name = (mode & 2) ? "named.out" : "";
  RunRecord run;
  (void)decode_and_report(settings, input_name, output_name, run);
  empty_fuzz_directory();
  return 0;
}
