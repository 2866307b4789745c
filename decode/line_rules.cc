#include "decode/line_rules.h"

#include <algorithm>

#include "codec/line_format.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

LineKind kind_of(std::string_view text) {
  if (text.empty()) return LineKind::kEmpty;
  if (text == kCutLine) return LineKind::kCut;
  if (text.starts_with(kEndMark) &&
      std::all_of(text.begin() + kEndMark.size(), text.end(), is_blank)) {
    return LineKind::kEnd;
  }
  if (text.starts_with(kBeginMark) && read_begin_line(text)) return LineKind::kBegin;
  const int count = six_bit_value(text.front());
  const std::size_t length = data_line_chars(count);
  const bool form_only = std::all_of(text.begin(), text.end(), in_form);
  if (form_only) {
    // A mailer strips a line's blanks from its end: a short line that still
    // ends in one ("-- ") lost none.
    if (text.size() < length) return text.back() == ' ' ? LineKind::kText : LineKind::kStripped;
    if (text.size() <= length + 1) return count == 0 ? LineKind::kTerminator : LineKind::kData;
    return LineKind::kText;
  }
  return text.size() == length ? LineKind::kOdd : LineKind::kText;
}

std::optional<BeginFields> read_begin_line(std::string_view text) {
  if (!text.starts_with(kBeginMark)) return std::nullopt;
  std::size_t i = kBeginMark.size();
  while (i < text.size() && is_space(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '7') ++i;
  if (i == digits) return std::nullopt;
  BeginFields fields;
  fields.mode_digits = i - digits;
  while (i < text.size() && is_space(text[i])) ++i;
  std::size_t end = text.size();
  while (end > i && is_space(text[end - 1])) --end;
  if (end == i) return std::nullopt;
  fields.name = text.substr(i, end - i);
  return fields;
}

std::size_t quote_marks(std::string_view text) {
  if (text.empty() || text.front() != '>') return 0;
  std::size_t i = 1;
  while (i < text.size() && (text[i] == '>' || text[i] == ' ')) ++i;
  return i;
}
