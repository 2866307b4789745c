/*
 * Gives every fuzz input an empty current directory, writes the decoder's input there, and checks
 * and clears up afterwards. The paths are relative, so enter_fuzz_directory must come first:
 * before it, emptying would act on whatever directory the process started in.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

const std::filesystem::path kWork = "work";

}  // namespace

void enter_fuzz_directory() {
  // The static's initializer runs once per process, so later calls keep the same directory.
  static const bool entered = [] {
    const std::filesystem::path home = make_temp_directory("pelkan-fuzz-");
    std::filesystem::create_directory(home / kWork);
    std::filesystem::current_path(home / kWork);
    return true;
  }();
  (void)entered;
}

void empty_fuzz_directory() {
  // The work directory is all its parent may hold.
  for (const auto& entry : std::filesystem::directory_iterator("..")) {
    if (entry.path().filename() != kWork) std::abort();
  }
  // With an error code, a failed listing or removal does not throw.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  take_console_output();
}

void finding(const char* why) {
  std::fprintf(stderr, "finding: %s\nthe program said:\n%s\nfiles:\n", why,
               take_console_output().c_str());
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    std::fprintf(
        stderr, "  %s (%ju bytes)\n", entry.path().filename().string().c_str(),
        static_cast<std::uintmax_t>(entry.is_regular_file(ignored) ? entry.file_size(ignored) : 0));
  }
  std::abort();
}

std::string write_decoder_input(bool merging, const std::string& text) {
  if (!merging) {
    write_file("x.uue", text);
    return "x.uue";
  }
  std::size_t start = 0;
  // "<=" keeps empty sections: empty text still writes x.1, and "a" then 0xFE writes x.1 with "a"
  // and an empty x.2. Text after the eighth section is dropped.
  for (int section = 1; section <= 8 && start <= text.size(); ++section) {
    std::size_t stop = text.find('\xFE', start);
    if (stop == std::string::npos) stop = text.size();
    write_file("x." + std::to_string(section), text.substr(start, stop - start));
    start = stop + 1;
  }
  return "x.uue";
}
