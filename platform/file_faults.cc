/*
 * Makes file operations fail on request. The faults are a budget of bytes that may still be
 * written and a flag that refuses replacements; write_allowed and replace_allowed only answer, and
 * the caller has to act on a refusal. The state is shared by the whole process and lasts until
 * cleared.
 */
#include "platform/file_faults.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The writer thread writes while the caller sets faults: both are atomic.
struct Faults {
  std::atomic<std::uint64_t> bytes_left{kNoLimit};
  std::atomic<bool> refuse_replacing{false};

  Faults() {
#ifdef PELKAN_FAULTS_FROM_ENVIRONMENT
    const char* given = std::getenv("PELKAN_FAULTS");
    if (given == nullptr) return;
    const std::string_view faults = given;
    constexpr std::string_view kFullAfter = "full-after=";
    if (const std::size_t at = faults.find(kFullAfter); at != std::string_view::npos) {
      // The number ends at the first character that is no digit: "full-after=1000,replace" gives
      // 1000 and sets the other fault too.
      bytes_left = std::strtoull(given + at + kFullAfter.size(), nullptr, 10);
    }
    if (faults.find("replace") != std::string_view::npos) refuse_replacing = true;
#endif
  }
};

// Made at the first file call, not before main.
Faults& faults() {
  static Faults instance;
  return instance;
}

}  // namespace

void fail_writes_after(std::uint64_t bytes) { faults().bytes_left = bytes; }
void fail_replacing() { faults().refuse_replacing = true; }

void clear_file_faults() {
  faults().bytes_left = kNoLimit;
  faults().refuse_replacing = false;
}

bool write_allowed(std::uint64_t size) {
  std::atomic<std::uint64_t>& left = faults().bytes_left;
  std::uint64_t now = left.load(std::memory_order_relaxed);
  if (now == kNoLimit) return true;
  do {
    // A refused write spends nothing: with 10 bytes left, 6 passes and leaves 4, then 5 is
    // refused, yet 4 still passes. When another thread changes the budget first, the failed
    // exchange reloads `now` and the size is checked again.
    if (size > now) return false;
  } while (!left.compare_exchange_weak(now, now - size, std::memory_order_relaxed));
  return true;
}

bool replace_allowed() { return !faults().refuse_replacing.load(std::memory_order_relaxed); }
