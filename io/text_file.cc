#include "io/text_file.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

TextFile::TextFile()
    : buffer_(make_file_buffer<char>(kFileBufferPlacing + kFileBufferSize + kReadSlack)),
      text_(buffer_.get()) {}
TextFile::~TextFile() { close(); }

void TextFile::reset() {
  text_ = buffer_.get();
  pos_ = end_ = 0;
  lone_crs_ = 0;
  at_end_ = false;
  lines_read_ = 0;
  from_memory_ = false;
  memory_.clear();
  memory_read_ = 0;
}

InputOpen TextFile::open(const std::string& name, const InputRules& rules) {
  reset();
  return file_.open(name, rules);
}

void TextFile::open_text(std::string text) {
  file_.close();
  reset();
  from_memory_ = true;
  memory_ = std::move(text);
}

void TextFile::close() {
  file_.close();
  from_memory_ = false;
  memory_.clear();
}

bool TextFile::fill() {
  if (at_end_) return false;
  if (pos_ > 0) {
    const std::size_t kept = end_ - pos_;
    const std::uint64_t position = from_memory_ ? memory_read_ : file_.read_so_far();
    text_ = place_kept(buffer_.get(), text_ + pos_, kept, position);
    end_ = kept;
    pos_ = 0;
  }
  const std::size_t size = read_text(text_ + end_, kFileBufferSize - end_);
  end_ += size;
  return size > 0;
}

std::size_t TextFile::read_text(char* into, std::size_t size) {
  std::size_t got;
  if (from_memory_) {
    got = std::min(size, memory_.size() - memory_read_);
    std::memcpy(into, memory_.data() + memory_read_, got);
    memory_read_ += got;
  } else {
    got = file_.read(into, size);
  }
  if (got == 0 && size > 0) at_end_ = true;
  // A Ctrl-Z ends the file: nothing behind it is ever read.
  if (const void* z = std::memchr(into, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - into);
    at_end_ = true;
  }
  return got;
}

bool TextFile::next_line_slow(TextLine& line) {
  line_.clear();
  if (lone_crs_ > 0) {
    --lone_crs_;
    ++pos_;
    line.text = line_;
    line.number = ++lines_read_;
    line.cut = false;
    return true;
  }
  bool cut = false;
  bool any = false;  // the line has begun
  const auto keep = [this, &cut](const char* from, const char* to) {
    const std::size_t room = kMaxLineKept - line_.size();
    const auto size = static_cast<std::size_t>(to - from);
    if (size > room) cut = true;
    line_.append(from, std::min(size, room));
  };
  for (;;) {
    if (pos_ == end_ && !fill()) {
      if (!any || file_.read_failed()) return false;
      break;  // the last line, without a line break
    }
    const char* const start = text_ + pos_;
    const char* const stop = text_ + end_;
    const char* brk = start;
    while (brk != stop && *brk != '\n' && *brk != '\r') ++brk;
    keep(start, brk);
    any = true;
    if (brk == stop) {
      pos_ = end_;
      continue;
    }
    if (*brk == '\n') {
      pos_ = static_cast<std::size_t>(brk + 1 - text_);
      break;
    }
    // CRs: what follows them decides whether they end the line with an LF
    // or each on its own. When they reach the end of the buffer, more text
    // decides, as long as there is more and room to read it.
    const char* after = brk;
    while (after != stop && *after == '\r') ++after;
    if (after == stop && !at_end_ && (brk != text_ || end_ < kFileBufferSize)) {
      pos_ = static_cast<std::size_t>(brk - text_);
      if (fill()) continue;
      // The file ended behind the CRs: the first of them ends this line.
      after = text_ + end_;
      brk = text_ + pos_;
    }
    if (after != text_ + end_ && *after == '\n') {
      pos_ = static_cast<std::size_t>(after + 1 - text_);
    } else {
      pos_ = static_cast<std::size_t>(brk + 1 - text_);
      lone_crs_ = static_cast<std::size_t>(after - brk) - 1;
    }
    break;
  }
  line.text = line_;
  line.number = ++lines_read_;
  line.cut = cut;
  return true;
}
