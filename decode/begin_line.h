#ifndef DECODE_BEGIN_LINE_H_
#define DECODE_BEGIN_LINE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "decode/line_reader.h"

// Where an encoding begins: its begin line, "begin", a mode (not used) and
// the file's name (decode/line_rules.h).
struct BeginLine {
  std::string name;       // as the line carries it, folder parts and all
  bool name_cut = false;  // the line was longer than kMaxLineKept: its name is cut short
  std::int64_t line = 0;  // its line number in the file
  // It stands right after a cut line: the encoding is in this program's
  // sections, whose data stands between their cut lines and nowhere else.
  bool framed = false;
  std::string quote_marks;  // the marks of a reply it stood behind ("> ")
};

// Whether the encoding's data follows `begin`, the line just read from
// `lines`: a data line; the terminator (or the empty line a mailer makes of
// a blank one) and the end line, for an empty file; or lines stripped of
// their trailing blanks that the data, the terminator or the end line
// follows, or, in a `framed` encoding (its begin line right after a cut
// line), the cut line that closes its first section. Mail text that starts
// with "begin " ("begin 10 minutes before the call.") is followed by none
// of these. Reads ahead and gives back what it read.
bool data_follows(LineReader& lines, bool framed);

// `line`, a begin line just read, as a BeginLine: `framed` when a cut line
// stood right before it. Adopts its quote marks in `lines`.
BeginLine take_begin_line(LineReader& lines, const Line& line, bool framed);

// Reads lines until a begin line that data follows; the lines before it
// are mail text. Nothing at the end of the text.
std::optional<BeginLine> find_begin_line(LineReader& lines);

#endif  // DECODE_BEGIN_LINE_H_
