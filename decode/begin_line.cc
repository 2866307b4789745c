#include "decode/begin_line.h"

#include <string_view>

#include "codec/line_format.h"

namespace {

// So many lines of mail text or damage may stand between the data's first
// lines.
constexpr int kLinesToResume = 4;

// Whether the data may go on after a line of it just read: the next line
// is the data's (a data line, or one stripped of its blanks, the
// terminator, the end line, a cut line between sections), or the text ends
// there after empty lines or none, as an encoding a mailer cut short does;
// or after a few lines of other text (damage) a data line of the first
// one's count comes, more lines of the data after it (in a `framed` one,
// or the cut line closing its section), and no line of a greater count.
// Where the next mail of a mailbox starts after it, where the text ends
// after it and the begin line stood `amid_data` (another encoding's data
// right above it), or where, in a section of a series that has a next
// section, mail text alone ends the section (the data going on there), the
// data's `data_lines` lines must be two or more, or its one line of the
// count most encoders write ("M"): one line alone of another is as much
// mail text's ("*** IMPORTANT ***" is a data line of 10 bytes by its
// shape). Mail text alone after it ("*** IMPORTANT ***", then "Thanks,"
// and another encoding) makes it mail text of the data's shape.
bool data_goes_on(LineReader& lines, int full, int data_lines, bool framed, bool amid_data) {
  Line line;
  bool read = lines.next(line);
  while (read && line.kind == LineKind::kEmpty) read = lines.next(line);
  const bool lines_enough = data_lines >= 2 || full == kCommonFullCount;
  if (!read) return !amid_data || lines_enough;
  if (starts_mail(line.text)) return lines_enough;
  // Mail text alone up to the end of a series' section: its data may go on
  // in the next.
  bool mail_text_alone = true;
  for (int passed = 0;; ++passed) {
    // A data line of a greater count, and no rule (mail text, "M" and 60
    // hyphens): the line taken for a full one was no line of a data that
    // goes on (the last of another encoding, or mail text of the data's
    // shape, "*** IMPORTANT ***"). A stripped one is mail text ("OK").
    LineKind kind = line.kind;
    if ((kind == LineKind::kData || kind == LineKind::kStripped) &&
        six_bit_value(line.text.front()) > full) {
      if (kind == LineKind::kData && !is_rule(line.text)) return false;
      kind = LineKind::kText;
    }
    switch (kind) {
      case LineKind::kData:
        if (passed == 0) return true;
        // After mail text, one of the count of the data's first, and no
        // rule (other encodings' data and mail's rules are not), that more
        // lines of the data follow: a line of damage, then the data again.
        // (Before the terminator, or a cut line between parts of a series
        // without frames, it may be another encoding's last line.)
        if (six_bit_value(line.text.front()) == full && !is_rule(line.text)) {
          return !lines.next(line) || line.kind == LineKind::kData ||
                 line.kind == LineKind::kStripped || (framed && line.kind == LineKind::kCut);
        }
        mail_text_alone = false;
        break;
      case LineKind::kTerminator:
      case LineKind::kEnd:
      case LineKind::kCut:
      case LineKind::kStripped:
      case LineKind::kOdd:
        // Right after it; after mail text, "end" or "OK" is mail's too.
        if (passed == 0) return true;
        mail_text_alone = false;
        break;
      case LineKind::kBegin:
        return false;
      default:
        if (starts_mail(line.text)) return false;
        break;
    }
    if (passed == kLinesToResume) return false;
    if (!lines.next(line)) return lines.text_goes_on() && mail_text_alone && lines_enough;
  }
}

// So many stripped lines in a row after a begin line are data whatever
// follows them.
constexpr int kLinesLookedAhead = 64;

// Reads the lines after a begin line: whether they are the encoding's data.
// The evidence needed is the data's lines, the terminator counting as one:
// after a begin line as encoders write it (`as_encoders_write`: a mode of
// three or four digits that lets the owner read the file) one of them,
// after any other two, for two words of
// mail text can have a begin line's shape and one line can have the data's
// ("begin 5 hours of work", "OK"). An empty file's encoding, its terminator
// right before its end line, is evidence of its own whatever its mode. Lines
// stripped of their trailing blanks count where what follows them shows
// them data: a data line of the full count, the terminator, the end line,
// or in a `framed` encoding the cut line closing its first section. Every
// such line but the last has the count of the first, and after a data line
// that writes zero as "`" no line is stripped. The data line that completes
// the evidence counts only where the data may go on after it (data_goes_on):
// an encoding cut short after it, yes; mail text right after it, no.
bool reads_as_data(LineReader& lines, bool framed, bool as_encoders_write, bool amid_data) {
  Line line;
  if (!lines.next(line)) return false;
  if (lines.form() == Form::kBase64) {
    // Base64's lines, or the closing line of an empty file. (A file of
    // zero bytes is "AAAA..." there, no rule.)
    return line.kind == LineKind::kData || (line.kind == LineKind::kEnd && as_encoders_write);
  }
  const int needed = as_encoders_write ? 1 : 2;
  int data_lines = 0;  // the terminator among them
  int full = -1;       // the count of the first whole or stripped one
  bool last_short = false;
  bool whole_line_read = false;  // a data line, not a stripped or odd one ("about")
  bool zero_as_backtick = false;
  int full_lines = 0;  // of the first one's count
  // So many lines of the first one's count, and no other, are data wherever
  // they stand, stripped or not, as the reader takes them: whatever follows
  // them, the data ends there, or goes on in a later part.
  const auto convincing = [&] { return full_lines >= kConvincingRun && full_lines == data_lines; };
  for (int read = 0; read < kLinesLookedAhead; ++read) {
    if (read > 0 && !lines.next(line)) {
      return (data_lines >= needed && whole_line_read) || convincing();
    }
    const LineKind kind =
        line.kind == LineKind::kStripped && zero_as_backtick ? LineKind::kText : line.kind;
    switch (kind) {
      case LineKind::kData:
      case LineKind::kStripped:
      case LineKind::kOdd: {
        // A rule ("----", "==") after a begin line no encoder writes so is
        // mail's. After one as encoders write it, a rule is a line like any
        // other (",,": 12 zero bytes, their blanks stripped), but right
        // after the begin line it is data only where more data or the
        // data's end follows ("!!": one byte).
        const bool rule = is_rule(line.text) && (read == 0 || !as_encoders_write);
        if (last_short || (rule && !as_encoders_write)) return false;
        ++data_lines;
        if (line.text.find('`') != std::string_view::npos) zero_as_backtick = true;
        if (kind == LineKind::kData) whole_line_read = true;
        // A line with a character outside the form is a damaged one, its
        // count perhaps among what was damaged: it tells no count.
        if (kind == LineKind::kOdd) break;
        const int count = six_bit_value(line.text.front());
        if (full < 0) full = count;
        if (count > full) return false;
        if (kind == LineKind::kData && !rule && count == full && data_lines >= needed) {
          return data_goes_on(lines, full, data_lines, framed, amid_data);
        }
        if (count == full && !rule) ++full_lines;
        last_short = count < full;
        break;
      }
      case LineKind::kTerminator:
      case LineKind::kEmpty: {
        // An empty line is the terminator a mailer stripped of its blank.
        if (kind == LineKind::kEmpty && data_lines == 0 && !as_encoders_write) return false;
        if (kind == LineKind::kEmpty && convincing()) return true;
        const bool empty_file = data_lines == 0;
        ++data_lines;
        // After a data line the terminator ends the data; after lines
        // stripped of their blanks alone, the end line must follow it.
        if (kind == LineKind::kTerminator && whole_line_read && data_lines >= needed) return true;
        if (!lines.next(line)) return false;
        if (line.kind == LineKind::kEnd) return data_lines >= needed || empty_file;
        return framed && line.kind == LineKind::kCut && data_lines >= needed;
      }
      case LineKind::kEnd:
        return data_lines >= needed;
      case LineKind::kCut:
        return (framed && data_lines >= needed) || convincing();
      default:
        return convincing();
    }
  }
  return !last_short && data_lines >= needed;
}

}  // namespace

