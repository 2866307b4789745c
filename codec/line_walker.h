#ifndef CODEC_LINE_WALKER_H_
#define CODEC_LINE_WALKER_H_

// The walk over cells and data lines, written once for every processor
// around a small block step. Each path (codec/cells_*.cc) defines a Step,
// and PELKAN_DEFINE_WALK (below) instantiates the walk with it in functions
// compiled for the path's target and flattened, so that the step is inlined
// into the walk and the walk into the path's functions. The walks are
// always inlined as well: inlined late, by `flatten` alone, they left the
// step's constants to be loaded again for every line.
//
//   struct Step : BlockShape<kEncodeCells, kEncodeReach, kDecodeCells, kDecodeReach> {
//     // Converts one block.
//     static void encode(const unsigned char* in, char* out);
//     // Converts one block and returns a value that is not 0 exactly when a
//     // character that is none of the form's (outside space to "`", 0x20 to
//     // 0x60: a CR or an LF among them) stands among its first `valid`
//     // characters (1 or more; all of them when `valid` is
//     // 4 * kDecodeCells or more).
//     static std::uint64_t decode(const char* in, unsigned char* out, std::size_t valid);
//   };

#include <cstddef>
#include <cstdint>

#include "codec/cell_paths.h"
#include "codec/cells_scalar.h"
#include "codec/line_format.h"

// How much a block step converts and how far it reaches: the cells of a
// block each way, how many bytes an encoding block reads from its input,
// and how many a decoding block writes to its output (at least the block's
// own 3 * cells each). An encoding block writes its 4 * cells characters
// and a decoding block reads its 4 * cells characters, no more.
template <std::size_t encode_cells, std::size_t encode_reach, std::size_t decode_cells,
          std::size_t decode_reach>
struct BlockShape {
  static constexpr std::size_t kEncodeCells = encode_cells;
  static constexpr std::size_t kEncodeReach = encode_reach;
  static constexpr std::size_t kDecodeCells = decode_cells;
  static constexpr std::size_t kDecodeReach = decode_reach;
};

// The shape of the line at the front of `text`, if it ends where its count
// character calls for. It remembers the count character it was worked out
// for: in the common run of lines of one length the next line's shape is
// known before its bytes are read, so the reader need not wait for them.
struct LineShape {
  int count_char = -1;    // the character the fields below were worked out for
  std::size_t count = 0;  // bytes of data
  std::size_t cells = 0;  // cells after the count character
  std::size_t end = 0;    // where its line break must stand
  std::size_t next = 0;   // where the next line starts, after LF or CR LF
};

