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

// Whether `text`, a line without its LF that fails the data-line test, may
// be a data line that a mailer stripped of its trailing blanks (encoders
// that write a space for a zero value end many lines in blanks): a count
// character, then characters of the form only, fewer than the count calls
// for. "M" alone is a line of 45 zero bytes so stripped.
bool could_be_stripped(std::string_view text);

// Lines of one kind: how many, and the number of the first.
struct LineCount {
  std::int64_t count = 0;
  std::int64_t first = 0;

  void add(std::int64_t lines, std::int64_t first_line) {
    if (lines <= 0) return;
    if (count == 0) first = first_line;
    count += lines;
  }
};

// Every kind of damage that one section file (or, without merging, one
// encoding) shows.
class DamageReport {
 public:
  // With merging. A data line, or a run of them, was decoded.
  void data_line();
  // `piece`, line `line` of the file, was skipped as foreign text.
  void skipped_line(std::string_view piece, std::int64_t line);
  // `lines` lines from line `first` were skipped; `doubtful` of them are
  // lines that may have been data lines stripped of their trailing blanks,
  // which the lines around them could not tell from mail text.
  void skipped_lines(std::int64_t lines, std::int64_t first, const LineCount& doubtful);
  // Skipped lines that may have been data lines stripped of their trailing
  // blanks, which nothing around them could tell from mail text.
  void doubtful_lines(const LineCount& doubtful) { doubtful_.add(doubtful.count, doubtful.first); }
  // The section file ended.
  void end_of_section();

  // Without merging: line `line` was decoded as data, though no encoder
  // writes such a line.
  void stray_line(std::int64_t line) { stray_.add(1, line); }

  // With merging: lines that fail the data-line test but stand between two
  // of its data lines, where mail text never stands. A run of such lines
  // that holds an empty line or a cut line is the text between two parts of
  // a series saved in one file, not damage.
  const LineCount& damaged() const { return damaged_; }
  // With merging: skipped lines that may have been data stripped of their
  // trailing blanks, and were not counted as damaged.
  const LineCount& doubtful() const { return doubtful_; }
  // Without merging: lines decoded as data that no encoder writes.
  const LineCount& stray() const { return stray_; }

 private:
  bool after_data_ = false;
  LineCount pending_;  // skipped lines since the last data line
  LineCount pending_doubtful_;
  bool pending_is_a_boundary_ = false;
  LineCount damaged_;
  LineCount doubtful_;
  LineCount stray_;
};

#endif  // DECODE_DAMAGE_H_
