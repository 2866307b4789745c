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

void DamagedLines::data_line() {
  if (pending_ > 0 && !pending_is_a_boundary_) {
    if (count_ == 0) first_line_ = pending_first_;
    count_ += pending_;
  }
  pending_ = 0;
  pending_is_a_boundary_ = false;
  after_data_ = true;
}

void DamagedLines::foreign_line(std::string_view piece, std::int64_t line) {
  if (!after_data_) return;  // the mail before the data
  if (pending_++ == 0) pending_first_ = line;
  const std::string_view text = piece.substr(0, piece.find('\n'));
  if (text.empty() || text == kCutLine) {
    pending_is_a_boundary_ = true;
  }
}
