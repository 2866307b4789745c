#include "io/text_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

TextFile::TextFile() : buffer_(new char[kFileBufferSize + kReadSlack]()) {}
TextFile::~TextFile() { close(); }

InputOpen TextFile::open(const std::string& name, const InputRules& rules) {
  pos_ = end_ = 0;
  at_end_ = false;
  line_break_ = LineBreak::kUnknown;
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
  const std::size_t room = kFileBufferSize - end_;
  std::size_t size = read_text(fresh, room);
  if (size == 0) return false;
  if (line_break_ == LineBreak::kUnknown) {
    // Only a buffer filled to its end or to the end of the file can tell
    // that the text holds no LF: a pipe may hand over "begin 644 x\r" alone,
    // its LF still to come.
    bool has_lf = std::memchr(fresh, '\n', size) != nullptr;
    while (!has_lf && !at_end_ && size < room) {
      const std::size_t more = read_text(fresh + size, room - size);
      has_lf = std::memchr(fresh + size, '\n', more) != nullptr;
      size += more;
    }
    line_break_ =
        !has_lf && std::memchr(fresh, '\r', size) != nullptr ? LineBreak::kCr : LineBreak::kLf;
  }
  if (line_break_ == LineBreak::kCr) std::replace(fresh, fresh + size, '\r', '\n');
  end_ += size;
  return true;
}

std::size_t TextFile::read_text(char* into, std::size_t size) {
  std::size_t got = file_.read(into, size);
  if (got == 0) at_end_ = true;
  // A Ctrl-Z ends the file: nothing behind it is ever read.
  if (const void* z = std::memchr(into, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - into);
    at_end_ = true;
  }
  return got;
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