BeginVerdict judge_begin_line(LineReader& lines, std::string_view text, bool framed,
                              bool amid_data) {
  const std::optional<BeginFields> fields = read_begin_line(text);
  // A file mailed is one its owner can read: "begin 100 copies were
  // printed" is mail text's mode.
  const bool as_encoders_write = fields && fields->mode_digits >= 3 && fields->owner_reads;
  // The lines after it are judged in its form.
  const Form before = lines.form();
  lines.set_form(fields ? fields->form : before);
  lines.mark();
  const bool data = reads_as_data(lines, framed, as_encoders_write, amid_data);
  lines.rewind();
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
  // Whether a cut line opened a frame that no other has closed, in the same
  // mail, and whether a section's data stood in it (two data lines right
  // after its cut line): a begin line in one that holds no data yet is
  // framed, though mail text a person or mailer put in stands between the
  // two. (A begin line right after any cut line is.)
  enum class Frame { kNone, kOpen, kHoldsData };
  Frame frame = Frame::kNone;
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
      const bool framed = after_cut || frame == Frame::kOpen;
      switch (judge_begin_line(lines, text, framed)) {
        case BeginVerdict::kEncoding: {
          BeginLine begin = take_begin_line(lines, kept, framed);
          begin.in_cut_part = frame != Frame::kNone && !framed;
          return begin;
        }
        case BeginVerdict::kNoData:
          no_data(take_begin_line(lines, kept, framed));
          break;
        case BeginVerdict::kMailText:
          break;
      }
      if (!marks.empty()) lines.adopt_quote_marks("");
    }
    // Two data lines a cut line opens are a section of a series, one that
    // came before its begin line or after its end line: no mail text is
    // written so.
    if (line.kind == LineKind::kData && !is_rule(line.text) && (after_cut || framed_data > 0)) {
      if (framed_data++ == 0) framed_first = line.number;
      if (framed_data == 2 && passed_over) passed_over(framed_first);
    } else {
      framed_data = 0;
    }
    after_cut = line.kind == LineKind::kCut;
    if (after_cut) {
      frame = frame == Frame::kNone ? Frame::kOpen : Frame::kNone;
    } else if (line.mail_starts) {
      frame = Frame::kNone;
    } else if (framed_data == 2 && frame == Frame::kOpen) {
      // A section of a series, as above; one line of the data's shape is
      // as much mail text's ("*** IMPORTANT ***").
      frame = Frame::kHoldsData;
    }
  }
  return std::nullopt;
}
