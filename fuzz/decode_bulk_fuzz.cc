// The decoder's two ways of taking lines must agree: the same text decoded
// with runs of plain data lines taken in bulk, and with every line taken
// piece by piece, gives the same result, the same messages and key waits
// (the warnings of damage with their counts and line numbers among them),
// and the same files, with merging on and off. The input is read as by
// decode_fuzz: a mode byte, then the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/settings.h"
#include "decode/decoder.h"
#include "decode/decoder_testing.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/recorded_events.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  DecodeOutcome result = DecodeOutcome::kComplete;
  std::string output_name;
  std::vector<std::string> said;
  std::map<std::string, std::string> files;
  bool operator==(const Outcome&) const = default;
};

Outcome decode_once(std::uint8_t mode, const std::string& text, LineReading reading) {
  Settings settings = start_batch_test();
  settings.interactive = (mode & 4) != 0;
  settings.merge_multiple_files = (mode & 1) != 0;
  const std::string input_name = write_decoder_input(settings.merge_multiple_files, text);
  Outcome outcome;
  outcome.output_name = (mode & 2) ? "named.out" : "";
  RecordedDecodeEvents events;
  RunFiles run;
  outcome.result =
      decode_file_reading(settings, input_name, outcome.output_name, events, run, reading).outcome;
  outcome.said = events.events;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    outcome.files[name] = read_file(name);
  }
  empty_fuzz_directory();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::string text = input.rest();
  const Outcome bulk = decode_once(mode, text, LineReading::kBulk);
  const Outcome line_by_line = decode_once(mode, text, LineReading::kLineByLine);
  if (!(bulk == line_by_line)) {
    for (const auto& [what, outcome] :
         {std::pair{"in bulk", &bulk}, {"line by line", &line_by_line}}) {
      std::fprintf(stderr, "%s:\n", what);
      for (const std::string& said : outcome->said) std::fprintf(stderr, "  %s\n", said.c_str());
      for (const auto& [name, bytes] : outcome->files) {
        std::fprintf(stderr, "  %s: %zu bytes\n", name.c_str(), bytes.size());
      }
    }
    std::abort();
  }
  return 0;
}
