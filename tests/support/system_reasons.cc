/*
 * Tries each operation through the platform layer and, where it fails, puts the system's last
 * error into words.
 */
#include "tests/support/system_reasons.h"

#include <cstdint>

#include "platform/file_faults.h"
#include "platform/file_system.h"

std::string reason_reading(const std::string& name) {
  FileFacts facts;
  std::uint64_t size = 0;
  const SystemFile file = open_for_reading(name, false, facts, size);
  if (file == kNoFile) return system_reason(last_system_error());
  close_file(file);
  return "";
}

std::string reason_opening(const std::string& name) {
  SystemFile file = kNoFile;
  if (open_existing_file(name, false, file) == WriteOpen::kOpened) {
    close_file(file);
    return "";
  }
  return system_reason(last_system_error());
}

std::string reason_making(const std::string& name) {
  SystemFile file = kNoFile;
  if (create_new_file(name, file) == WriteOpen::kOpened) {
    close_file(file);
    // Success has left a new file at `name`; it goes again, once closed, so the probe leaves
    // nothing behind.
    remove_file(name);
    return "";
  }
  return system_reason(last_system_error());
}

std::string full_disk_reason() {
  fail_writes_after(0);
  const bool written = write_to(kNoFile, "x", 1);
  // Taken before the faults are cleared, since a later call may replace the last error.
  const std::string reason = system_reason(last_system_error());
  clear_file_faults();
  return written ? "" : reason;
}
