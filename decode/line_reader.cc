#include "decode/line_reader.h"

#include <algorithm>
#include <utility>

#include "codec/line_format.h"
#include "decode/quoted_printable.h"

namespace {

// The longest line a mail program sends as it is; a longer one it breaks
// with a final "=" (a soft break) when it sends quoted-printable.
constexpr std::size_t kLongestMailLine = 76;
// The shortest first part of a line that a mail program broke where it
// reached its longest line, three characters short for an escape it would
// have cut.
constexpr std::size_t kShortestBrokenPart = kLongestMailLine - 3;

// The mail header that says how a mail's text was sent.
constexpr std::string_view kTransferEncoding = "content-transfer-encoding:";

char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the "=" at text[at] starts an escape: two hexadecimal digits.
bool starts_escape(std::string_view text, std::size_t at) {
  return at + 2 < text.size() && is_hex_digit(text[at + 1]) && is_hex_digit(text[at + 2]);
}

// The byte that the escape at text[at] stands for. REQUIRES: starts_escape.
char escaped_character(std::string_view text, std::size_t at) {
  const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return static_cast<char>(value(text[at + 1]) * 16 + value(text[at + 2]));
}

// Whether the escape at text[at] is one a mail program writes in a line of
// the data's shape: "=3D" for "=", "=20" for a blank at the line's end,
// "=2E" for a line's lone ".", or a character outside the form.
// REQUIRES: starts_escape.
bool written_by_mail_programs(std::string_view text, std::size_t at) {
  const char escaped = escaped_character(text, at);
  return !in_form(escaped) || escaped == '=' || (escaped == ' ' && at + 3 == text.size()) ||
         (escaped == '.' && text.size() == 3);
}

// What the "=" in `text` are to a mail program.
enum class Escapes {
  kNone,          // none but a soft break at its end
  kMailPrograms,  // escapes, all of them ones a mail program writes
  kOther,         // an "=" that starts no escape, or an escape no mail program writes
};
Escapes escapes_in(std::string_view text) {
  Escapes found = Escapes::kNone;
  for (std::size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 1)) {
    if (at + 1 == text.size()) continue;  // a soft break
    if (!starts_escape(text, at) || !written_by_mail_programs(text, at)) return Escapes::kOther;
    found = Escapes::kMailPrograms;
  }
  return found;
}

// Whether every "=" in `text` starts an escape of a byte outside the form
// ("=1F", "=E9"). Undone, such a line holds that byte, so it is no line of
// the encoding in any way: it reads as it stands whether its mail was sent
// as quoted-printable or not, and neither tells anything. REQUIRES: the
// traditional form.
bool escapes_outside_form(std::string_view text) {
  for (std::size_t at = text.find('='); at != std::string_view::npos; at = text.find('=', at + 3)) {
    if (!starts_escape(text, at) || in_form(escaped_character(text, at))) return false;
  }
  return true;
}

// Whether `text` is the header that says how a mail was sent.
bool says_transfer_encoding(std::string_view text) {
  return text.size() > kTransferEncoding.size() &&
         std::equal(kTransferEncoding.begin(), kTransferEncoding.end(), text.begin(),
                    [](char a, char b) { return a == to_lower(b); });
}

