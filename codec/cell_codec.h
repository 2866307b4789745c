#ifndef CODEC_CELL_CODEC_H_
#define CODEC_CELL_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Conversions between bytes and the printable cells of a data line: 3 bytes
// travel as 4 characters of 6 bits each, most significant bits first; and
// of the lines of base64, which carry their bytes the same way.

// Writes a data line of `count` bytes (1 to 63): the length character
// (count + 32), ceil(count / 3) cells, CR LF. The last cell takes its missing
// bytes from data[count..], which must be readable. `out` needs room for
// 4 * ceil(count / 3) + 3 characters; that number is returned.
std::int16_t encode_line(const unsigned char* data, char* out, std::int16_t count);

// Decodes the data line `line`: takes n from its first character, reads
// ceil(n / 3) cells from line[1..] into `out` (3 * ceil(n / 3) bytes, at most
// 63) and returns n. REQUIRES: line holds 1 + 4 * ceil(n / 3) characters.
std::int16_t decode_line(const char* line, unsigned char* out);

// Decodes one line of a base64 encoding, `text` without its line break:
// 4 characters of base64's alphabet (codec/line_format.h) for every 3
// bytes, the last 4 perhaps ending in one "=" (2 bytes) or two (1 byte).
// Writes the bytes to `out`, which needs room for 3 * (text.size() / 4),
// and returns how many. Returns nothing, having written bytes of no
// meaning, for a line that is none: empty, of a length that is no multiple
// of 4, with a character outside the alphabet, or with "=" anywhere but in
// the last one or two places (so "====" is none). The bits that a padded
// cell's last character holds beyond its bytes are ignored.
std::optional<std::size_t> decode_base64_line(std::string_view text, unsigned char* out);

#endif  // CODEC_CELL_CODEC_H_
