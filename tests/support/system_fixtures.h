#ifndef TESTS_SUPPORT_SYSTEM_FIXTURES_H_
#define TESTS_SUPPORT_SYSTEM_FIXTURES_H_

#include <cstdint>
#include <string>

// What the tests need of the system to build their fixtures. Where the
// system has no such thing, each returns false, and the test skips and says
// why. Linked into the tests only.

// Makes `name` a symbolic link to `target`.
bool make_link(const std::string& target, const std::string& name);

// Makes `name` a second name (a hard link) of the file `target`.
bool make_hard_link(const std::string& target, const std::string& name);

// Makes `name` a FIFO, a named pipe that nothing reads.
bool make_fifo(const std::string& name);

// Sets `name` to a name that leads to a device which reads as empty (and
// takes every write): /dev/null, or on Windows NUL.
bool device_name(std::string& name);

// Sets `name` to the name of a series whose sections the system takes for
// devices whatever their number: on Windows NUL (NUL.1 is the device NUL).
// Elsewhere no name leads to a device by itself, and it returns false.
bool device_series(std::string& name);

// Sets `name` to a file on which every write fails, as on a full disk.
bool full_disk_file(std::string& name);

// Makes every write that would take a file of this process past `bytes`
// fail, as on a full disk; 0 lifts the limit again.
bool limit_file_size(std::uint64_t bytes);

// Sets `name` to a file that opens but fails at its first read.
bool unreadable_file(std::string& name);

// Sets `alias` to the short (8.3) name the system gives the existing file
// `name`, where it is spelled otherwise than `name` (Windows, on a volume
// that makes them); false elsewhere.
bool short_name_of(const std::string& name, std::string& alias);

// Holds the existing file `name` open until release_held() as another
// program may: letting others read and write it but not remove or rename
// it, or with `sharing` false not even that. False where the system has no
// such holds (POSIX).
bool hold_open(const std::string& name, bool sharing);
void release_held();

#endif  // TESTS_SUPPORT_SYSTEM_FIXTURES_H_
