#include "decode/begin_evidence.h"

#include <string_view>

#include "codec/line_format.h"

namespace {

// So many lines after a begin line are read at most: stripped lines in a
// row are data then, whatever follows them.
constexpr int kLinesLookedAhead = 64;

// So many lines of mail text or damage may stand between the data's first
// lines.
constexpr int kLinesToResume = 4;

}  // namespace

std::optional<bool> BeginEvidence::take(const Line& line) {
  switch (step_) {
    case Step::kAtData:
      return at_data(line);
    case Step::kAfterEmpty:
      // After the terminator, or an empty line (the terminator a mailer
      // stripped of its blank), that did not already settle it.
      if (line.kind == LineKind::kEnd) return data_lines_ >= needed_ || empty_file_;
      return framed_ && line.kind == LineKind::kCut && data_lines_ >= needed_;
    case Step::kGoingOn:
      if (line.kind == LineKind::kEmpty) return std::nullopt;
      if (starts_mail(line.text)) return lines_enough();
      step_ = Step::kInMail;
      return going_on(line);
    case Step::kInMail:
      return going_on(line);
    case Step::kAfterResumed:
      return line.kind == LineKind::kData || line.kind == LineKind::kStripped ||
             (framed_ && line.kind == LineKind::kCut);
  }
  return false;
}

bool BeginEvidence::at_end(bool text_goes_on) const {
  switch (step_) {
    case Step::kAtData:
      return (data_lines_ >= needed_ && whole_line_read_) || convincing();
    case Step::kAfterEmpty:
      return false;
    case Step::kGoingOn:
      // An encoding cut short.
      return !amid_data_ || lines_enough();
    case Step::kInMail:
      // Mail text alone up to the end of a series' section: the data may
      // go on in the next.
      return text_goes_on && mail_text_alone_ && lines_enough();
    case Step::kAfterResumed:
      return true;
  }
  return false;
}

std::optional<bool> BeginEvidence::at_data(const Line& line) {
  if (form_ == Form::kBase64) {
    // Base64's lines, or the closing line of an empty file. (A file of
    // zero bytes is "AAAA..." there, no rule.)
    return line.kind == LineKind::kData || (line.kind == LineKind::kEnd && as_encoders_write_);
  }
  const LineKind kind =
      line.kind == LineKind::kStripped && zero_as_backtick_ ? LineKind::kText : line.kind;
  switch (kind) {
    case LineKind::kData:
    case LineKind::kStripped:
    case LineKind::kOdd: {
      // A rule ("----", "==") after a begin line no encoder writes so is
      // mail's. After one as encoders write it, a rule is a line like any
      // other (",,": 12 zero bytes, their blanks stripped), but right after
      // the begin line it is data only where more data or the data's end
      // follows ("!!": one byte).
      const bool rule = is_rule(line.text) && (read_ == 0 || !as_encoders_write_);
      if (last_short_ || (rule && !as_encoders_write_)) return false;
      ++data_lines_;
      if (line.text.find('`') != std::string_view::npos) zero_as_backtick_ = true;
      if (kind == LineKind::kData) whole_line_read_ = true;
      // A line with a character outside the form is a damaged one, its
      // count perhaps among what was damaged: it tells no count.
      if (kind == LineKind::kOdd) break;
      const int count = six_bit_value(line.text.front());
      if (full_ < 0) full_ = count;
      if (count > full_) return false;
      if (kind == LineKind::kData && !rule && count == full_ && data_lines_ >= needed_) {
        step_ = Step::kGoingOn;
        return std::nullopt;
      }
      if (count == full_ && !rule) ++full_lines_;
      last_short_ = count < full_;
      break;
    }
    case LineKind::kTerminator:
    case LineKind::kEmpty:
      if (kind == LineKind::kEmpty && data_lines_ == 0 && !as_encoders_write_) return false;
      if (kind == LineKind::kEmpty && convincing()) return true;
      empty_file_ = data_lines_ == 0;
      ++data_lines_;
      // After a data line the terminator ends the data; after lines
      // stripped of their blanks alone, the end line must follow it.
      if (kind == LineKind::kTerminator && whole_line_read_ && data_lines_ >= needed_) return true;
      step_ = Step::kAfterEmpty;
      return std::nullopt;
    case LineKind::kEnd:
      return data_lines_ >= needed_;
    case LineKind::kCut:
      return (framed_ && data_lines_ >= needed_) || convincing();
    default:
      return convincing();
  }
  if (++read_ == kLinesLookedAhead) return !last_short_ && data_lines_ >= needed_;
  return std::nullopt;
}

