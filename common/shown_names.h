#ifndef COMMON_SHOWN_NAMES_H_
#define COMMON_SHOWN_NAMES_H_

#include <string>
#include <string_view>

// How a name is shown on the screen, in every message, echo and list of
// names: the name on the screen is the name on disk, and no character of it
// acts on the terminal or reorders what is shown. The name itself is never
// changed, only how it is written out.

// `name` as the screen shows it:
// - a byte below 0x20, 0x7F, and a byte 0x80 to 0x9F that is no part of a
//   UTF-8 character, as \xHH: "a<ESC>[2K" shows as "a\x1B[2K", a lone 0x9B
//   (the 8-bit start of a terminal sequence) as "\x9B";
// - written as UTF-8, a character of the C1 block (U+0080 to U+009F) and
//   every character that is invisible or changes how the text around it
//   is shown (Unicode's format characters, category Cf, with the
//   bidirectional controls; the line and paragraph separators, Zl and Zp;
//   the default-ignorable code points, such as U+3164 and the variation
//   selectors), as \uHHHH, or beyond U+FFFF as \UHHHHHHHH:
//   "invoice<U+202E>txt.exe" shows as "invoice\u202Etxt.exe", and
//   "a<U+200B>.txt" as "a\u200B.txt";
// - every other UTF-8 character, and every other byte (0xA0 to 0xFF, a
//   letter in the older single-byte code pages), as it is.
std::string shown(std::string_view name);

// Whether `name` holds a control: a byte below 0x20 or 0x7F, or written as
// UTF-8 a C1 control or an invisible character as above; shown() shows each
// escaped. A lone byte 0x80 to 0x9F is none: it is a letter in the old PC
// code pages, and only shown escaped.
bool holds_control(std::string_view name);

// Whether a begin line's `name` is refused, with nothing written: it holds
// a control, or the system would make the file under another name than
// the one announced (on Windows, a name that ends in "." or a blank is
// made without them: "x.bin." as "x.bin").
bool refused_from_begin_line(std::string_view name);

#endif  // COMMON_SHOWN_NAMES_H_
