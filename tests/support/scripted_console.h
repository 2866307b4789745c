#ifndef TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
#define TESTS_SUPPORT_SCRIPTED_CONSOLE_H_

#include <string>
#include <vector>

#include "common/settings.h"
#include "console/console.h"

// The console of the unit tests: keys and typed lines come from a script,
// and what the program writes is collected untranslated (a "\r\n" stays
// CR LF here; the real console sends CR CR LF).

// Replaces what standard input still holds with `input`: each wait_key takes
// one byte, each read_line takes up to and including the next LF. `typed`:
// standard input is a terminal (input_is_terminal), else a pipe.
void script_console_input(const std::string& input, bool typed = false);

// Returns everything written since the last call, and forgets it.
std::string take_console_output();

// How many times wait_key was called since the last call, and resets it.
int take_key_waits();

// The kind of each line read since the last call, in order, and forgets them.
std::vector<PromptKind> take_line_kinds();

// Starts a test afresh (no input left, no output, no key waits or lines
// counted) and returns the settings of a batch run: the defaults with
// `interactive` off.
Settings start_batch_test();

#endif  // TESTS_SUPPORT_SCRIPTED_CONSOLE_H_
