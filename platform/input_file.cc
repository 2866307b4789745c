/*
 * Reads a file through a POSIX descriptor, noting device and inode at opening so that two names
 * for one file can be matched.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

FileIdentity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool identity_of(const std::string& name, FileIdentity& out) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  out = identity_from(st);
  return true;
}

bool InputFile::open(const std::string& name) {
  close();
  read_failed_ = false;
  error_ = 0;
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // A directory opens read-only without error, so it is turned away here.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    return false;
  }
  identity_ = identity_from(st);
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  // A repeated close, as from the destructor, then does nothing.
  fd_ = -1;
}

std::size_t InputFile::read(void* into, std::size_t size) {
  if (fd_ < 0 || read_failed_) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, into, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal before any byte arrived only repeats the read; another error ends reading until the
    // next open.
    if (errno != EINTR) {
      read_failed_ = true;
      error_ = errno;
      return 0;
    }
  }
}
