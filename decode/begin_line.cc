#include "decode/begin_line.h"

#include "decode/begin_evidence.h"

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

std::optional<BeginLine> find_begin_line(LineReader& lines,
                                         const std::function<void(const BeginLine&)>& no_data,
                                         const std::function<void(std::int64_t line)>& passed_over,
                                         bool after_end_line) {
  Line line;
  bool after_cut = false;
  // Lines of an encoding's own shape in a row right before the line read:
  // data lines, terminators, end lines. Two of them, or a begin line as
  // encoders write it that no data followed, are an encoding's, and a begin
  // line right below them stands amid its lines; one alone is as much mail
  // text's ("*** IMPORTANT ***").
  int own_lines = after_end_line ? 2 : 0;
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
      const BeginVerdict verdict = judge_begin_line(lines, text, framed, own_lines >= 2);
      switch (verdict) {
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
      own_lines = verdict == BeginVerdict::kNoData ? 2 : 0;
    } else {
      const bool own = (line.kind == LineKind::kData && !is_rule(line.text)) ||
                       line.kind == LineKind::kTerminator || line.kind == LineKind::kEnd;
      own_lines = own ? own_lines + 1 : 0;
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