std::optional<bool> BeginEvidence::going_on(const Line& line) {
  // A data line of a greater count, and no rule (mail text, "M" and 60
  // hyphens): the line taken for a full one was no line of a data that
  // goes on (the last of another encoding, or mail text of the data's
  // shape, "*** IMPORTANT ***"). A stripped one is mail text ("OK").
  LineKind kind = line.kind;
  if ((kind == LineKind::kData || kind == LineKind::kStripped) &&
      six_bit_value(line.text.front()) > full_) {
    if (kind == LineKind::kData && !is_rule(line.text)) return false;
    kind = LineKind::kText;
  }
  switch (kind) {
    case LineKind::kData:
      if (passed_ == 0) return true;
      // After mail text, one of the count of the data's first, and no rule
      // (other encodings' data and mail's rules are not), that more lines
      // of the data follow: a line of damage, then the data again. (Before
      // the terminator, or a cut line between parts of a series without
      // frames, it may be another encoding's last line.)
      if (six_bit_value(line.text.front()) == full_ && !is_rule(line.text)) {
        // Right below another encoding's lines, one line of another count
        // than most encoders write, mail text, then a line of its count:
        // mail text ("*** IMPORTANT ***", "Thanks,") above that encoding's
        // data.
        if (amid_data_ && !lines_enough()) return false;
        step_ = Step::kAfterResumed;
        return std::nullopt;
      }
      mail_text_alone_ = false;
      break;
    case LineKind::kTerminator:
    case LineKind::kEnd:
    case LineKind::kCut:
    case LineKind::kStripped:
    case LineKind::kOdd:
      // Right after it; after mail text, "end" or "OK" is mail's too.
      if (passed_ == 0) return true;
      mail_text_alone_ = false;
      break;
    case LineKind::kBegin:
      return false;
    default:
      if (starts_mail(line.text)) return false;
      break;
  }
  if (passed_++ == kLinesToResume) return false;
  return std::nullopt;
}

bool BeginEvidence::convincing() const {
  return full_lines_ >= kConvincingRun && full_lines_ == data_lines_;
}

bool BeginEvidence::lines_enough() const { return data_lines_ >= 2 || full_ == kCommonFullCount; }

BeginVerdict judge_begin_line(LineReader& lines, std::string_view text, bool framed,
                              bool amid_data) {
  const std::optional<BeginFields> fields = read_begin_line(text);
  // A file mailed is one its owner can read: "begin 100 copies were
  // printed" is mail text's mode.
  const bool as_encoders_write = fields && fields->mode_digits >= 3 && fields->owner_reads;
  // The lines after it are judged in its form, and given back after.
  const Form before = lines.form();
  const Form form = fields ? fields->form : before;
  lines.set_form(form);
  lines.mark();
  BeginEvidence evidence(form, framed, as_encoders_write, amid_data);
  std::optional<bool> data;
  Line line;
  while (!data)
    data = lines.next(line) ? evidence.take(line) : evidence.at_end(lines.text_goes_on());
  lines.rewind();
  lines.set_form(before);
  if (*data) return BeginVerdict::kEncoding;
  return as_encoders_write ? BeginVerdict::kNoData : BeginVerdict::kMailText;
}
