#ifndef DECODE_BEGIN_LINE_H_
#define DECODE_BEGIN_LINE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "decode/line_reader.h"

// Where an encoding begins: its begin line, "begin" (or "begin-base64"), a
// mode (not used) and the file's name (decode/line_rules.h).
struct BeginLine {
  std::string name;       // as the line carries it, folder parts and all
  bool name_cut = false;  // the line was longer than kMaxLineKept: its name is cut short
  std::int64_t line = 0;  // its line number in the file
  // It stands right after a cut line: the encoding is in this program's
  // sections, whose data stands between their cut lines and nowhere else.
  bool framed = false;
  // Not framed, but in a part of a series that a cut line opened in its
  // mail: the part's closing cut line is still to come.
  bool in_cut_part = false;
  std::string quote_marks;  // the marks of a reply it stood behind ("> ")
  Form form = Form::kTraditional;
};

// `line`, a begin line just read, as a BeginLine: `framed` when a cut line
// stood right before it. Adopts its quote marks in `lines`.
BeginLine take_begin_line(LineReader& lines, const Line& line, bool framed);

// Reads lines until a begin line that begins an encoding; the lines before
// it are mail text. Nothing at the end of the text. Each begin line passed
// over as kNoData is handed to `no_data`, and the line of each run of data
// lines that a cut line opens, a section of a series with no begin line
// before it, to `passed_over`. `after_end_line`: the line read last was an
// encoding's end line (or the cut line closing its section).
std::optional<BeginLine> find_begin_line(
    LineReader& lines, const std::function<void(const BeginLine&)>& no_data,
    const std::function<void(std::int64_t line)>& passed_over = {}, bool after_end_line = false);

#endif  // DECODE_BEGIN_LINE_H_
