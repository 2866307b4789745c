#ifndef DECODE_ENCODING_READER_H_
#define DECODE_ENCODING_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/begin_line.h"
#include "decode/byte_sink.h"
#include "decode/damage.h"
#include "decode/line_reader.h"

// How the data lines of a text are taken: runs of plain data lines in bulk
// and the rest line by line (the program's way), or every line by itself
// (for tests: the two must give the same files and say the same).
enum class LineReading { kBulk, kLineByLine };

// Why reading a section's data stopped.
enum class [[nodiscard]] SectionEnd{
    kEndLine,      // the encoding is complete
    kEndOfText,    // the section's text ended, or could not be read further
    kBeginLine,    // another encoding begins: next_begin() tells where
    kWriteFailed,  // the output could not be written
};

// What one section showed.
struct SectionFacts {
  bool found_data = false;  // a data line, or the end line
  std::int64_t data_lines = 0;
  // In a framed encoding, or a part of a series that cut lines frame: a cut
  // line opened its data.
  bool opened = false;
  bool closed = false;  // ... and another closed it
  DamageReport damage;
  // Begin lines as encoders write them, but with no data after them: the
  // name each carries, and its line.
  std::vector<std::pair<std::string, std::int64_t>> begin_lines_without_data;
  // The lines of begin lines that data follows, standing in the mail around
  // a section: another encoding between two sections of this one, which
  // is not read.
  std::vector<std::int64_t> encodings_passed_over;
};

// The data of one encoding, read from the texts that hold it (its section
// files, or one file) in order. It is made at the encoding's begin line and
// holds what the encoding's lines tell of each other, which is what decides
// whether a line is data (each line's kind is its own: decode/line_rules.h):
//
// - In an encoding whose begin line stands right after a cut line (this
//   program's sections), data stands between a section's opening and
//   closing cut lines and nowhere else: the text outside them is mail, and
//   never data, an end line or another encoding's begin line.
// - Within that frame, and in encodings without cut lines, data lines are
//   data, the end line after data ends the encoding, and a begin line that
//   data follows begins another encoding. Other text is skipped; text that
//   stands between two data lines is damage, unless it holds an empty line
//   or a cut line (two parts of a series saved in one file meet there).
// - A stripped line (a data line whose trailing blanks a mailer took off)
//   or an odd one, and in base64 a line shorter than the encoding's, is
//   held until the lines after it tell: it is data where data stands (after
//   data, the begin line or an opening cut line) and data, the terminator,
//   the end line or the frame's end follows; every such line but the last
//   before the terminator, the end line or a closing cut line has the count
//   of the encoding's full lines. Three or more of the full count in a row
//   are data wherever they stand. Held lines of the full count that stand
//   after mail text are decoded when data follows, and said to be
//   doubtful; where mail follows them, they are mail, and said to be
//   doubtful too: nothing tells them from data lines whose place mail
//   text took.
// - Held lines that end in a short one and that mail text follows may be
//   the data's end, split by hand from its terminator: they are kept, and
//   decoded, said to be doubtful, if the terminator comes after them.
// - An empty line carries no bytes; before the end line it is the
//   terminator of encoders that write it as a blank, which a mailer
//   stripped; so is one before a closing cut line, alone in its frame or
//   not. After the terminator (or an empty line right after data, or
//   after lines kept as the data's end), the end line counts though mail
//   text, or a section's end, stands between.
class EncodingReader {
 public:
  EncodingReader(const BeginLine& begin, LineReading reading);
  EncodingReader(const EncodingReader&) = delete;
  EncodingReader& operator=(const EncodingReader&) = delete;

  // Decodes the data that `lines` holds into `out`, until the end line, the
  // end of the text, a write failure or another encoding's begin line.
  // `first`: the text of the begin line, read from right after it; else a
  // later section, read from its start.
  [[nodiscard]] SectionEnd read_section(LineReader& lines, ByteSink& out, bool first);

  // What the last section read showed.
  const SectionFacts& section() const { return section_; }
  // After kBeginLine: the begin line of the encoding that follows.
  const BeginLine& next_begin() const { return next_begin_; }
  bool framed() const { return framed_; }

 private:
  // What follows a held run of lines.
  enum class Follower {
    kData,        // a data line
    kTerminator,  // the terminator, or the end line
    kClosingCut,  // the cut line that closes a section
    kFrame,       // an empty line, or the end of the text
    kText,        // anything else
  };

  // Lines that may be data lines stripped of their trailing blanks (or, of
  // the right length, odd ones; or a data line shorter than the full lines
  // after mail text), held until the line after them tells.
  struct HeldRun {
    std::string bytes;  // what they decode to
    std::int64_t lines = 0;
    std::int64_t first_line = 0;
    int full_count = 0;  // the count of the encoding's full lines, as this run takes it
    LineCount full;      // its lines with that count
    LineCount odd;
    LineCount escapes_doubtful;
    bool last_full = true;
    int last_count = 0;
    bool last_stripped = false;
    bool whole = true;         // data lines all, none stripped or odd
    std::size_t longest = 0;   // characters of its longest line
    bool ends_base64 = false;  // in base64, its last line can only be the encoding's last
    bool ends_padded = false;  // ... for "=" fills it
    bool after_data = false;   // data stood right before it
  };

