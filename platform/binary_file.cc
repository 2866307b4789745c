#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Large enough that system calls cost little, small enough that the pages
// stay warm in the cache.
constexpr std::size_t kBufferSize = 512u << 10;

FileIdentity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev),
          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool identity_of(const std::string& name, FileIdentity& out) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return false;
  out = identity_from(st);
  return true;
}

BinaryReader::BinaryReader() : buffer_(new unsigned char[kBufferSize]) {}
BinaryReader::~BinaryReader() { close(); }

int open_input_file(const std::string& name, FileIdentity& identity) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  identity = identity_from(st);
  return fd;
}

bool BinaryReader::open(const std::string& name) {
  close();
  fd_ = open_input_file(name, identity_);
  if (fd_ < 0) return false;
  pos_ = end_ = 0;
  at_end_ = read_failed_ = false;
  error_ = 0;
  return true;
}

void BinaryReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::size_t BinaryReader::next(std::size_t count, std::size_t history,
                               const unsigned char*& data) {
  while (end_ - pos_ < count && !at_end_) {
    if (end_ == kBufferSize) {
      // Move the unread bytes, and the history before them, to the front.
      const std::size_t keep_from = pos_ - std::min(pos_, history);
      std::memmove(buffer_.get(), buffer_.get() + keep_from, end_ - keep_from);
      pos_ -= keep_from;
      end_ -= keep_from;
    }
    const ssize_t n = ::read(fd_, buffer_.get() + end_, kBufferSize - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      at_end_ = true;
      if (n < 0) {
        read_failed_ = true;
        error_ = errno;
      }
    }
  }
  const std::size_t got = std::min(count, end_ - pos_);
  data = buffer_.get() + pos_;
  pos_ += got;
  return got;
}

BinaryWriter::BinaryWriter()
    : buffer_(new unsigned char[kBufferSize]), capacity_(kBufferSize) {}
BinaryWriter::~BinaryWriter() { close(); }

OutputOpen BinaryWriter::open(const std::string& name, const OutputRules& rules) {
  close();
  failed_ = false;
  end_ = 0;
  // A file that did not exist cannot be an input, a link or a device, and
  // needs no truncation: the usual case, with a split encoding's many
  // sections, costs one system call.
  fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) return OutputOpen::kOpened;
  if (errno != EEXIST) return OutputOpen::kCannotOpen;

  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_NONBLOCK keeps a FIFO with no reader from hanging the open.
  if (rules.regular_only) flags |= O_NOFOLLOW | O_NONBLOCK;
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    return rules.regular_only && (errno == ELOOP || errno == ENXIO)
               ? OutputOpen::kNotRegular
               : OutputOpen::kCannotOpen;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return OutputOpen::kCannotOpen;
  }
  if (rules.regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return OutputOpen::kNotRegular;
  }
  const FileIdentity id = identity_from(st);
  if (std::find(rules.inputs.begin(), rules.inputs.end(), id) != rules.inputs.end()) {
    ::close(fd);
    return OutputOpen::kIsAnInput;
  }
  // Truncated only now, after the checks: a refused file keeps its bytes.
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return OutputOpen::kCannotOpen;
  }
  if (rules.regular_only) ::fcntl(fd, F_SETFL, 0);  // Blocking writes again.
  fd_ = fd;
  return OutputOpen::kOpened;
}

void BinaryWriter::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    if (end_ == kBufferSize) flush();
    const std::size_t part = std::min(size, kBufferSize - end_);
    std::memcpy(buffer_.get() + end_, bytes, part);
    end_ += part;
    bytes += part;
    size -= part;
  }
}

void BinaryWriter::flush() {
  std::size_t done = 0;
  while (done < end_ && !failed_ && fd_ >= 0) {
    const ssize_t n = ::write(fd_, buffer_.get() + done, end_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  end_ = 0;
}

bool BinaryWriter::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}
