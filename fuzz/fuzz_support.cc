#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/scripted_console.h"

void enter_fuzz_directory() {
  static const bool entered = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelkan-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
      std::perror("fuzz directory");
      std::abort();
    }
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
