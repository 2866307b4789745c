#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kBufferSize = 1u << 20;
constexpr char kCtrlZ = 0x1A;

}  // namespace

TextFile::TextFile() : buffer_(new char[kBufferSize]) {}
TextFile::~TextFile() { close(); }

bool TextFile::open(const std::string& name) {
  close();
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    return false;
  }
  identity_ = {static_cast<std::uint64_t>(st.st_dev),
               static_cast<std::uint64_t>(st.st_ino)};
  pos_ = end_ = 0;
  at_end_ = read_failed_ = false;
  error_ = 0;
  return true;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextFile::fill() {
  if (at_end_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.get() + end_, kBufferSize - end_);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    at_end_ = true;
    if (n < 0) {
      read_failed_ = true;
      error_ = errno;
    }
    return false;
  }
  char* const fresh = buffer_.get() + end_;
  std::size_t size = static_cast<std::size_t>(n);
  // A Ctrl-Z ends the file: nothing behind it is ever read.
  if (const void* z = std::memchr(fresh, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    at_end_ = true;
  }
  // Drop every CR, moving the rest down over it.
  if (char* cr = static_cast<char*>(std::memchr(fresh, '\r', size))) {
    char* out = cr;
    for (const char* in = cr; in != fresh + size; ++in) {
      if (*in != '\r') *out++ = *in;
    }
    size = static_cast<std::size_t>(out - fresh);
  }
  end_ += size;
  return true;
}

bool TextFile::next_piece(std::string_view& piece) {
  for (;;) {
    const std::size_t available = end_ - pos_;
    const char* start = buffer_.get() + pos_;
    const std::size_t limit = available < kMaxPiece ? available : kMaxPiece;
    std::size_t size = 0;
    if (const void* lf = std::memchr(start, '\n', limit)) {
      size = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
    } else if (available >= kMaxPiece) {
      size = kMaxPiece;
    } else if (fill()) {
      continue;
    } else if (read_failed_ || available == 0) {
      return false;
    } else {
      size = available;  // The last line, without its LF.
    }
    // fill() may have moved the text to the front of the buffer.
    piece = std::string_view(buffer_.get() + pos_, size);
    pos_ += size;
    return true;
  }
}
