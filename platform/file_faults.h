#ifndef PLATFORM_FILE_FAULTS_H_
#define PLATFORM_FILE_FAULTS_H_

#include <cstdint>

#include "platform/file_system.h"

// Test knobs: faults that the system's file calls meet as if the system had
// them, so that the tests of every build can fill a disk and refuse a
// rename where the system itself will not (a full disk needs a file system
// of its own; no user may refuse a rename in a folder they write). A fault
// sets the system's own code, so the reason said is the system's text.
// Nothing but the tests sets them; in a build with tests, the program also
// takes them from the variable PELKAN_FAULTS at its first file call:
// "full-after=N" (a number of bytes), "replace", or both with a comma.

// Every write to a file fails as on a full disk once `bytes` more bytes have
// been written (in all, whichever files they went to); a write that would
// pass the limit writes nothing.
void fail_writes_after(std::uint64_t bytes);

// Every replace_file fails as if the system refused it.
void fail_replacing();

// Lifts every fault.
void clear_file_faults();

// For the implementations in platform/: whether a write of `size` bytes may
// go to the system, and whether a replace may. Where not, the caller fails
// as the system would, with the system's code for a full disk or a refusal.
bool write_allowed(std::uint64_t size);
bool replace_allowed();

#endif  // PLATFORM_FILE_FAULTS_H_
