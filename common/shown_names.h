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
// - a character of the C1 block (U+0080 to U+009F) and the bidirectional
//   embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
//   written as UTF-8, as \uHHHH: "invoice<U+202E>txt.exe" shows as
//   "invoice\u202Etxt.exe";
// - every other UTF-8 character, and every other byte (0xA0 to 0xFF, a
//   letter in the older single-byte code pages), as it is.
std::string shown(std::string_view name);

// Whether `name` holds a control: a byte below 0x20 or 0x7F, or written as
// UTF-8 a C1 control or a bidirectional control as above. A begin line's
// name that holds one is refused. A lone byte 0x80 to 0x9F is none: it is a
// letter in the old PC code pages, and only shown escaped.
bool holds_control(std::string_view name);

#endif  // COMMON_SHOWN_NAMES_H_
