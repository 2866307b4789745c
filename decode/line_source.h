#ifndef DECODE_LINE_SOURCE_H_
#define DECODE_LINE_SOURCE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/text_file.h"

// The pieces of a section file, with room to look ahead: a line is
// sometimes judged by the line after it (a begin line is one only when data
// follows it; a line broken by a mailer continues on the next), and what was
// looked at and not taken is given back, to be read again in order.
class LineSource {
 public:
  explicit LineSource(TextFile& file) : file_(file) {}
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next piece, LF included when it has one: one given back first, the
  // last given back first of all. Valid until the next call. False at the end
  // of the file or after a read error.
  bool next(std::string_view& piece) {
    if (given_back_.empty()) {
      if (!file_.next_piece(piece)) return false;
      line_ = file_.line_number();
      return true;
    }
    current_ = std::move(given_back_.back().first);
    line_ = given_back_.back().second;
    given_back_.pop_back();
    piece = current_;
    return true;
  }

  // The number of the line the last piece belongs to, counted from 1.
  std::int64_t line_number() const { return line_; }

  // Gives back `piece`, read as part of line `line`, to be read again next.
  // `piece` is copied, so it may be the one the last call returned.
  void give_back(std::string_view piece, std::int64_t line) {
    given_back_.emplace_back(std::string(piece), line);
  }

  // Whether the next piece comes from the file itself, so that a reader of
  // whole lines may take the file's buffered text instead.
  bool reads_the_file() const { return given_back_.empty(); }

  // Drops whatever was given back: the file is done with.
  void clear() { given_back_.clear(); }

  TextFile& file() { return file_; }

 private:
  TextFile& file_;
  std::vector<std::pair<std::string, std::int64_t>> given_back_;
  std::string current_;
  std::int64_t line_ = 0;
};

#endif  // DECODE_LINE_SOURCE_H_
