#include "decode/begin_line.h"

#include <algorithm>

#include "codec/line_format.h"
#include "decode/damage.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads `line`, a line that starts with "begin ", as "begin %o %s": the
// mode may carry a sign and must have an octal digit; it stops at the first
// other byte, so "begin 689 x" names "89". False, with no name, when it has
// no mode or no name: "begin with this one..." above the data is mail text.
bool read_mode_and_name(std::string_view line, std::string& name_out, bool& name_at_end) {
  std::size_t i = kBeginMark.size();
  while (i < line.size() && is_space(line[i])) ++i;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '7') ++i;
  if (i == digits) return false;
  while (i < line.size() && is_space(line[i])) ++i;
  const std::size_t name_start = i;
  while (i < line.size() && !is_space(line[i])) ++i;
  name_out.assign(line.substr(name_start, i - name_start));
  name_at_end = i == line.size();
  return !name_out.empty();
}

// Whether `piece` can stand first in the data after a begin line: a data
// line by its length, or one that lost its trailing blanks to a mailer.
bool can_be_data(std::string_view piece) {
  if (piece.size() == data_line_length(six_bit_value(piece.front()))) return true;
  if (piece.back() == '\n') piece.remove_suffix(1);
  return could_be_stripped(piece);
}

}  // namespace

std::optional<BeginLine> take_begin_line(LineSource& lines, std::string_view first,
                                         bool data_follows) {
  BeginLine begin;
  begin.line = lines.line_number();
  std::string text(first);
  // A piece without its LF is the front of a longer line, or the file's
  // last line.
  bool cut = false;
  std::string_view piece = first;
  while (piece.back() != '\n' && lines.next(piece)) {
    const std::size_t room = kMaxBeginLine - std::min(text.size(), kMaxBeginLine);
    if (piece.size() > room) cut = true;
    text.append(piece.substr(0, room));
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  bool name_at_end = false;
  if (!read_mode_and_name(text, begin.name, name_at_end)) return std::nullopt;
  begin.name_cut = cut && name_at_end;
  if (data_follows) {
    std::string_view next;
    if (!lines.next(next)) return std::nullopt;
    const bool data = can_be_data(next);
    lines.give_back(next, lines.line_number());
    if (!data) return std::nullopt;
  }
  return begin;
}

std::optional<BeginLine> find_begin_line(LineSource& lines, bool data_follows) {
  std::string_view piece;
  while (lines.next(piece)) {
    if (!piece.starts_with(kBeginMark)) continue;
    if (auto begin = take_begin_line(lines, piece, data_follows)) return begin;
  }
  return std::nullopt;
}
