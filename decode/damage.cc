#include "decode/damage.h"

#include <algorithm>

#include "codec/line_format.h"

namespace {

bool in_alphabet(char c) { return c >= ' ' && c <= '`'; }

}  // namespace

bool could_be_encoded(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  if (piece.empty() || !std::all_of(piece.begin(), piece.end(), in_alphabet)) return false;
  // Its count character calls for this many characters, LF not counted.
  const std::size_t called_for = data_line_length(six_bit_value(piece.front())) - 1;
  return piece.size() <= called_for + 1;
}

bool could_be_stripped(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), in_alphabet) &&
         text.size() < data_line_length(six_bit_value(text.front())) - 1;
}

void DamageReport::data_line() {
  if (pending_.count > 0 && !pending_is_a_boundary_) {
    damaged_.add(pending_.count, pending_.first);
  } else {
    doubtful_.add(pending_doubtful_.count, pending_doubtful_.first);
  }
  pending_ = pending_doubtful_ = LineCount();
  pending_is_a_boundary_ = false;
  after_data_ = true;
}

void DamageReport::skipped_line(std::string_view piece, std::int64_t line) {
  skipped_lines(1, line, LineCount());
  const std::string_view text = piece.substr(0, piece.find('\n'));
  if (after_data_ && (text.empty() || text == kCutLine)) pending_is_a_boundary_ = true;
}

void DamageReport::skipped_lines(std::int64_t lines, std::int64_t first,
                                 const LineCount& doubtful) {
  if (!after_data_) {
    // The mail before the data: no damage, but a doubtful line is said.
    doubtful_.add(doubtful.count, doubtful.first);
    return;
  }
  pending_.add(lines, first);
  pending_doubtful_.add(doubtful.count, doubtful.first);
}

void DamageReport::end_of_section() {
  doubtful_.add(pending_doubtful_.count, pending_doubtful_.first);
  pending_ = pending_doubtful_ = LineCount();
  pending_is_a_boundary_ = false;
}
