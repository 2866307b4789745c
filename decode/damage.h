#ifndef DECODE_DAMAGE_H_
#define DECODE_DAMAGE_H_

#include <cstdint>

// Telling damage from mail text. The encoded form carries no checksum, so
// not every damage shows; these counts hold what does, and stay empty for
// every text an encoder writes and a mailer passes on.

// Lines of one kind: how many, and the number of the first.
struct LineCount {
  std::int64_t count = 0;
  std::int64_t first = 0;

  void add(std::int64_t lines, std::int64_t first_line) {
    if (lines <= 0) return;
    if (count == 0) first = first_line;
    count += lines;
  }
  void add(const LineCount& other) { add(other.count, other.first); }
};

// Every kind of damage that one section file (or one encoding in a file of
// its own) shows.
class DamageReport {
 public:
  // Data was decoded at this point of the section.
  void data();
  // Lines from line `first` that are no data were skipped; `doubtful` of
  // them may have been data lines stripped of their trailing blanks. A
  // `boundary` (an empty line, a cut line) is where two parts of a series
  // saved in one file meet: the lines around it are mail, not damage.
  void skipped(std::int64_t lines, std::int64_t first, const LineCount& doubtful = {},
               bool boundary = false);
  // Lines that stand where mail text may stand, decoded as data since data
  // follows them: data lines stripped of their trailing blanks, or mail
  // text of that shape.
  void doubtful_decoded(const LineCount& lines) { doubtful_decoded_.add(lines); }
  // Lines of the length a data line has but with characters outside the
  // form, decoded as data where data stands around them.
  void odd_decoded(const LineCount& lines) { odd_.add(lines); }
  // Lines decoded as they stand that, sent as quoted-printable, would have
  // been other lines of the encoding, nothing in their mail telling which.
  void escapes_doubtful(const LineCount& lines) { escapes_doubtful_.add(lines); }
  // The cut line closing a section's frame was read: the lines skipped
  // since the last data stood where only the encoding stands.
  void frame_closed();
  // A mail started at line `line` inside a section's frame: the section
  // ended there without its closing cut line, cut short perhaps.
  void frame_unclosed(std::int64_t line) { unclosed_.add(1, line); }
  // The data's end, at line `line`, stands in a later mail than its last
  // line, which is a full one: the data may have been cut short there.
  void end_apart(std::int64_t line) { end_apart_.add(1, line); }
  // The section file ended.
  void end_of_section();

  // Lines that are no data lines but stand between two of them, where mail
  // text never stands: lines an encoder wrote that a mailer changed.
  const LineCount& damaged() const { return damaged_; }
  // Skipped lines that may have been data stripped of their trailing
  // blanks, and were not counted as damaged.
  const LineCount& doubtful() const { return doubtful_; }
  const LineCount& doubtful_decoded() const { return doubtful_decoded_; }
  const LineCount& odd() const { return odd_; }
  const LineCount& escapes_doubtful() const { return escapes_doubtful_; }
  const LineCount& unclosed() const { return unclosed_; }
  const LineCount& end_apart() const { return end_apart_; }
  bool any() const {
    return damaged_.count + doubtful_.count + doubtful_decoded_.count + odd_.count +
               escapes_doubtful_.count + unclosed_.count + end_apart_.count >
           0;
  }

 private:
  // Skipped lines that data, or the frame's end, follows: damage unless a
  // boundary stands among them.
  void close_pending();

  bool after_data_ = false;
  LineCount pending_;  // skipped lines since the last data
  LineCount pending_doubtful_;
  bool pending_is_a_boundary_ = false;
  LineCount damaged_;
  LineCount doubtful_;
  LineCount doubtful_decoded_;
  LineCount odd_;
  LineCount escapes_doubtful_;
  LineCount unclosed_;
  LineCount end_apart_;
};

#endif  // DECODE_DAMAGE_H_
