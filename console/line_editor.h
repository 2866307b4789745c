#ifndef CONSOLE_LINE_EDITOR_H_
#define CONSOLE_LINE_EDITOR_H_

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

// Typed lines edited as a shell's are, for a terminal on standard input and
// output: the cursor moves within the line (arrows, Home, End, Ctrl-A, Ctrl-E)
// and Delete, Ctrl-K, Ctrl-U and Ctrl-W cut; Up and Down recall the lines of
// the same kind typed earlier in the run; Tab completes a name from the names
// on disk, and a second Tab lists them when several fit. One implementation
// per build, chosen in CMake (cmake/line_editing.cmake): with libedit
// (line_editor_libedit.cc); on Windows the console's own editing and
// history, with Tab added (line_editor_windows.cc); or none
// (line_editor_none.cc), where the terminal's own line reading is used.

// The next key typed: one byte, or all the bytes of a sequence that begins
// with ESC; "" at the end of input.
using NextKey = std::function<std::string()>;

enum class EditedLine { kLine, kInputEnded, kNoEditor };

// Reads one line, taking its keys from `next_key`, and draws `prompt` (the
// screen's last line so far, not yet written) in front of it, so that the
// two can be drawn again together. On kLine, `line` holds the line without
// its line break. kInputEnded after Ctrl-D on an empty line (or when the
// keys end). kNoEditor when this build or this terminal edits no lines:
// nothing was read or written then.
EditedLine edit_line(std::string_view prompt, PromptKind kind, const NextKey& next_key,
                     std::string& line);

#endif  // CONSOLE_LINE_EDITOR_H_
