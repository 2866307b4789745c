#ifndef DECODE_BEGIN_LINE_H_
#define DECODE_BEGIN_LINE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/line_format.h"
#include "decode/line_source.h"

// The begin line: "begin ", an octal mode (not used) and the file name as
// the next word, read as "begin %o %s" reads it. It is read whole, however
// many pieces it takes, so that no part of it is ever taken for data.

struct BeginLine {
  std::string name;       // as the line carries it, folder parts and all
  bool name_cut = false;  // the line was longer than kMaxBeginLine, and its name ran past that
  std::int64_t line = 0;  // its line number in the file
};

// Reads the line that `first`, a piece just read from `lines` that starts
// with "begin ", begins, to its end. Returns it when it reads as a begin
// line; with `data_follows`, only when the line after it can be a data line
// (a begin line anywhere but at the top of the data must be followed by
// data, or "begin 2 weeks from now" in a mail would start an encoding). A
// line looked at after it is given back.
std::optional<BeginLine> take_begin_line(LineSource& lines, std::string_view first,
                                         bool data_follows);

// Reads pieces until a line reads as a begin line (take_begin_line);
// nothing at the end of the file. A line that starts with "begin " but has
// no mode or no name is mail text, and the search goes on.
std::optional<BeginLine> find_begin_line(LineSource& lines, bool data_follows);

#endif  // DECODE_BEGIN_LINE_H_
