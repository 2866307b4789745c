#ifndef CONSOLE_TERMINAL_KEYS_H_
#define CONSOLE_TERMINAL_KEYS_H_

#include <cstddef>
#include <string_view>

// A terminal sends a key that has no character (an arrow, a function key,
// Delete, PgUp) or a key pressed with Alt as several bytes that begin with
// ESC: Delete is ESC [ 3 ~, F5 is ESC [ 1 5 ~, Up is ESC [ A or ESC O A,
// Alt+1 is ESC 1. Read byte by byte, Delete would choose 3 in a menu.

inline constexpr char kEscape = '\x1b';

// How many bytes of `bytes`, which begin with ESC, make one key:
//   CSI   ESC [ parameters and intermediates (0x20-0x3F) final (0x40-0x7E),
//         and the Linux console's ESC [ [ x for F1-F5;
//   SS3   ESC O x;
//   Alt   ESC followed by one byte (or by another sequence).
// 0 when the bytes end before the key does: more may be on their way, and a
// lone ESC is the Escape key only once no further byte comes.
std::size_t escape_sequence_length(std::string_view bytes);

#endif  // CONSOLE_TERMINAL_KEYS_H_
