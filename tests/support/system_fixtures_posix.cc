#include "tests/support/system_fixtures.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Whether `name` opens with `mode` ("r" or "a").
bool opens(const std::string& name, const char* mode) {
  std::FILE* file = std::fopen(name.c_str(), mode);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool make_link(const std::string& target, const std::string& name) {
  std::error_code failed;
  std::filesystem::create_symlink(target, name, failed);
  return !failed;
}

bool make_hard_link(const std::string& target, const std::string& name) {
  std::error_code failed;
  std::filesystem::create_hard_link(target, name, failed);
  return !failed;
}

bool make_fifo(const std::string& name) { return ::mkfifo(name.c_str(), 0644) == 0; }

bool device_name(std::string& name) {
  name = "/dev/null";
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool device_series(std::string&) { return false; }

bool full_disk_file(std::string& name) {
  name = "/dev/full";
  return opens(name, "a");
}

bool limit_file_size(std::uint64_t bytes) {
  // The program ignores the signal such a write raises (start_console); so
  // do the tests, which never call it.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes == 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool unreadable_file(std::string& name) {
  // Reading this process's memory from address 0 fails with an I/O error.
  name = "/proc/self/mem";
  return opens(name, "r");
}

// Every name is the file's own, and an open file holds no name.
bool short_name_of(const std::string&, std::string&) { return false; }
bool hold_open(const std::string&, bool) { return false; }
void release_held() {}