// Fills `line` from the count character at text[0] and returns true when
// that is a character of the form (space to "`") and the line's break, LF
// or CR LF, stands right after its cells and within `size`. Says nothing
// about the cells.
inline bool data_line_shape(const char* text, std::size_t size, LineShape& line) {
  if (size == 0) return false;
  const int count_char = static_cast<unsigned char>(text[0]);
  if (count_char != line.count_char) {
    if (count_char < ' ' || count_char > '`') return false;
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

// The bulk conversions reach past their ends by no more than kBulkSlack: a
// line's last block starts within its cells and runs a whole block. Each
// block's reach covers at least the bytes it converts.
template <class Step>
constexpr bool step_fits_the_slack() {
  return Step::kEncodeReach <= kBulkSlack && kCharsPerCell * Step::kEncodeCells <= kBulkSlack &&
         Step::kDecodeReach <= kBulkSlack && kCharsPerCell * Step::kDecodeCells <= kBulkSlack &&
         Step::kEncodeReach >= kBytesPerCell * Step::kEncodeCells &&
         Step::kDecodeReach >= kBytesPerCell * Step::kDecodeCells;
}

// The contract of CellPath::encode_cells: whole blocks while their reach
// stays within the cells, the rest cell by cell.
template <class Step>
[[gnu::always_inline]] inline void walk_encode_cells(const unsigned char* in, char* out,
                                                     std::size_t cells) {
  for (; kBytesPerCell * cells >= Step::kEncodeReach; cells -= Step::kEncodeCells,
                                                      in += kBytesPerCell * Step::kEncodeCells,
                                                      out += kCharsPerCell * Step::kEncodeCells) {
    Step::encode(in, out);
  }
  encode_cells_scalar(in, out, cells);
}

// The contract of CellPath::decode_cells, as walk_encode_cells.
template <class Step>
[[gnu::always_inline]] inline void walk_decode_cells(const char* in, unsigned char* out,
                                                     std::size_t cells) {
  for (; kBytesPerCell * cells >= Step::kDecodeReach; cells -= Step::kDecodeCells,
                                                      in += kCharsPerCell * Step::kDecodeCells,
                                                      out += kBytesPerCell * Step::kDecodeCells) {
    Step::decode(in, out, kCharsPerCell * Step::kDecodeCells);
  }
  decode_cells_scalar(in, out, cells);
}

// The contract of encode_data_lines (codec/data_lines.h). Each line's cells
// go in whole blocks; the last may write past them, where the line's CR LF
// and the next line then go.
template <class Step>
[[gnu::always_inline]] inline std::size_t walk_encode_lines(const unsigned char* in,
                                                            std::size_t cells, std::size_t lines,
                                                            char* out) {
  static_assert(step_fits_the_slack<Step>());
  const std::size_t length = kCharsPerCell * cells + 3;
  const char count = static_cast<char>(kBytesPerCell * cells + 32);
  for (std::size_t line = 0; line < lines; ++line, in += kBytesPerCell * cells, out += length) {
    out[0] = count;
    for (std::size_t k = 0; k < cells; k += Step::kEncodeCells) {
      Step::encode(in + kBytesPerCell * k, out + 1 + kCharsPerCell * k);
    }
    out[length - 2] = '\r';
    out[length - 1] = '\n';
  }
  return lines * length;
}

// The contract of decode_data_lines (codec/data_lines.h). Each line's cells
// go in whole blocks, every block checked on its way for characters that are
// none of the form (a line with one, a CR or an LF among them, is left to the
// piece rules) and converted at once. A line's last block may reach past its
// cells into its line break and the next line: what it finds there is
// neither judged nor kept, since the next line's data overwrites it.
template <class Step>
[[gnu::always_inline]] inline std::size_t walk_decode_lines(const char* text, std::size_t size,
                                                            unsigned char* out, std::size_t room,
                                                            std::size_t& written,
                                                            std::size_t& lines) {
  static_assert(step_fits_the_slack<Step>());
  constexpr std::size_t kBlockChars = kCharsPerCell * Step::kDecodeCells;
  constexpr std::size_t kBlockBytes = kBytesPerCell * Step::kDecodeCells;
  std::size_t at = 0;
  std::size_t made = 0;
  std::size_t taken = 0;
  LineShape line;
  while (room - made >= kMaxLineCount && data_line_shape(text + at, size - at, line)) {
    const char* const cells = text + at + 1;
    const std::size_t chars = kCharsPerCell * line.cells;
    unsigned char* block_out = out + made;
    std::uint64_t strangers = 0;
    for (std::size_t k = 0; k < chars; k += kBlockChars, block_out += kBlockBytes) {
      strangers |= Step::decode(cells + k, block_out, chars - k);
    }
    if (strangers != 0) break;
    made += line.count;
    at += line.next;
    ++taken;
  }
  written = made;
  lines = taken;
  return at;
}

// Defines `Walk`, a struct of the four conversions of a CellPath: the walks
// above with `Step`, each compiled with `attributes` (a path's processor
// target) and flattened, so that the walk and its step are inlined into it
// as one loop for that target.
#define PELKAN_DEFINE_WALK(Walk, Step, attributes)                                               \
  struct Walk {                                                                                  \
    attributes __attribute__((flatten)) static void encode_cells(const unsigned char* in,        \
                                                                 char* out, std::size_t n) {     \
      walk_encode_cells<Step>(in, out, n);                                                       \
    }                                                                                            \
    attributes __attribute__((flatten)) static void decode_cells(const char* in,                 \
                                                                 unsigned char* out,             \
                                                                 std::size_t n) {                \
      walk_decode_cells<Step>(in, out, n);                                                       \
    }                                                                                            \
    attributes __attribute__((flatten)) static std::size_t encode_lines(const unsigned char* in, \
                                                                        std::size_t cells,       \
                                                                        std::size_t lines,       \
                                                                        char* out) {             \
      return walk_encode_lines<Step>(in, cells, lines, out);                                     \
    }                                                                                            \
    attributes __attribute__((flatten)) static std::size_t decode_lines(                         \
        const char* text, std::size_t size, unsigned char* out, std::size_t room,                \
        std::size_t& written, std::size_t& lines) {                                              \
      return walk_decode_lines<Step>(text, size, out, room, written, lines);                     \
    }                                                                                            \
  }

#endif  // CODEC_LINE_WALKER_H_
