#include "platform/test_fixtures.h"

// Symbolic links need a privilege that tests do not have (and Wine only
// pretends to make them); there are no FIFOs in the file system, no device
// that fails every write, and no file that opens but cannot be read.
bool make_link(const std::string&, const std::string&) { return false; }
bool make_fifo(const std::string&) { return false; }
bool full_disk_file(std::string&) { return false; }
bool unreadable_file(std::string&) { return false; }
