// Merges of a series whose begin line names a file of the series itself,
// and among whose sections stands a file that is no section of it. The
// first byte picks the output's name from a small set that holds sections
// of the series ("x.1", "x.2", "x.3", "x.9") and a plain name; the second
// picks a section number and what to plant there: nothing, a FIFO, the
// first section of another encoding (its begin line inside), or the last
// (its end line inside). The rest is the text of the sections, split at
// each byte 0xFE, with the begin line put at the front of the first.
//
// A decoding whose begin line no data follows writes nothing. One whose
// output is a section that exists is refused with nothing written. Any other must end (a FIFO never
// makes it wait) and write exactly what a reference decoding writes to a name of its own from the
// sections it may read: those before the output, and before a FIFO or
// another encoding's first section, whose data is never merged. Every
// section is left as it was.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "messages/actions.h"
#include "tests/support/scripted_console.h"
#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

struct Name {
  const char* text;
  std::size_t section;  // the section number it names; 0 for none
};
constexpr std::array<Name, 5> kNames = {
    {{"x.1", 1}, {"x.2", 2}, {"x.3", 3}, {"x.9", 9}, {"plain.out", 0}}};

// What stands at a section's name instead of its text.
enum class Planted { kNothing, kFifo, kFirstOfAnother, kLastOfAnother };

// Sections of another encoding: "abc", then "abd".
constexpr char kFirstOfAnother[] =
    "\r\n----------------------CUT HERE----------------\r\n"
    "begin 644 other.bin\r\n#86)C\r\n"
    "----------------------CUT HERE----------------\r\n";
constexpr char kLastOfAnother[] =
    "\r\n----------------------CUT HERE----------------\r\n"
    "#86)D\r\n`\r\nend\r\n"
    "----------------------CUT HERE----------------\r\n";

std::string section(const std::string& prefix, std::size_t number) {
  return prefix + std::to_string(number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  FuzzInput input(data, size);
  const Name name = kNames[input.byte() % kNames.size()];
  const std::uint8_t plant = input.byte();
  const std::string text = "begin 644 " + std::string(name.text) + "\n" + input.rest();
  std::vector<std::string> sections;
  for (std::size_t start = 0; sections.size() < 8 && start <= text.size();) {
    const std::size_t stop = std::min(text.find('\xFE', start), text.size());
    sections.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }

  // Another encoding's section in place of section 1 is simply what is
  // decoded (or holds no begin line); nothing is planted at the output's
  // own name.
  Planted planted = static_cast<Planted>(plant >> 6);
  const std::size_t at = 1 + plant % 8;
  if (at > sections.size() + 1 || at == name.section || (at == 1 && planted != Planted::kFifo)) {
    planted = Planted::kNothing;
  }
  if (planted == Planted::kFirstOfAnother || planted == Planted::kLastOfAnother) {
    const std::string other =
        planted == Planted::kFirstOfAnother ? kFirstOfAnother : kLastOfAnother;
    if (at > sections.size()) {
      sections.push_back(other);
    } else {
      sections[at - 1] = other;
    }
  }
  for (std::size_t i = 1; i <= sections.size(); ++i) {
    if (planted != Planted::kFifo || i != at) write_file(section("x.", i), sections[i - 1]);
  }
  if (planted == Planted::kFifo) {
    std::filesystem::remove(section("x.", at));
    if (!make_fifo(section("x.", at))) {  // a system without FIFOs
      planted = Planted::kNothing;
      if (at <= sections.size()) write_file(section("x.", at), sections[at - 1]);
    }
  }

  Settings settings = start_batch_test();
  settings.merge_multiple_files = true;
  std::string output_name;
  RunRecord run;
  const DecodeOutcome result = decode_and_report(settings, "x", output_name, run);

  const bool fifo = planted == Planted::kFifo;
  for (std::size_t i = 1; i <= sections.size(); ++i) {
    if (fifo && i == at) continue;
    if (read_file(section("x.", i)) != sections[i - 1] && i != name.section) {
      finding("a section was changed");
    }
  }
  const bool output_is_a_section = name.section >= 1 && name.section <= sections.size();
  // No data after the begin line put first: no encoding begins there, and
  // nothing is written under its name. The rest of the text may hold another
  // begin line, whose encoding is decoded (or its name refused) under rules
  // the other targets check.
  const bool first_begin_line_passed_over =
      result == DecodeOutcome::kNoBeginLine || (fifo && at == 1 ? false : output_name != name.text);
  if (first_begin_line_passed_over) {
    if (output_is_a_section ? read_file(name.text) != sections[name.section - 1]
                            : file_exists(name.text)) {
      finding("a file was written under the name of a begin line no data follows");
    }
  } else if (fifo && at == 1) {
    // Section 1 is not read, so no output is named: nothing is written.
    if (result != DecodeOutcome::kInputUnopened ||
        (!output_is_a_section && file_exists(name.text))) {
      finding("a merge whose first section is no file wrote something");
    }
  } else if (output_is_a_section) {
    // The output would be a section still to be read: refused untouched.
    if (result != DecodeOutcome::kOutputRefused ||
        read_file(name.text) != sections[name.section - 1]) {
      finding("an output that is a section was not refused");
    }
  } else {
    std::size_t readable =
        name.section == 0 ? sections.size() : std::min(sections.size(), name.section - 1);
    if (fifo || planted == Planted::kFirstOfAnother) readable = std::min(readable, at - 1);
    std::filesystem::create_directory("ref");
    for (std::size_t i = 1; i <= readable; ++i) {
      write_file(section("ref/x.", i), sections[i - 1]);
    }
    std::string reference_name = "ref/out";
    const DecodeOutcome reference = decode_and_report(settings, "ref/x", reference_name, run);
    if (reference != result || file_exists("ref/out") != file_exists(name.text) ||
        read_file("ref/out") != read_file(name.text)) {
      finding("the merge wrote other than the sections it may read");
    }
  }
  empty_fuzz_directory();
  return 0;
}
