#ifndef PLATFORM_TERMINAL_H_
#define PLATFORM_TERMINAL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The system's side of the console: standard input and output as the system
// hands them over, and the modes of a terminal. The console (console/) makes
// keys, typed lines and messages of these, the same on every system.

// Makes standard input and output safe to use; the first thing the program
// does, before any file is opened. One that is closed is opened on the null
// device, so that no file the program opens later takes its place and
// receives its messages; and a write to a pipe whose reader has gone, or
// past the system's file-size limit, fails as any other write does instead
// of ending the run.
void prepare_standard_streams();

bool standard_input_is_terminal();
bool standard_output_is_terminal();

// Reads what standard input has ready, at most `size` bytes: how many were
// read, 0 at its end (a hung-up terminal, or no input at all).
std::size_t read_standard_input(char* into, std::size_t size);

// Whether more of standard input arrives within `milliseconds`.
bool input_arrives_within(int milliseconds);

// Writes `text` to standard output; what cannot be written is dropped, since
// there is nowhere left to report it. A Windows console is given the text as
// UTF-16, so that names appear as given.
void write_standard_output(std::string_view text);

// How many characters a line of the terminal holds; 80 when it cannot tell.
std::size_t terminal_width();

// A key as a console that hands out keys rather than bytes (Windows) read
// it: `character` is 0 for a key that has none (an arrow, a function key,
// Delete); keys that only change the next one (Shift) are never handed out.
struct KeyEvent {
  bool input_ended = false;
  std::uint16_t character = 0;  // UTF-16
  bool with_alt = false;
};

// The next key of such a console, with no echo; nullopt where the terminal
// hands out bytes instead (POSIX), which read_standard_input gives.
std::optional<KeyEvent> read_key_event();

// The terminal's settings, put back when the object ends, and first if a
// signal (or Ctrl-Break) ends the program meanwhile.
class GuardedTerminal {
 public:
  GuardedTerminal();
  ~GuardedTerminal();
  GuardedTerminal(const GuardedTerminal&) = delete;
  GuardedTerminal& operator=(const GuardedTerminal&) = delete;
};

// The terminal in raw mode for the life of the object: no echo, no line
// input, no keyboard signals, so Ctrl-C and Ctrl-S arrive as keys.
class RawTerminal {
 public:
  RawTerminal();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  GuardedTerminal guard_;
};

// Ctrl-Z while a line is edited, for the life of the object: `leave` hands
// the terminal back to its own settings, the program stops as the shell
// expects, and `back` takes the terminal again once it goes on (fg). Nothing
// changes when the program was started with Ctrl-Z ignored, or on a system
// without it (Windows). Both run in a signal handler.
class StopWhileEditing {
 public:
  StopWhileEditing(void (*leave)(), void (*back)());
  ~StopWhileEditing();
  StopWhileEditing(const StopWhileEditing&) = delete;
  StopWhileEditing& operator=(const StopWhileEditing&) = delete;

 private:
  bool installed_ = false;
};

// The calling thread takes text as UTF-8 for the life of the object (the
// user's locale when it is UTF-8, else C.UTF-8), as a line editor must to
// draw characters and measure their widths; the bytes it hands back do not
// depend on it. Nothing changes where no such locale exists (or on
// Windows).
class Utf8Text {
 public:
  Utf8Text();
  ~Utf8Text();
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;

 private:
  void* previous_ = nullptr;
};

#endif  // PLATFORM_TERMINAL_H_
