#ifndef DECODE_QUOTED_PRINTABLE_H_
#define DECODE_QUOTED_PRINTABLE_H_

#include <string>
#include <string_view>

// Mail programs that forward or re-send a message often pass its text on
// as quoted-printable: "=" is written "=3D", a blank at the end of a line
// "=20", and a line longer than 76 characters is broken, its first part
// ending in "=" (a soft break). A data line so treated fails the length test;
// undoing the escapes gives it back.

// Appends `text`, one physical line without its LF, to `out` with its
// escapes undone: "=" and two hexadecimal digits give that byte, any other
// "=" stays as it is. Returns whether `text` ends in a soft break, so that
// the line goes on in the next one (the "=" is not appended then).
bool undo_quoted_printable(std::string_view text, std::string& out);

#endif  // DECODE_QUOTED_PRINTABLE_H_
