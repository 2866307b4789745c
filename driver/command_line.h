#ifndef DRIVER_COMMAND_LINE_H_
#define DRIVER_COMMAND_LINE_H_

#include <cstdint>
#include <string>

#include "common/settings.h"

// The command line is read in two passes: parse_options applies every
// setting first, wherever it stands, then next_action hands out the -E and
// -D actions one at a time in their order.

// Applies -C, -M and -N to `settings`, switches `interactive` off for any -D
// or -E, and reports any other letter after a dash. Arguments without a
// leading dash are passed over.
void parse_options(int count, const char* const arguments[], Settings& settings);

// Where next_action resumes its search: the caller's, starting at 1
// (argument 0 is the program itself).
inline constexpr int kFirstArgument = 1;

// What next_action found.
enum class Action { kNone, kEncode, kDecode };

// Searches from `cursor` for the next -E or -D argument. Returns kEncode for
// -E and kDecode for -D, copies the name after the two-character prefix
// (possibly empty) into `name_out` and moves `cursor` past the argument;
// returns kNone, with `cursor` unchanged, when none is left.
Action next_action(int count, const char* const arguments[], int& cursor, std::string& name_out);

#endif  // DRIVER_COMMAND_LINE_H_
