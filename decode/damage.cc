/*
 * Holds skipped lines in pending_ until what follows settles them: data or a frame's end makes
 * them damage, the section's end drops them as mail.
 */
#include "decode/damage.h"

void DamageReport::close_pending() {
  if (pending_.count > 0 && !pending_is_a_boundary_) {
    // The doubtful lines are among these, so adding them too would count them twice.
    damaged_.add(pending_);
  } else {
    doubtful_.add(pending_doubtful_);
  }
  pending_ = pending_doubtful_ = LineCount();
  pending_is_a_boundary_ = false;
}

void DamageReport::data() {
  close_pending();
  after_data_ = true;
}

void DamageReport::frame_closed() { close_pending(); }

void DamageReport::skipped(std::int64_t lines, std::int64_t first, const LineCount& doubtful,
                           bool boundary) {
  if (!after_data_) {
    // The mail before the data: no damage, but a doubtful line is said.
    doubtful_.add(doubtful);
    return;
  }
  pending_.add(lines, first);
  pending_doubtful_.add(doubtful);
  // Stays set until the run is settled, so one empty line among five skipped clears all five.
  if (boundary) pending_is_a_boundary_ = true;
}

void DamageReport::end_of_section() {
  doubtful_.add(pending_doubtful_);
  pending_ = pending_doubtful_ = LineCount();
  pending_is_a_boundary_ = false;
}
