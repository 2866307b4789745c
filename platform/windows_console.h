#ifndef PLATFORM_WINDOWS_CONSOLE_H_
#define PLATFORM_WINDOWS_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>

// The Windows console's own line editing, for the line editor of the Windows
// build (console/line_editor_windows.cc). Windows only.

// Reads typed text through the console's own line editing, history and
// echo into `chunk`, whose first `typed` characters are given to the
// console as typed already; at most `chunk.size()` characters. With
// `wake_on_tab`, a Tab hands back what was typed at once, the Tab where the
// cursor stood and what stood after it behind. False, with `chunk` empty,
// at the end of input; else `chunk` holds what was read.
bool read_console_text(std::wstring& chunk, std::size_t typed, bool wake_on_tab);

// Writes `text` straight to the console, beside the program's output.
void write_to_console(std::wstring_view text);

#endif  // PLATFORM_WINDOWS_CONSOLE_H_
