#include "io/text_file.h"

#include <cstring>

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

TextFile::TextFile() : buffer_(new char[kFileBufferSize + kReadSlack]()) {}
TextFile::~TextFile() { close(); }

InputOpen TextFile::open(const std::string& name, const InputRules& rules) {
  pos_ = end_ = 0;
  at_end_ = false;
  lines_ended_ = piece_line_ = 0;
  return file_.open(name, rules);
}

bool TextFile::fill() {
  if (at_end_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  char* const fresh = buffer_.get() + end_;
  std::size_t size = file_.read(fresh, kFileBufferSize - end_);
  if (size == 0) {
    at_end_ = true;
    return false;
  }
  // A Ctrl-Z ends the file: nothing behind it is ever read.
  if (const void* z = std::memchr(fresh, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    at_end_ = true;
  }
  end_ += size;
  return true;
}

bool TextFile::next_piece_slow(std::string_view& piece) {
  // next_piece has just tried the common line on this text.
  for (;;) {
    if (next_piece_dropping_crs(piece)) return true;
    if (!fill()) {
      if (file_.read_failed() || end_ == pos_) return false;
      // The last line, without its LF; no CR is left in it.
      piece = std::string_view(buffer_.get() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
    if (take_common_line(piece)) return true;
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
