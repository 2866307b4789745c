#ifndef IO_TEXT_FILE_H_
#define IO_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "codec/line_format.h"
#include "io/input_file.h"

// One line of an encoded text, without its line break.
struct TextLine {
  // At most kMaxLineKept characters (codec/line_format.h); valid until the
  // next read.
  std::string_view text;
  std::int64_t number = 0;  // counted from 1
  bool cut = false;         // the line was longer than `text`: the rest was dropped
};

// An encoded file read as lines, by one rule of the text that no buffer
// size changes: a line ends at an LF, at CRs followed by an LF (CR LF, and
// the CR CR LF of a text passed twice through a CR LF conversion), and at a
// CR that stands alone, as old Mac mail ends its lines; a Ctrl-Z byte
// (0x1A) ends the file. So "a\r\nb\rc\n" is the lines "a", "b" and "c",
// whatever mixture of line ends a mailbox holds.
class TextFile {
 public:
  // How far past the end of buffered() the buffer may be read: a reader of
  // whole lines loads whole blocks.
  static constexpr std::size_t kReadSlack = 64;

  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens `name` as the rules allow (platform/file_system.h).
  [[nodiscard]] InputOpen open(const std::string& name, const InputRules& rules);
  // Opens `name`; false when it cannot be opened or is a directory.
  [[nodiscard]] bool open(const std::string& name) {
    return open(name, InputRules{}) == InputOpen::kOpened;
  }
  // Reads `text` as the contents of a file, through the same buffer.
  void open_text(std::string text);
  void close();
  FileIdentity identity() const { return file_.identity(); }

  // The next line; false at the end of the file or after a read error.
  bool next_line(TextLine& line) {
    if (lone_crs_ == 0 && take_common_line(line)) return true;
    return next_line_slow(line);
  }

  bool read_failed() const { return file_.read_failed(); }
  // Why the open or the read failed, in the system's words; "" when the
  // system gave none (a file cut short while read).
  std::string failure_reason() const { return file_.failure_reason(); }

  // The unread text as the file holds it, CRs and all, for a reader that
  // takes whole lines at once (LF or CR LF ended); it never holds a Ctrl-Z
  // (the file ends before one), and kReadSlack bytes past its end may be
  // read. Valid until the next call that reads.
  std::string_view buffered() const { return std::string_view(text_ + pos_, end_ - pos_); }
  // Takes the first `size` bytes of buffered(), `lines` whole lines.
  void skip(std::size_t size, std::size_t lines) {
    pos_ += size;
    lines_read_ += static_cast<std::int64_t>(lines);
    if (size > 0) lone_crs_ = 0;
  }

 private:
  // The longest line taken in place; a longer one is copied.
  static constexpr std::size_t kCommonLine = 1024;

  // The common line, taken in place from the buffer: an LF within
  // kCommonLine bytes, and no CR before it but those right before it.
  bool take_common_line(TextLine& line) {
    const char* const start = text_ + pos_;
    const std::size_t available = end_ - pos_;
    const std::size_t window = available < kCommonLine ? available : kCommonLine;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', window));
    if (lf == nullptr) return false;
    const std::size_t length = static_cast<std::size_t>(lf - start);
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', length));
    if (cr != nullptr) {
      for (const char* c = cr; c != lf; ++c) {
        if (*c != '\r') return false;  // a CR alone breaks the line there
      }
    }
    line.text =
        std::string_view(start, cr == nullptr ? length : static_cast<std::size_t>(cr - start));
    line.number = ++lines_read_;
    line.cut = false;
    pos_ += length + 1;
    return true;
  }

  // Any other line: CRs alone, long lines, the end of the buffer or file.
  bool next_line_slow(TextLine& line);
  // Reads more of the file behind the unread text; false when nothing came.
  bool fill();
  // Reads up to `size` bytes into `into`, cut at a Ctrl-Z; at_end_ once
  // the file has ended.
  std::size_t read_text(char* into, std::size_t size);
  void reset();

  InputFile file_;
  bool from_memory_ = false;
  std::string memory_;
  std::size_t memory_read_ = 0;

  FileBuffer<char> buffer_;
  // Where the buffered text starts in buffer_: below kFileBufferPlacing,
  // with room for kFileBufferSize bytes and the slack behind it. pos_ and
  // end_ count from here.
  char* text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::string line_;  // a line that could not be taken in place
  std::int64_t lines_read_ = 0;
  // So many CRs at pos_ are known to stand alone (no LF follows their run):
  // each ends an empty line, so a long run is looked through once.
  std::size_t lone_crs_ = 0;
};

#endif  // IO_TEXT_FILE_H_
