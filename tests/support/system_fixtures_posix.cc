#include "tests/support/system_fixtures.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

bool make_link(const std::string& target, const std::string& name) {
  return ::symlink(target.c_str(), name.c_str()) == 0;
}

bool make_hard_link(const std::string& target, const std::string& name) {
  return ::link(target.c_str(), name.c_str()) == 0;
}

bool make_fifo(const std::string& name) { return ::mkfifo(name.c_str(), 0644) == 0; }

bool full_disk_file(std::string& name) {
  name = "/dev/full";
  return ::access(name.c_str(), W_OK) == 0;
}

bool limit_file_size(std::uint64_t bytes) {
  // The program ignores the signal such a write raises (start_console); so
  // do the tests, which never call it.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  limit.rlim_cur = bytes == 0 ? limit.rlim_max : static_cast<rlim_t>(bytes);
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool unreadable_file(std::string& name) {
  // Reading this process's memory from address 0 fails with an I/O error.
  name = "/proc/self/mem";
  return ::access(name.c_str(), R_OK) == 0;
}
