#ifndef CODEC_DATA_LINES_H_
#define CODEC_DATA_LINES_H_

#include <cstddef>

#include "codec/line_format.h"

// Whole data lines in bulk. The common input is a long run of data lines
// (an encoder's output between the mail around it); these take such a run
// straight from a read buffer, with no call per line, and leave every other
// line to the piece-by-piece rules of the decoder.

// How far past their ends the bulk conversions may read `text` and write
// `out`: their blocks reach that far.
inline constexpr std::size_t kBulkSlack = 64;

// Writes `lines` whole data lines of `cells` cells each (3 * cells bytes of
// data) from `in` to `out`: the count character, the cells, CR LF. Returns
// the characters written, lines * (4 * cells + 3).
// REQUIRES: in[0, 3 * cells * lines + kBulkSlack) readable,
// out[0, lines * (4 * cells + 3) + kBulkSlack) writable.
std::size_t encode_data_lines(const unsigned char* in, std::size_t cells, std::size_t lines,
                              char* out);

// Decodes the data lines at the front of `text`, as a file holds them
// before its CRs are dropped: a count character, then exactly the cells it
// calls for with no CR or LF among them, then LF or CR LF. Such a line is
// the piece the text-mode reader would give, and a data line by its length.
// Stops before the first other line (a CR elsewhere, a short or long line,
// foreign text, the end line), before a line whose break is not wholly in
// `text`, and when `out` has room for no line more. Returns how many bytes
// of `text` it took and sets `written` to the bytes of data written to
// `out`.
// REQUIRES: text[0, size + kBulkSlack) readable, out[0, room + kBulkSlack)
// writable; `text` holds no Ctrl-Z (the text-mode reader ends the file
// there).
std::size_t decode_data_lines(const char* text, std::size_t size, unsigned char* out,
                              std::size_t room, std::size_t& written);

// The shape of the line at the front of `text`, if it ends where its count
// character calls for. It remembers the count character it was worked out
// for: in the common run of lines of one length the next line's shape is
// known before its bytes are read, so the reader need not wait for them.
struct LineShape {
  int count_char = -1;  // the character the fields below were worked out for
  std::size_t count = 0;  // bytes of data
  std::size_t cells = 0;  // cells after the count character
  std::size_t end = 0;    // where its line break must stand
  std::size_t next = 0;   // where the next line starts, after LF or CR LF
};

// Fills `line` from the count character at text[0] and returns true when
// that is no line break and the line's break, LF or CR LF, stands right
// after its cells and within `size`. Says nothing about the cells.
inline bool data_line_shape(const char* text, std::size_t size, LineShape& line) {
  if (size == 0) return false;
  const int count_char = static_cast<unsigned char>(text[0]);
  if (count_char != line.count_char) {
    if (count_char == '\r' || count_char == '\n') return false;
    line.count_char = count_char;
    line.count = static_cast<std::size_t>(six_bit_value(text[0]));
    line.cells = (line.count + 2) / 3;
    line.end = 1 + kCharsPerCell * line.cells;
  }
  const std::size_t end = line.end;
  if (end + 1 > size) return false;
  if (text[end] == '\n') {
    line.next = end + 1;
    return true;
  }
  if (text[end] != '\r' || end + 2 > size || text[end + 1] != '\n') return false;
  line.next = end + 2;
  return true;
}

#endif  // CODEC_DATA_LINES_H_
