// Arbitrary bytes under an arbitrary name, encoded with arbitrary settings
// and decoded back, must come back exactly: cells per line 1 to 19,
// splitting on or off, any budget, and a name of up to 300 bytes drawn from
// letters, dots, spaces and control bytes (a begin line longer than a piece
// of a line; past 200 bytes the name stands in a folder, since a folder
// entry's name is shorter). Half the time the encoding passes through a
// mailer on its way: written with a space for each zero value, as other
// encoders write it, and stripped of the blanks at the ends of its lines. A
// name the begin line cannot carry (a CR or LF in it, or blanks alone) must
// be refused with no file written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "codec/line_format.h"
#include "common/file_names.h"
#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "messages/actions.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kNameCharacters[] = {'a', 'b', '.', ' ', '\t', '\x1b', '\x7f', '\r', '\n', '\x01'};
constexpr std::size_t kLongestEntry = 200;

// `text`, an encoding as this program writes it, as another encoder would
// have written it and a mailer that strips trailing blanks passed it on:
// in each data line, "`" becomes a space, and the blanks at its end go.
std::string as_mailed(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 == data_line_length(six_bit_value(line.front()))) {
      for (char& c : line) {
        if (c == '`') c = ' ';
      }
      line.erase(line.find_last_not_of(' ') + 1);
    }
    out += line;
    out += text.substr(end, 2);
    start = end + 2;
  }
  return out;
}

// The files below the current directory, in folders too.
int files_written() {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    if (!entry.is_directory()) ++files;
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  const std::uint32_t budget = input.word();
  const std::size_t length = ((std::size_t{input.byte()} << 8) | input.byte()) % 301;
  std::string leaf;
  for (std::size_t i = 0; i < length && i < kLongestEntry; ++i) {
    leaf += kNameCharacters[input.byte() % sizeof kNameCharacters];
  }
  const std::string bytes = input.rest();

  Settings settings = start_batch_test();
  settings.cells_per_line = static_cast<std::int16_t>(1 + (mode >> 1) % kMaxCellsPerLine);
  settings.split_large_files = (mode & 1) != 0;
  const bool mailed = (mode & 0x80) != 0;
  // Any budget from 1 up; small ones give a section per line.
  settings.max_output_size = static_cast<std::int32_t>(1 + budget % 0x7FFFFFFE);
  if (leaf.empty() || leaf == "." || leaf == "..") leaf = "in" + leaf;
  std::string name = leaf;
  if (length > kLongestEntry) {
    const std::string folder(length - kLongestEntry, 'd');
    std::filesystem::create_directory(folder);
    name = folder + "/" + leaf;
  }
  write_file(name, bytes);
  if (!file_exists(name)) {  // a name this system's files cannot have
    empty_fuzz_directory();
    return 0;
  }
  std::string encoded;
  RunRecord run;
  const EncodeOutcome result = encode_and_report(settings, name, encoded, run);
  // The begin line carries the leaf alone, without the folder.
  const bool blanks_alone = leaf.find_first_not_of(" \t") == std::string::npos;
  if (leaf.find_first_of("\r\n") != std::string::npos || blanks_alone) {
    if (result != EncodeOutcome::kNameRefused || files_written() != 1) {
      finding("a name the begin line cannot carry was not refused");
    }
  } else {
    if (result != EncodeOutcome::kEncoded) finding("the encoding failed");
    if (mailed) {
      for (std::int64_t number = 1; settings.split_large_files; ++number) {
        const std::string section = section_name(encoded, number);
        if (!file_exists(section)) break;
        write_file(section, as_mailed(read_file(section)));
      }
      if (!settings.split_large_files) write_file(encoded, as_mailed(read_file(encoded)));
    }
    settings.merge_multiple_files = settings.split_large_files;
    std::string decoded = "back.bin";
    if (decode_and_report(settings, encoded, decoded, run) != DecodeOutcome::kComplete) {
      finding("the decoding did not complete");
    }
    if (read_file("back.bin") != bytes) finding("the file came back changed");
  }
  empty_fuzz_directory();
  return 0;
}
