#ifndef DRIVER_COMMAND_LINE_H_
#define DRIVER_COMMAND_LINE_H_

#include <cstdint>
#include <string>

// The command line is read in two passes: parse_options applies every
// setting first, wherever it stands, then next_action hands out the -E and
// -D actions one at a time in their order.

// Where next_action resumes its search; starts at 1 (argument 0 is the
// program itself).
extern int next_arg_index;

// Applies -C, -M and -N to `settings`, switches `interactive` off for any -D
// or -E, and reports any other letter after a dash. Arguments without a
// leading dash are passed over.
void parse_options(int count, const char* const arguments[]);

// Returns 1 for the next -E action, 2 for the next -D action and 0 when none
// is left; copies the name after the two-character prefix (possibly empty)
// into `name_out`.
std::int16_t next_action(int count, const char* const arguments[], std::string& name_out);

#endif  // DRIVER_COMMAND_LINE_H_
