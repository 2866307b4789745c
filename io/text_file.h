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

// An encoded file read as text, the way mail arrives on the program's home
// system: every CR byte is dropped wherever it stands, a Ctrl-Z byte (0x1A)
// ends the file, and lines come in pieces of at most kMaxPiece characters
// (codec/line_format.h), each to be judged as a line of its own.
//
// A text whose lines end in CR alone (old Mac mail) would be one long line
// that way, its begin line running on into the data. So the first buffer
// the file fills (to its end, or to the end of the file) decides: when it
// holds a CR and no LF, every CR of the file is its line break, read as an
// LF. "begin 644 x\r#86)C\r" reads as "begin 644 x\n", "#86)C\n"; a
// text with an LF in its first buffer reads as ever, stray CRs dropped.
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
  bool open(const std::string& name) { return open(name, InputRules{}) == InputOpen::kOpened; }
  void close() { file_.close(); }
  FileIdentity identity() const { return file_.identity(); }

  // The next piece, LF included when it has one; valid until the next call.
  // False at the end of the file or after a read error.
  bool next_piece(std::string_view& piece) {
    if (!take_common_line(piece) && !next_piece_slow(piece)) return false;
    piece_line_ = lines_ended_ + 1;
    if (piece.back() == '\n') ++lines_ended_;
    return true;
  }

  // The number of the line, counted from 1, that the last piece belongs to
  // (a line of 300 characters comes as two pieces of the same line).
  std::int64_t line_number() const { return piece_line_; }

  bool read_failed() const { return file_.read_failed(); }
  // Why the open or the read failed, in the system's words; "" when the
  // system gave none (a file cut short while read).
  std::string failure_reason() const { return file_.failure_reason(); }

  // The unread text as the file holds it, CRs and all (but the CRs of a
  // text whose lines end in CR alone, which are LFs here), for a reader that
  // takes whole lines at once; it never holds a Ctrl-Z (the file ends
  // before one), and kReadSlack bytes past its end may be read. Valid until
  // the next call that reads; next_piece refills it.
  std::string_view buffered() const { return std::string_view(buffer_.get() + pos_, end_ - pos_); }
  // Takes the first `size` bytes of buffered(), `lines` whole lines, as read.
  void skip(std::size_t size, std::size_t lines) {
    pos_ += size;
    lines_ended_ += static_cast<std::int64_t>(lines);
  }

 private:
  // The common line, taken in place: at most 254 characters once its CRs
  // are gone, and at most one CR, right before the LF. That CR becomes the
  // LF, so the piece needs no copy: "#86)C\r\n" is read as "#86)C\n".
  bool take_common_line(std::string_view& piece) {
    char* const start = buffer_.get() + pos_;
    const std::size_t available = end_ - pos_;
    const std::size_t window = available < kMaxPiece + 1 ? available : kMaxPiece + 1;
    std::size_t first_cr;
    const std::size_t lf_at = find_line_end(start, window, first_cr);
    if (lf_at == window || first_cr + 1 < lf_at) return false;
    const bool cr_last = first_cr + 1 == lf_at;
    if (lf_at - (cr_last ? 1 : 0) >= kMaxPiece) return false;
    pos_ += lf_at + 1;
    if (cr_last) start[lf_at - 1] = '\n';
    piece = std::string_view(start, lf_at + (cr_last ? 0 : 1));
    return true;
  }

  // Finds the first LF within text[0..size) (size when there is none) and the
  // first CR before it (the LF's place when there is none). The C library's
  // searches are the system's fastest on every processor.
  static std::size_t find_line_end(const char* text, std::size_t size, std::size_t& first_cr) {
    const auto* lf = static_cast<const char*>(std::memchr(text, '\n', size));
    const std::size_t lf_at = lf == nullptr ? size : static_cast<std::size_t>(lf - text);
    const auto* cr = static_cast<const char*>(std::memchr(text, '\r', lf_at));
    first_cr = cr == nullptr ? lf_at : static_cast<std::size_t>(cr - text);
    return lf_at;
  }

  // Any other piece: CRs anywhere, long lines, the end of the buffer.
  bool next_piece_slow(std::string_view& piece);
  // Reads more of the file behind the unread text, cut at a Ctrl-Z; false
  // when nothing came. The first fill decides the file's line break.
  bool fill();
  // Reads up to `size` bytes into `into`, cut at a Ctrl-Z; at_end_ once
  // the file has ended.
  std::size_t read_text(char* into, std::size_t size);
  // Takes the next piece from the buffered text, dropping its CRs; false,
  // with the unread text left free of CRs, when it holds no whole piece.
  bool next_piece_dropping_crs(std::string_view& piece);

  InputFile file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  enum class LineBreak { kUnknown, kLf, kCr };
  LineBreak line_break_ = LineBreak::kUnknown;  // decided by the first fill
  std::int64_t lines_ended_ = 0;                // lines whose LF has been read
  std::int64_t piece_line_ = 0;
};

#endif  // IO_TEXT_FILE_H_
