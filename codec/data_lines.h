#ifndef CODEC_DATA_LINES_H_
#define CODEC_DATA_LINES_H_

#include <cstddef>

#include "codec/cell_paths.h"

// Whole data lines in bulk. The common input is a long run of data lines
// (an encoder's output between the mail around it); these take such a run
// straight from a read buffer, with no call per line, and leave every other
// line to the piece-by-piece rules of the decoder. Their blocks reach up to
// kBulkSlack (codec/cell_paths.h) past their ends.

// Writes `lines` whole data lines of `cells` cells each (3 * cells bytes of
// data) from `in` to `out`: the count character, the cells, CR LF. Returns
// the characters written, lines * (4 * cells + 3).
// REQUIRES: in[0, 3 * cells * lines + kBulkSlack) readable,
// out[0, lines * (4 * cells + 3) + kBulkSlack) writable.
std::size_t encode_data_lines(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out);

// Decodes the data lines at the front of `text`, as a file holds them
// before its CRs are dropped: a count character, then exactly the cells it
// calls for, every character of them the form's own (space to "`", so no CR
// or LF among them), then LF or CR LF. Such a line is the piece the
// text-mode reader would give, a data line by its length, and one that an
// encoder could have written. Stops before the first other line (a CR
// elsewhere, a short or long line, a character outside the form's, foreign
// text, the end line), before a line whose break is not wholly in `text`,
// and when `out` has room for no line more. Returns how many bytes of
// `text` it took, and sets `written` to the bytes of data written to `out`
// and `lines` to the lines taken.
// REQUIRES: text[0, size + kBulkSlack) readable, out[0, room + kBulkSlack)
// writable; `text` holds no Ctrl-Z (the text-mode reader ends the file
// there).
std::size_t decode_data_lines(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written, std::size_t& lines);

// As decode_data_lines, for the lines of a base64 encoding: decodes the
// lines at the front of `text` that are each exactly `line_chars`
// characters of base64's alphabet (codec/line_format.h; no "=", CR or LF
// among them), then LF or CR LF. `line_chars` is the length of the
// encoding's full lines (60 for "begin-base64" encodings, 76 in MIME
// mail); each such line carries 3 * line_chars / 4 bytes. Stops before the
// first other line (a short or long line, as the last of an encoding is; a
// line ending in "="; the closing "===="; mail text; a CR elsewhere),
// before a line whose break is not wholly in `text`, and when `out` has
// room for no line more. Returns how many bytes of `text` it took, and sets
// `written` to the bytes of data written to `out` and `lines` to the lines
// taken. Takes nothing when `line_chars` is 0 or no multiple of 4.
// REQUIRES: as decode_data_lines.
std::size_t decode_base64_lines(const char* text, std::size_t size, unsigned char* out,
                                std::size_t room, std::size_t& written, std::size_t& lines,
                                std::size_t line_chars);

#endif  // CODEC_DATA_LINES_H_
