#ifndef PLATFORM_TEXT_FILE_H_
#define PLATFORM_TEXT_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binary_file.h"

// An encoded file read as text, the way mail arrives on the program's home
// system: every CR byte is dropped wherever it stands, a Ctrl-Z byte (0x1A)
// ends the file, and lines come in pieces of at most kMaxPiece characters,
// each to be judged as a line of its own.
class TextFile {
 public:
  // A piece ends after its LF, after this many characters, or at the end of
  // the file: a line of 254 characters plus LF comes as a piece of 254 and
  // then a piece holding only the LF.
  static constexpr std::size_t kMaxPiece = 254;

  TextFile();
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens `name`; false when it cannot be opened or is a directory.
  bool open(const std::string& name);
  void close();
  FileIdentity identity() const { return identity_; }

  // The next piece, LF included when it has one; valid until the next call.
  // False at the end of the file or after a read error.
  bool next_piece(std::string_view& piece);

  bool read_failed() const { return read_failed_; }
  int error() const { return error_; }

 private:
  // Reads more of the file behind the unread text, cut at a Ctrl-Z; false
  // when nothing came.
  bool fill();
  // Takes the next piece from the buffered text, dropping its CRs; false,
  // with the unread text left free of CRs, when it holds no whole piece.
  bool next_piece_dropping_crs(std::string_view& piece);

  int fd_ = -1;
  FileIdentity identity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool read_failed_ = false;
  int error_ = 0;
};

#endif  // PLATFORM_TEXT_FILE_H_