// Whether `text` is a mail header: a name of letters, digits and "-", a
// ":", then a blank or nothing ("Subject: part 2").
bool is_header(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (text.empty() || !letter(text.front())) return false;
  std::size_t i = 1;
  while (i < text.size() &&
         (letter(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '-')) {
    ++i;
  }
  return i < text.size() && text[i] == ':' &&
         (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t');
}

// So many lines are read ahead for what tells how a mail was sent.
constexpr int kLinesForEscapes = 1000;

bool is_data(LineKind kind) { return kind == LineKind::kData || kind == LineKind::kTerminator; }

// A data line of exactly the length its count calls for, or of base64.
bool exact_data_line(std::string_view text, Form form) {
  const LineKind kind = kind_of(text, form);
  return form == Form::kBase64
             ? kind == LineKind::kData
             : is_data(kind) && text.size() == data_line_chars(six_bit_value(text.front()));
}

}  // namespace

bool LineReader::escapes_tell_nothing(std::string_view text) const {
  return form_ == Form::kTraditional && escapes_outside_form(text);
}

bool LineReader::may_be_quoted_printable(std::string_view text, LineKind kind) const {
  if (text.find('=') == std::string_view::npos) return false;
  // A begin line that a mail program broke by its length (a long name), or
  // that holds escapes where the mail says it was sent so.
  if (kind == LineKind::kBegin) {
    return escapes_ == MailEscapes::kQuotedPrintable ||
           (escapes_ == MailEscapes::kUnknown && text.back() == '=');
  }
  switch (escapes_) {
    case MailEscapes::kPlain:
      // Only a line that cannot be data as it stands.
      return kind == LineKind::kText;
    case MailEscapes::kUnknown:
      return kind == LineKind::kText || kind == LineKind::kStripped || kind == LineKind::kOdd;
    case MailEscapes::kQuotedPrintable:
      // "=" and two hexadecimal digits are an escape wherever they stand:
      // a data line stripped of a blank and holding one escape is as long
      // as a data line with a check character, and one stripped of two
      // blanks as long as a data line.
      return kind == LineKind::kText || kind == LineKind::kStripped || kind == LineKind::kOdd ||
             kind == LineKind::kData;
  }
  return false;
}

LineReader::MailEscapes LineReader::escapes_shown(std::string_view text, LineKind kind) const {
  if (says_transfer_encoding(text)) {
    std::string value;
    for (const char c : text.substr(kTransferEncoding.size())) {
      if (c != ' ' && c != '\t') value += to_lower(c);
    }
    return value == "quoted-printable" ? MailEscapes::kQuotedPrintable : MailEscapes::kPlain;
  }
  if (text.find('=') == std::string_view::npos) return MailEscapes::kUnknown;
  if (kind == LineKind::kData || kind == LineKind::kStripped || kind == LineKind::kOdd) {
    // An "=" that starts no escape, or an escape no mail program writes (of
    // a character of the form other than "=", a blank at the line's end or
    // a line's lone "."): a mail sent as quoted-printable has none.
    return escapes_in(text) == Escapes::kOther ? MailEscapes::kPlain : MailEscapes::kUnknown;
  }
  // A line too long for a data line that its escapes, undone, make one.
  std::string undone;
  if (kind == LineKind::kText && !undo_quoted_printable(text, undone) &&
      is_data(kind_of(undone, form_))) {
    return MailEscapes::kQuotedPrintable;
  }
  return MailEscapes::kUnknown;
}

std::size_t LineReader::plain_front(std::string_view text) {
  bool passed_escapes = false;
  for (std::size_t from = 0;;) {
    const std::size_t equals = text.find('=', from);
    if (equals == std::string_view::npos) return text.size();
    // The line that holds it, without its break: every CR ends a line,
    // alone or before an LF (CR LF, CR CR LF), as the text file reads them.
    std::size_t line_start = equals;
    while (line_start > from && text[line_start - 1] != '\n' && text[line_start - 1] != '\r') {
      --line_start;
    }
    std::size_t line_end = text.find('\n', equals);
    if (line_end == std::string_view::npos) return line_start;
    line_end = std::min(line_end, text.substr(0, line_end).find('\r', equals));
    const std::string_view line = text.substr(line_start, line_end - line_start);
    // Escapes of bytes outside the form read the same however the mail was
    // sent: the lines that hold only such are taken as they stand.
    if (escapes_tell_nothing(line)) {
      passed_escapes = true;
      from = line_end;
      continue;
    }
    // A line learns how the mail was sent only as the first of the run to
    // hold an "=", where line by line reading learns it too.
    if (!passed_escapes && escapes_shown(line, kind_of(line, form_)) == MailEscapes::kPlain) {
      escapes_ = MailEscapes::kPlain;
      return text.size();
    }
    return line_start;
  }
}

bool LineReader::learn_headers(std::string_view text) {
  const bool after_empty = previous_empty_;
  previous_empty_ = text.empty();
  switch (headers_) {
    case Headers::kPast:
      // A header block after an empty line may start another mail, one
      // saved without its "From " line.
      if (after_empty && is_header(text)) {
        headers_ = Headers::kNext;
        next_block_ = {1, says_transfer_encoding(text)};
      }
      return false;
    case Headers::kNext:
      if (text.empty()) {
        headers_ = Headers::kPast;
        // Two headers or more, then an empty line: a mail's header block.
        // One that says nothing of how its mail was sent tells a mail sent
        // as it is, whatever the mail before it was.
        if (next_block_.headers < 2) return false;
        if (!next_block_.says_escapes) escapes_ = MailEscapes::kPlain;
        return true;
      }
      if (is_header(text)) {
        ++next_block_.headers;
        next_block_.says_escapes = next_block_.says_escapes || says_transfer_encoding(text);
      } else if (text.front() != ' ' && text.front() != '\t') {
        headers_ = Headers::kPast;  // mail text
      }
      return false;
    case Headers::kBefore:
      if (is_header(text)) {
        headers_ = Headers::kIn;
      } else if (!text.empty()) {
        headers_ = Headers::kPast;  // a mail without headers
      }
      return false;
    case Headers::kIn:
      if (text.empty()) {
        // A mail whose headers say nothing of how it was sent was sent as
        // it is.
        headers_ = Headers::kPast;
        if (escapes_ == MailEscapes::kUnknown) escapes_ = MailEscapes::kPlain;
      } else if (!is_header(text) && text.front() != ' ' && text.front() != '\t') {
        headers_ = Headers::kPast;  // no header block after all
      }
      return false;
  }
  return false;
}

LineReader::MailEscapes LineReader::escapes_of_line_ahead(std::string_view raw, bool& ends) const {
  const std::string_view text = unquoted(raw);
  const LineKind kind = kind_of(text, form_);
  // The mail, or its encoding, ends there.
  ends = starts_mail(text) || kind == LineKind::kEnd || kind == LineKind::kCut ||
         kind == LineKind::kBegin;
  return ends ? MailEscapes::kUnknown : escapes_shown(text, kind);
}

const LineReader::Raw* LineReader::look_at_next() {
  // The given-back lines follow one another from the next to be read.
  const std::int64_t next = ahead_.last + 1;
  if (!given_back_.empty() && next < given_back_.front().number) return nullptr;
  const auto at = given_back_.empty() ? std::size_t{0}
                                      : static_cast<std::size_t>(next - given_back_.front().number);
  if (at < given_back_.size()) return &given_back_[at];
  TextLine raw;
  if (at > given_back_.size() || !file_.next_line(raw)) return nullptr;
  given_back_.push_back({std::string(raw.text), raw.number, raw.cut});
  return &given_back_.back();
}

LineReader::MailEscapes LineReader::escapes_ahead(std::int64_t number) {
  // What was looked at for an earlier line holds for this one when it
  // reaches right after it: the lines between tell nothing.
  const bool held = ahead_.first != 0 && ahead_.first <= number + 1 &&
                    number + 1 <= ahead_.last + (ahead_.decided ? 0 : 1);
  if (!held) ahead_ = LookedAhead{number + 1, number, false, MailEscapes::kUnknown};
  while (!ahead_.decided && ahead_.last < number + kLinesForEscapes) {
    const Raw* raw = look_at_next();
    bool ends = true;  // the end of the text ends the mail
    const MailEscapes shown =
        raw != nullptr ? escapes_of_line_ahead(raw->text, ends) : MailEscapes::kUnknown;
    ++ahead_.last;
    ahead_.shown = shown;
    ahead_.decided = ends || shown != MailEscapes::kUnknown;
  }
  return ahead_.decided && ahead_.last <= number + kLinesForEscapes ? ahead_.shown
                                                                    : MailEscapes::kUnknown;
}

void LineReader::set_form(Form form) {
  if (form != form_) ahead_ = LookedAhead();  // lines are judged anew
  form_ = form;
}

void LineReader::start_text() {
  ahead_ = LookedAhead();
  given_back_.clear();
  marks_.clear();
  recorded_.clear();
  quote_.clear();
  escapes_ = MailEscapes::kUnknown;
  headers_ = Headers::kBefore;
  previous_empty_ = false;
}

bool LineReader::next_raw(TextLine& line) {
  if (given_back_.empty()) {
    if (!file_.next_line(line)) return false;
    if (!marks_.empty()) recorded_.push_back({std::string(line.text), line.number, line.cut});
    return true;
  }
  Raw& front = given_back_.front();
  current_ = std::move(front.text);
  line.text = current_;
  line.number = front.number;
  line.cut = front.cut;
  given_back_.pop_front();
  if (!marks_.empty()) recorded_.push_back({current_, line.number, line.cut});
  return true;
}

std::string_view LineReader::unquoted(std::string_view text) const {
  if (quote_.empty()) return text;
  if (text.starts_with(quote_)) return text.substr(quote_.size());
  // An empty line of the reply, whose marks lost their blank (">"), or
  // whose blank, ending the line, quoted-printable escaped (">=20").
  std::string_view bare = quote_;
  while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
  if (text == bare) return {};
  const bool escaped_blank = bare.size() < quote_.size() && text.size() == bare.size() + 3 &&
                             text.starts_with(bare) && text.ends_with("=20");
  return escaped_blank ? std::string_view() : text;
}

bool LineReader::next(Line& line) {
  TextLine raw;
  if (!next_raw(raw)) return false;
  line.number = raw.number;
  line.cut = raw.cut;
  line.quote_marks = {};
  line.escapes_doubtful = false;
  std::string_view text = unquoted(raw.text);
  if (starts_mail(text)) {
    start_mail();
    line.mail_starts = true;
  } else {
    line.mail_starts = learn_headers(text);
  }
  LineKind kind = kind_of(text, form_);
  if (kind == LineKind::kText) {
    // A begin or cut line behind marks other than those adopted: another
    // reply's, or another depth of quoting in a mailbox.
    if (const std::size_t marks = quote_marks(raw.text)) {
      const LineKind quoted = kind_of(raw.text.substr(marks), form_);
      if (quoted == LineKind::kBegin || quoted == LineKind::kCut) {
        // Kept: reading on over a begin line's soft breaks moves the line.
        marks_shown_.assign(raw.text.substr(0, marks));
        line.quote_marks = marks_shown_;
        text = raw.text.substr(marks);
        kind = quoted;
      }
    }
  }
  // A mail program breaks a line by its length as sent, marks and all.
  const std::size_t marks_sent = raw.text.size() - text.size();
  if (const MailEscapes shown = escapes_shown(text, kind); shown != MailEscapes::kUnknown) {
    // A header says it for the rest of the mail; a line tells only a mail
    // that has not said it yet.
    if (kind == LineKind::kText || escapes_ == MailEscapes::kUnknown) escapes_ = shown;
  }
  if (escapes_ == MailEscapes::kUnknown &&
      (kind == LineKind::kData || kind == LineKind::kStripped || kind == LineKind::kOdd) &&
      text.find('=') != std::string_view::npos && !escapes_tell_nothing(text)) {
    // Which a line with escapes is, the lines after it tell: one that only
    // quoted-printable makes a data line of, or an "=" that starts none.
    // Reading ahead moves the file's buffer: the line is kept.
    first_.assign(text);
    text = first_;
    escapes_ = escapes_ahead(raw.number);
    // When nothing tells, the line is read as it stands; if its escapes
    // are those a mail program writes ("=3D" for "=") and undone they too
    // make a line of the encoding, which reading is right no one can tell.
    if (escapes_ == MailEscapes::kUnknown && escapes_in(text) == Escapes::kMailPrograms) {
      std::string undone;
      const LineKind undone_kind =
          undo_quoted_printable(text, undone) ? LineKind::kText : kind_of(undone, form_);
      line.escapes_doubtful = undone_kind == LineKind::kData ||
                              undone_kind == LineKind::kStripped ||
                              undone_kind == LineKind::kTerminator;
    }
  }
  if (may_be_quoted_printable(text, kind)) {
    if (restore_quoted_printable(text, marks_sent, kind, line)) return true;
    text = first_;  // reading on may have moved what `text` showed
  }
  line.kind = kind;
  line.text = text;
  return true;
}

bool LineReader::restore_quoted_printable(std::string_view first, std::size_t marks, LineKind kind,
                                          Line& line) {
  // Reading on may move the file's buffer: the first line is kept.
  if (first.data() != first_.data()) first_.assign(first);
  const std::int64_t number = line.number;
  const bool cut = line.cut;
  std::vector<Raw> read_on;
  std::string_view part = first_;
  std::size_t part_marks = marks;  // the quote marks the part stood behind
  // The line as it was sent, its soft breaks left out: a mail program
  // breaks only a line longer than 76 characters.
  std::size_t sent_length = 0;
  bool broken = false;
  bool whole = false;  // the last part read ends the line
  restored_.clear();
  // A begin line may be as long as a line is kept (a long name).
  const std::size_t longest = kind == LineKind::kBegin ? kMaxLineKept : kMaxDataLine;
  while (restored_.size() < longest) {
    if (!undo_quoted_printable(part, restored_)) {
      sent_length += part_marks + part.size();
      whole = true;
      break;
    }
    sent_length += part_marks + part.size() - 1;
    // Mail programs break a line where it reaches 76 characters, or a
    // little before, so as not to cut an escape.
    const bool mail_break = part_marks + part.size() >= kShortestBrokenPart;
    TextLine next;
    if (!next_raw(next)) break;
    read_on.push_back({std::string(next.text), next.number, next.cut});
    part = unquoted(read_on.back().text);
    part_marks = read_on.back().text.size() - part.size();
    // A data line of its own is no rest of a line broken early: "#9V=" then
    // "#86)C" are a stripped line whose last character is "=", and a line.
    if (!mail_break && exact_data_line(part, form_)) break;
    broken = true;
  }
  if (whole) {
    const LineKind restored = kind_of(restored_, form_);
    // A line of the encoding, exactly: mail text that holds an "=" stays
    // mail text. A stripped line is taken so only in a mail sent as
    // quoted-printable, or when the line as sent could be no data line.
    const bool quoted = escapes_ == MailEscapes::kQuotedPrintable;
    const bool taken =
        (is_data(restored) && (!broken || sent_length > kLongestMailLine)) ||
        (kind == LineKind::kBegin && restored == LineKind::kBegin &&
         (quoted || (broken && sent_length > kLongestMailLine))) ||
        (!broken &&
         (restored == LineKind::kEnd ||
          (restored == LineKind::kStripped &&
           (quoted || (escapes_ == MailEscapes::kUnknown && kind != LineKind::kStripped)))));
    if (taken) {
      // Escapes that make a data line of a line that could be none as it
      // stands tell a mail sent as quoted-printable.
      if (kind == LineKind::kText && is_data(restored)) escapes_ = MailEscapes::kQuotedPrintable;
      line.kind = restored;
      line.text = restored_;
      line.number = number;
      line.cut = cut;
      return true;
    }
  }
  give_back(read_on);
  return false;
}

void LineReader::give_back(std::vector<Raw>& lines) {
  // Lines read on while recording are recorded: they are read again later.
  if (!marks_.empty()) recorded_.resize(recorded_.size() - lines.size());
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) given_back_.push_front(std::move(*it));
}

void LineReader::mark() { marks_.push_back(recorded_.size()); }

void LineReader::rewind() {
  const std::size_t from = marks_.back();
  marks_.pop_back();
  for (std::size_t i = recorded_.size(); i > from; --i) {
    given_back_.push_front(std::move(recorded_[i - 1]));
  }
  recorded_.resize(from);
}

void LineReader::adopt_quote_marks(std::string_view marks) {
  if (marks != quote_) ahead_ = LookedAhead();  // lines are judged anew
  quote_.assign(marks);
}
