#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBufferSize = 512u << 10;
constexpr char kCtrlZ = 0x1A;

// Finds the first LF within text[0..size) (size when there is none) and the
// first CR (size when there is none): one pass instead of two searches,
// since nearly every line of an encoded file is short and ends in CR LF.
std::size_t find_line_end(const char* text, std::size_t size, std::size_t& first_cr) {
  first_cr = size;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const auto lf_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
    const auto cr_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
    if (cr_bits != 0 && first_cr == size) {
      first_cr = i + static_cast<std::size_t>(__builtin_ctz(cr_bits));
    }
    if (lf_bits != 0) return i + static_cast<std::size_t>(__builtin_ctz(lf_bits));
  }
#endif
  for (; i < size; ++i) {
    if (text[i] == '\n') return i;
    if (text[i] == '\r' && first_cr == size) first_cr = i;
  }
  return size;
}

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
  auto size = static_cast<std::size_t>(n);
  // A Ctrl-Z ends the file: nothing behind it is ever read.
  if (const void* z = std::memchr(fresh, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    at_end_ = true;
  }
  end_ += size;
  return true;
}

bool TextFile::next_piece(std::string_view& piece) {
  for (;;) {
    char* const start = buffer_.get() + pos_;
    const std::size_t available = end_ - pos_;
    // The common line: at most 254 characters once its CRs are gone, and at
    // most one CR, right before the LF. That CR becomes the LF in place, so
    // the piece needs no copy: "#86)C\r\n" is read as "#86)C\n".
    const std::size_t window = available < kMaxPiece + 1 ? available : kMaxPiece + 1;
    std::size_t first_cr;
    const std::size_t lf_at = find_line_end(start, window, first_cr);
    // The fast way takes a line with no CR, or one CR right before its LF.
    if (lf_at < window && first_cr + 1 >= lf_at) {
      std::size_t size = lf_at + 1;
      const bool cr_last = first_cr + 1 == lf_at;
      if (lf_at - (cr_last ? 1 : 0) < kMaxPiece) {
        pos_ += size;
        if (cr_last) {
          start[lf_at - 1] = '\n';
          --size;
        }
        piece = std::string_view(start, size);
        return true;
      }
    }
    if (next_piece_dropping_crs(piece)) return true;
    if (!fill()) {
      if (read_failed_ || end_ == pos_) return false;
      // The last line, without its LF; no CR is left in it.
      piece = std::string_view(buffer_.get() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
  }
}

bool TextFile::next_piece_dropping_crs(std::string_view& piece) {
  char* const start = buffer_.get() + pos_;
  char* const stop = buffer_.get() + end_;
  char* out = start;
  const char* in = start;
  while (in != stop) {
    const char c = *in++;
    if (c == '\r') continue;
    *out++ = c;
    if (c == '\n' || static_cast<std::size_t>(out - start) == kMaxPiece) {
      piece = std::string_view(start, static_cast<std::size_t>(out - start));
      // What lies between out and in is spent; the next piece starts at in.
      pos_ = static_cast<std::size_t>(in - buffer_.get());
      return true;
    }
  }
  // No whole piece yet: keep the text without its CRs and read more.
  end_ = static_cast<std::size_t>(out - buffer_.get());
  return false;
}
