/*
 * Sorts one line of mail text by its shape alone, keeping no state between calls. kind_of settles
 * the kinds both forms share, then either passes the line to the base64 test or measures it
 * against the length its first character calls for. The begin-line parser doubles as one of those
 * tests. Quote marks and drawn rules are separate questions that kind_of does not ask.
 */
#include "decode/line_rules.h"

#include <algorithm>

#include "codec/line_format.h"

namespace {

// Narrower than is_space: "end" and a CR is no end line, while a CR after a begin line's name is
// dropped.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool in_base64(char c) { return kBase64Alphabet.find(c) != std::string_view::npos; }

LineKind base64_kind(std::string_view text) {
  if (text.starts_with(kBase64End) &&
      std::all_of(text.begin() + kBase64End.size(), text.end(), is_blank)) {
    return LineKind::kEnd;
  }
  // kind_of has already returned for an empty line, so a multiple of 4 means at least 4 characters
  // and the look back for padding stays inside the text.
  if (text.size() % 4 != 0) return LineKind::kText;
  std::size_t pad = 0;
  while (pad < 2 && text[text.size() - 1 - pad] == kBase64Pad) ++pad;
  const std::string_view cells = text.substr(0, text.size() - pad);
  return std::all_of(cells.begin(), cells.end(), in_base64) ? LineKind::kData : LineKind::kText;
}

}  // namespace

LineKind kind_of(std::string_view text, Form form) {
  if (text.empty()) return LineKind::kEmpty;
  if (text == kCutLine) return LineKind::kCut;
  if (text.starts_with("begin") && read_begin_line(text)) return LineKind::kBegin;
  if (form == Form::kBase64) return base64_kind(text);
  // Must come before the length test: "end" and six blanks make 9 characters, just what "e" calls
  // for, and would be kOdd.
  if (text.starts_with(kEndMark) &&
      std::all_of(text.begin() + kEndMark.size(), text.end(), is_blank)) {
    return LineKind::kEnd;
  }
  const int count = six_bit_value(text.front());
  const std::size_t length = data_line_chars(count);
  const bool form_only = std::all_of(text.begin(), text.end(), in_form);
  if (form_only) {
    // A mailer strips a line's blanks from its end: a short line that still
    // ends in one ("-- ") lost none, and one that holds a "`" comes from an
    // encoder that writes "`" for a zero, not the blank a mailer strips.
    if (text.size() < length) {
      return text.back() == ' ' || text.find('`') != std::string_view::npos ? LineKind::kText
                                                                            : LineKind::kStripped;
    }
    if (text.size() <= length + 1) return count == 0 ? LineKind::kTerminator : LineKind::kData;
    return LineKind::kText;
  }
  return text.size() == length ? LineKind::kOdd : LineKind::kText;
}

std::optional<BeginFields> read_begin_line(std::string_view text) {
  BeginFields fields;
  std::size_t i;
  if (text.starts_with(kBeginMark)) {
    i = kBeginMark.size();
  } else if (text.starts_with(kBase64BeginMark)) {
    i = kBase64BeginMark.size();
    fields.form = Form::kBase64;
  } else {
    return std::nullopt;
  }
  while (i < text.size() && is_space(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '7') ++i;
  if (i == digits) return std::nullopt;
  // The count also guards the look back: with three digits or more, text[i - 3] is still a digit
  // of the mode.
  fields.mode_digits = i - digits;
  // The owner's digit is the third from the last: "644", "0755".
  fields.owner_reads = fields.mode_digits >= 3 && text[i - 3] >= '4';
  while (i < text.size() && is_space(text[i])) ++i;
  std::size_t end = text.size();
  while (end > i && is_space(text[end - 1])) --end;
  if (end == i) return std::nullopt;
  // A view into the caller's text, valid only as long as that is.
  fields.name = text.substr(i, end - i);
  return fields;
}

std::size_t quote_marks(std::string_view text) {
  if (text.empty() || text.front() != '>') return 0;
  std::size_t i = 1;
  while (i < text.size() && (text[i] == '>' || text[i] == ' ')) ++i;
  return i;
}

bool is_rule(std::string_view text) {
  // A lone "`" is a terminator, not a rule.
  if (text.size() < 2) return false;
  if (text.find_first_not_of(text.front()) == std::string_view::npos) return true;
  const char drawn = text[1];
  return text.size() > 2 && std::string_view("-=*#~").find(drawn) != std::string_view::npos &&
         text.find_first_not_of(drawn, 1) == std::string_view::npos;
}