  // What a section's reading knows; made new for each section.
  struct Place {
    bool inside = true;       // within the frame (always, without cut lines)
    bool after_data = false;  // data stands here

    LineKind previous = LineKind::kText;
    HeldRun run;
    std::int64_t held_empty_line = 0;  // an empty line that may be the terminator; 0 for none
    bool empty_after_data = false;     // it stands right after a data line
    // Without frames: a cut line after mail text opened a part of the
    // series in this mail, and no cut line after data closed it.
    bool in_cut_part = false;
  };

  // One line; true when it ends the section's data, with `end` set.
  bool take(LineReader& lines, const Line& line, ByteSink& out, SectionEnd& end);
  // A run of whole data lines straight from the file's buffer; false when
  // the buffer does not start with one.
  bool take_in_bulk(LineReader& lines, ByteSink& out);
  bool take_base64_in_bulk(LineReader& lines, ByteSink& out);
  void write_line(std::string_view text, ByteSink& out);
  // What a line's count is: its count character's, or in base64 its length.
  int count_of(std::string_view text) const;
  // Whether `text`, a line of the traditional form, has a greater count than
  // the encoding's full lines.
  bool greater_than_full(std::string_view text) const;
  // Whether `text`, a base64 line, can only be the last of its encoding:
  // "=" fills it, or it is shorter than the encoding's first line (whose
  // length is that of its lines, whatever width its encoder chose).
  bool last_base64_line(std::string_view text) const;
  // The terminator stands here: the data has ended. Unless `last_line`, a
  // line after it may still be the data's.
  void take_terminator(ByteSink& out, bool last_line = true);
  // The data's end stands at line `line`: said when it stands in a later
  // mail than the data's last line, a full one, with no terminator after
  // it nor a cut line closing its part.
  void end_apart(std::int64_t line);
  // Decodes the held tail, the terminator having come: said to be doubtful.
  void take_tail(ByteSink& out);
  // Marks that `lines` lines of data were decoded, `count` the count of the
  // first and `last_count` that of the last.
  void data_decoded(int count, std::int64_t lines, int last_count);
  // Holds a stripped or odd line until the lines after it tell.
  void hold(const Line& line, ByteSink& out);
  // Decides the held run by what follows it; true when it was data.
  bool settle(Follower follower, ByteSink& out);
  // The held empty line was not the terminator: it ends the data before it.
  void release_empty_line(ByteSink& out);
  // `line` is no data; a `boundary` is an empty or cut line.
  void skip(const Line& line, bool boundary);
  // Within a section's frame: nothing but the encoding stands there, so an
  // empty line there is where no two parts of a series meet.
  bool in_frame() const { return framed_ && place_.inside; }
  // The section's text ended.
  void finish(ByteSink& out);

  const bool framed_;
  const bool begins_in_cut_part_;
  const Form form_;
  const LineReading reading_;
  const std::string quote_marks_;
  // The count of the encoding's first data line (in base64, its length);
  // -1 before one.
  int full_count_ = -1;
  SectionFacts section_;
  Place place_;
  // Lines skipped as mail text that may have been the data's end, its
  // terminator still to come (in a later section, perhaps): they end in a
  // line shorter than the full lines.
  HeldRun tail_;
  // The data may have ended: the terminator, or an empty line right after
  // data (a blank terminator a mailer stripped), stands after its last
  // line. Its end line may come after mail text, or in the next section.
  bool data_ended_ = false;
  // A data line wrote zero as "`", not as a blank: no line of this data
  // ends in blanks that a mailer could strip.
  bool zero_as_backtick_ = false;
  // The data's last line was read: a line shorter than the full ones, or
  // the terminator. A line held after it is not data.
  bool last_line_read_ = false;
  // A base64 line that can only be the last was decoded: "=" fills it, or
  // it is shorter than encoders write their lines. No data comes after it.
  bool base64_ended_ = false;
  // The first base64 line was shorter than encoders commonly write theirs,
  // and what follows it has not yet shown whether it was the only line.
  bool base64_width_unsure_ = false;
  // ... and mail text after it, no line of the data, told that it was.
  bool base64_end_inferred_ = false;
  // Another mail started since the data's last line; a cut line closed
  // the part that holds it (so no mailer clipped that mail there).
  bool mail_since_data_ = false;
  bool cut_since_data_ = false;
  std::int64_t lines_decoded_ = 0;  // in every section read
  BeginLine next_begin_;
  std::vector<unsigned char> base64_bytes_;  // a base64 line decoded
};

#endif  // DECODE_ENCODING_READER_H_
