#ifndef TESTS_SUPPORT_SYSTEM_REASONS_H_
#define TESTS_SUPPORT_SYSTEM_REASONS_H_

#include <string>

// What the system says of a failure, asked of the system itself, so that a
// test of the program's words holds on every system: each is "" when the
// call succeeds after all.

// When `name` cannot be opened to be read.
std::string reason_reading(const std::string& name);
// When an existing file at `name` cannot be opened to be written.
std::string reason_opening(const std::string& name);
// When a new file cannot be made at `name`.
std::string reason_making(const std::string& name);
// Of a write to a full disk (through the fault seam).
std::string full_disk_reason();

#endif  // TESTS_SUPPORT_SYSTEM_REASONS_H_
