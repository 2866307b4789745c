// Merges of a series whose begin line names a file of the series itself.
// The first byte picks that name from a small set that holds sections of
// the series ("x.1", "x.2", "x.3", "x.9") and a plain name; the rest is the
// text of the sections, split at each byte 0xFE, with the begin line put at
// the front of the first. A decoding whose output is a section that exists
// is refused with nothing written; any other must write exactly what a
// reference decoding writes to a name of its own from the sections before
// the output (all of them when the output is no section), and leave every
// section as it was.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "decode/decoder.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

struct Name {
  const char* text;
  std::size_t section;  // the section number it names; 0 for none
};
constexpr std::array<Name, 5> kNames = {
    {{"x.1", 1}, {"x.2", 2}, {"x.3", 3}, {"x.9", 9}, {"plain.out", 0}}};

std::string section(const std::string& prefix, std::size_t number) {
  return prefix + std::to_string(number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const Name name = kNames[input.byte() % kNames.size()];
  const std::string text = "begin 644 " + std::string(name.text) + "\n" + input.rest();
  std::vector<std::string> sections;
  for (std::size_t start = 0; sections.size() < 8 && start <= text.size();) {
    const std::size_t stop = std::min(text.find('\xFE', start), text.size());
    sections.push_back(text.substr(start, stop - start));
    write_file(section("x.", sections.size()), sections.back());
    start = stop + 1;
  }

  Settings settings = start_batch_test();
  settings.merge_multiple_files = 1;
  std::string output_name;
  const std::int16_t result = decode_file(settings, "x", output_name);

  for (std::size_t i = 1; i <= sections.size(); ++i) {
    if (read_file(section("x.", i)) != sections[i - 1] && i != name.section) std::abort();
  }
  if (name.section >= 1 && name.section <= sections.size()) {
    // The output would be a section still to be read: refused untouched.
    if (result != -1 || read_file(name.text) != sections[name.section - 1]) std::abort();
  } else {
    const std::size_t readable =
        name.section == 0 ? sections.size() : std::min(sections.size(), name.section - 1);
    std::filesystem::create_directory("ref");
    for (std::size_t i = 1; i <= readable; ++i) {
      write_file(section("ref/x.", i), sections[i - 1]);
    }
    std::string reference_name = "ref/out";
    const std::int16_t reference = decode_file(settings, "ref/x", reference_name);
    if (reference != result || file_exists("ref/out") != file_exists(name.text) ||
        read_file("ref/out") != read_file(name.text)) {
      std::abort();
    }
  }
  empty_fuzz_directory();
  return 0;
}
