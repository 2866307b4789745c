#ifndef CODEC_CELL_CODEC_H_
#define CODEC_CELL_CODEC_H_

#include <cstdint>

// Conversions between bytes and the printable cells of a data line: 3 bytes
// travel as 4 characters of 6 bits each, most significant bits first.

// Writes a data line of `count` bytes (1 to 63): the length character
// (count + 32), ceil(count / 3) cells, CR LF. The last cell takes its missing
// bytes from data[count..], which must be readable. `out` needs room for
// 4 * ceil(count / 3) + 3 characters; that number is returned.
std::int16_t encode_line(const unsigned char* data, char* out, std::int16_t count);

// Decodes the data line `line`: takes n from its first character, reads
// ceil(n / 3) cells from line[1..] into `out` (3 * ceil(n / 3) bytes, at most
// 63) and returns n. REQUIRES: line holds 1 + 4 * ceil(n / 3) characters.
std::int16_t decode_line(const char* line, unsigned char* out);

#endif  // CODEC_CELL_CODEC_H_
