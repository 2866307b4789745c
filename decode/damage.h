#ifndef DECODE_DAMAGE_H_
#define DECODE_DAMAGE_H_

#include <cstdint>
#include <string_view>

// Telling damage from mail text. The encoded form carries no checksum, so
// not every damage shows; these rules find what does, and stay silent on
// every text an encoder writes and a mailer passes on.

// Whether `piece`, a line decoded as data without merging, could have been
// written by an encoder: every character from space to "`" (0x20 to 0x60),
// and at most one character more than its count character calls for (the
// check character some encoders add to each line). A line that is only
// short is what a mailer that strips trailing blanks makes, and decodes
// right; a mail header, an empty line or a cut line is none of these.
bool could_be_encoded(std::string_view piece);

// The damaged data lines of one section file, with merging: lines that fail
// the data-line test but stand between two of its data lines, where mail
// text never stands. A run of such lines that holds an empty line or a cut
// line is the text between two parts of a series saved in one file, not
// damage.
class DamagedLines {
 public:
  // A data line, or a run of them, was read.
  void data_line();
  // `piece`, line `line` of the file, failed the data-line test.
  void foreign_line(std::string_view piece, std::int64_t line);

  // Damaged lines so far, and the line number of the first.
  std::int64_t count() const { return count_; }
  std::int64_t first_line() const { return first_line_; }

 private:
  bool after_data_ = false;
  std::int64_t pending_ = 0;  // foreign lines since the last data line
  std::int64_t pending_first_ = 0;
  bool pending_is_a_boundary_ = false;
  std::int64_t count_ = 0;
  std::int64_t first_line_ = 0;
};

#endif  // DECODE_DAMAGE_H_
