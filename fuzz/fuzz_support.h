#ifndef FUZZ_FUZZ_SUPPORT_H_
#define FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Helpers shared by the fuzz targets: they run in a private temporary
// directory, emptied between inputs, with the scripted console of the tests
// (start_batch_test), whose input is at its end: every key wait proceeds.
// Since the targets change directory, give libFuzzer corpus directories by
// absolute path.

// Makes the private directory the current one, the first time only. It
// stands alone in a directory of its own, so that a file written outside it
// can be seen.
void enter_fuzz_directory();

// Removes every file the last input left in the current directory, after
// aborting if anything was written beside it.
void empty_fuzz_directory();

// Ends the run as a finding: writes `why`, what the program said and the
// files of the current directory to standard error, then aborts.
[[noreturn]] void finding(const char* why);

// Writes the decoder's input for `text`: the file x.uue, or with `merging`
// the sections x.1, x.2, ... (at most 8), split at each byte 0xFE. Returns
// the name to decode.
std::string write_decoder_input(bool merging, const std::string& text);

// Reads fixed-size values off the front of the fuzz input.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  std::uint32_t word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
    return value;
  }
  std::string rest() { return std::string(reinterpret_cast<const char*>(data_), size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

#endif  // FUZZ_FUZZ_SUPPORT_H_
