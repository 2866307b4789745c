#include "decode/begin_line.h"

#include <string_view>

#include "codec/line_format.h"

namespace {

// A line of one character written again and again ("---------------------"
// is a data line of 13 bytes by its shape, "--" a stripped one): the rule a
// mail draws under its text, and not what follows a begin line.
bool is_rule(std::string_view text) {
  return text.size() >= 2 && text.find_first_not_of(text.front()) == std::string_view::npos;
}

// Whether `line` has the shape of the data, or of its terminator, and is no
// rule.
bool data_shaped(const Line& line) {
  return (line.kind == LineKind::kData || line.kind == LineKind::kStripped ||
          line.kind == LineKind::kOdd || line.kind == LineKind::kTerminator) &&
         !is_rule(line.text);
}

// Whether the line after a data line of count `count` goes on with the
// data: a data line (or one its sender's mailer stripped of its trailing
// blanks) of no greater count, the terminator, the end line (or an empty
// line and the end line), or in a `framed` encoding a cut line.
bool follows_data(LineReader& lines, bool framed, int count) {
  Line line;
  if (!lines.next(line)) return false;
  switch (line.kind) {
    case LineKind::kData:
    case LineKind::kStripped:
      return six_bit_value(line.text.front()) <= count && !is_rule(line.text);
    case LineKind::kTerminator:
    case LineKind::kEnd:
      return true;
    case LineKind::kEmpty:
      return lines.next(line) && line.kind == LineKind::kEnd;
    case LineKind::kCut:
      return framed;
    default:
      return false;
  }
}

// So many stripped lines in a row after a begin line are data whatever
// follows them.
constexpr int kLinesLookedAhead = 64;

// Reads the lines after a begin line: whether they are the encoding's data.
// In a `framed` encoding, the cut line closing its first section may end
// the data read. An empty file's encoding, its terminator and end line
// alone (in a `framed` one, the end line may stand in the next section),
// counts only `as_encoders_write` (a mode of three digits or more): two
// words of mail text can have that shape.
bool reads_as_data(LineReader& lines, bool framed, bool as_encoders_write) {
  Line line;
  if (!lines.next(line)) return false;
  if (lines.form() == Form::kBase64) {
    // Base64's lines, or the closing line of an empty file. (A file of
    // zero bytes is "AAAA..." there, no rule.)
    return line.kind == LineKind::kData || (line.kind == LineKind::kEnd && as_encoders_write);
  }
  if (is_rule(line.text)) return false;
  switch (line.kind) {
    case LineKind::kData:
      // After a begin line that no encoder writes so ("begin 2 hours later
      // tomorrow."), one line of mail text may have a data line's shape
      // ("*** IMPORTANT ***"): what follows it must be the data's too.
      return as_encoders_write || follows_data(lines, framed, six_bit_value(line.text.front()));
    case LineKind::kTerminator:
    case LineKind::kEmpty:
      return as_encoders_write && lines.next(line) &&
             (line.kind == LineKind::kEnd || (framed && line.kind == LineKind::kCut));
    case LineKind::kStripped:
    case LineKind::kOdd:
      break;
    default:
      return false;
  }
  // Stripped (or odd) lines: all of one count, the full lines' count, but
  // the last before the terminator or the end line, which may be short.
  const int full = six_bit_value(line.text.front());
  bool last_short = false;
  for (int read = 1; read < kLinesLookedAhead; ++read) {
    if (!lines.next(line) || is_rule(line.text)) return false;
    switch (line.kind) {
      case LineKind::kData: {
        if (last_short) return false;
        const int count = six_bit_value(line.text.front());
        if (count == full) return true;
        // The file's short last line, then its terminator.
        if (count > full || !lines.next(line)) return false;
        return line.kind == LineKind::kTerminator || line.kind == LineKind::kEnd ||
               (line.kind == LineKind::kEmpty && lines.next(line) && line.kind == LineKind::kEnd);
      }
      case LineKind::kEnd:
        return true;
      case LineKind::kTerminator:
      case LineKind::kEmpty:
        return lines.next(line) && line.kind == LineKind::kEnd;
      case LineKind::kCut:
        return framed;
      case LineKind::kStripped:
      case LineKind::kOdd:
        if (last_short) return false;
        last_short = six_bit_value(line.text.front()) != full;
        break;
      default:
        return false;
    }
  }
  return !last_short;
}

}  // namespace

BeginVerdict judge_begin_line(LineReader& lines, std::string_view text, bool framed) {
  const std::optional<BeginFields> fields = read_begin_line(text);
  const bool as_encoders_write = fields && fields->mode_digits >= 3;
  // The lines after it are judged in its form.
  const Form before = lines.form();
  lines.set_form(fields ? fields->form : before);
  lines.mark();
  bool data = reads_as_data(lines, framed, as_encoders_write);
  lines.rewind();
  if (!data && as_encoders_write) {
    // Cut short, perhaps: a line of the data's shape after it will do.
    Line line;
    lines.mark();
    data = lines.next(line) && data_shaped(line);
    lines.rewind();
  }
  lines.set_form(before);
  if (data) return BeginVerdict::kEncoding;
  return as_encoders_write ? BeginVerdict::kNoData : BeginVerdict::kMailText;
}

BeginLine take_begin_line(LineReader& lines, const Line& line, bool framed) {
  BeginLine begin;
  const BeginFields fields = read_begin_line(line.text).value_or(BeginFields());
  begin.name = std::string(fields.name);
  begin.form = fields.form;
  begin.name_cut = line.cut;
  begin.line = line.number;
  begin.framed = framed;
  begin.quote_marks = std::string(line.quote_marks);
  if (!line.quote_marks.empty()) lines.adopt_quote_marks(line.quote_marks);
  return begin;
}

std::optional<BeginLine> find_begin_line(
    LineReader& lines, const std::function<void(const BeginLine&)>& no_data,
    const std::function<void(std::int64_t line)>& passed_over) {
  Line line;
  bool after_cut = false;
  // Data lines in a row right after a cut line, and the first of them.
  std::int64_t framed_data = 0;
  std::int64_t framed_first = 0;
  while (lines.next(line)) {
    if (line.kind == LineKind::kBegin) {
      const std::string marks(line.quote_marks);
      // The lines after it are read as it is quoted.
      if (!marks.empty()) lines.adopt_quote_marks(marks);
      // Reading ahead moves the file's buffer: the line is kept.
      const std::string text(line.text);
      const Line kept{line.kind, text, line.number, line.cut, marks};
      switch (judge_begin_line(lines, text, after_cut)) {
        case BeginVerdict::kEncoding:
          return take_begin_line(lines, kept, after_cut);
        case BeginVerdict::kNoData:
          no_data(take_begin_line(lines, kept, after_cut));
          break;
        case BeginVerdict::kMailText:
          break;
      }
      if (!marks.empty()) lines.adopt_quote_marks("");
    }
    // Two data lines a cut line opens are a section of a series, one that
    // came before its begin line or after its end line: no mail text is
    // written so.
    if (line.kind == LineKind::kData && (after_cut || framed_data > 0)) {
      if (framed_data++ == 0) framed_first = line.number;
      if (framed_data == 2 && passed_over) passed_over(framed_first);
    } else {
      framed_data = 0;
    }
    after_cut = line.kind == LineKind::kCut;
  }
  return std::nullopt;
}
