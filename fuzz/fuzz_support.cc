#include "fuzz/fuzz_support.h"

#include <filesystem>

#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

void enter_fuzz_directory() {
  static const bool entered = [] {
    std::filesystem::current_path(make_temp_directory("pelkan-fuzz-"));
    return true;
  }();
  (void)entered;
}

void empty_fuzz_directory() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  take_console_output();
}
