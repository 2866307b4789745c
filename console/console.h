#ifndef CONSOLE_CONSOLE_H_
#define CONSOLE_CONSOLE_H_

#include <cstdint>
#include <string>
#include <string_view>

// The console as the program sees it: keys and typed lines come from the one
// standard-input stream, in order; messages and screens go to standard
// output as a text stream.

// What `wait_key` returns once standard input has ended; no key has it.
inline constexpr std::int16_t kEndOfInput = -1;

// What `wait_key` returns for a key that has no character (an arrow, a
// function key, Delete, PgUp) or a key pressed with Alt: one key, whatever
// the terminal sent for it, and no menu's choice.
inline constexpr std::int16_t kFunctionKey = 0x100;

// Makes standard input and output safe to use; the first thing the program
// does, before any file is opened. One that is closed is opened on the null
// device, so that no file the program opens later takes its place and
// receives its messages; and a write to a pipe whose reader has gone, or
// past the system's file-size limit, fails as any other write does instead
// of ending the run.
void start_console();

// One key, without echo and without Enter (Ctrl-C arrives as 3). Everything
// written before is visible first. At the end of input: kEndOfInput. Read
// from a pipe or a file, every byte is a key.
std::int16_t wait_key();

// Whether standard input is a terminal, where a person types: there, ending
// the input (Ctrl-D) is one way to leave. From a pipe or a file, the end of
// input is a script that ran out.
bool input_is_terminal();

// What a typed line is for. Lines typed at a terminal are recalled per
// kind, so that Up at a name prompt offers names, not numbers.
enum class PromptKind { kName, kNumber };

// One line of standard input without its line break (a CR before the LF is
// dropped too); "" at the end of input. When standard input and output are
// a terminal, the line may be edited as it is typed, recalls earlier lines
// of the same `kind`, and a name completes from the file names on disk.
std::string read_line(PromptKind kind);

// Writes `text` to standard output; every LF goes out as CR LF, so "\r\n"
// arrives as CR CR LF.
void write_text(std::string_view text);

// Sends everything written so far on its way.
void flush_output();

#endif  // CONSOLE_CONSOLE_H_
