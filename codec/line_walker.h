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
//     // As decode, in base64's alphabet (codec/line_format.h): the value is
//     // not 0 exactly when a character outside it ("=", a CR or an LF among
//     // them) stands among the first `valid`, a multiple of 4 here.
//     static std::uint64_t decode_base64(const char* in, unsigned char* out, std::size_t valid);
//   };
//
// The walks over lines are written once for both forms of line: the
// traditional data line (FormLines below) and the base64 line (Base64Lines).
// Each names the alphabet its cells are read in, and so the step's
// conversion that reads them.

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

// Sets `next` past the line break and returns true when a break, LF or
// CR LF, stands at text[end] wholly within `size`.
//
// A walk reads many lines for each call, so the ways out of its loop over
// lines (here, in FormLines::read and in the walk) are marked unlikely:
// guessed at 34 to 50% each, they made the compiler take the loop's body
// for colder than its start and load the step's constants again for every
// line rather than once.
[[gnu::always_inline]] inline bool line_break_at(const char* text, std::size_t size,
                                                 std::size_t end, std::size_t& next) {
  if (end + 1 > size) [[unlikely]] {
    return false;
  }
  if (text[end] == '\n') {
    next = end + 1;
    return true;
  }
  if (text[end] != '\r' || end + 2 > size || text[end + 1] != '\n') [[unlikely]] {
    return false;
  }
  next = end + 2;
  return true;
}

// The alphabets cells are read in.
enum class Alphabet {
  // The form's own: every character read as (code - 32) AND 0x3F. A
  // block's strangers are its characters outside space to "`"; the cells
  // after the last block are not checked.
  kForm,
  // Base64's: a block's strangers, and the cells after the last block, are
  // checked for characters outside it.
  kBase64,
};

// The lines a walk takes, each read from the front of the text left: how
// many bytes of data the longest may carry, where its cells start, how many
// characters they are, how many bytes they carry and where the next line
// starts.

// The traditional data line: a count character, the cells it calls for,
// LF or CR LF. It remembers the count character its shape was worked out
// for: in the common run of lines of one length the next line's shape is
// known before its bytes are read, so the reader need not wait for them.
struct FormLines {
  static constexpr Alphabet kAlphabet = Alphabet::kForm;
  static constexpr std::size_t kCellsAt = 1;
  int count_char = -1;    // the character the fields below were worked out for
  std::size_t count = 0;  // bytes of data
  std::size_t end = 0;    // where its line break must stand, after its cells
  std::size_t after_break = 0;

  static constexpr std::size_t most_bytes() { return kMaxLineCount; }
  // Works out the shape of the line at text[0] from its count character
  // and returns true when that is a character of the form (space to "`")
  // and the line's break stands right after its cells and within `size`.
  // Says nothing about the cells.
  bool read(const char* text, std::size_t size) {
    if (size == 0) [[unlikely]] {
      return false;
    }
    const int first = static_cast<unsigned char>(text[0]);
    if (first != count_char) {
      if (first < ' ' || first > '`') [[unlikely]] {
        return false;
      }
      count_char = first;
      count = static_cast<std::size_t>(six_bit_value(text[0]));
      end = kCellsAt + kCharsPerCell * ((count + 2) / 3);
    }
    return line_break_at(text, size, end, after_break);
  }
  std::size_t chars() const { return end - kCellsAt; }
  std::size_t bytes() const { return count; }
  std::size_t next() const { return after_break; }
};

// A base64 line of one length, a multiple of 4 given by the caller: its
// cells, LF or CR LF.
struct Base64Lines {
  static constexpr Alphabet kAlphabet = Alphabet::kBase64;
  static constexpr std::size_t kCellsAt = 0;
  std::size_t line_chars;
  std::size_t after_break = 0;

  std::size_t most_bytes() const { return line_chars / kCharsPerCell * kBytesPerCell; }
  // True when the line's break stands right after its characters and
  // within `size`. Says nothing about the characters.
  bool read(const char* text, std::size_t size) {
    return line_break_at(text, size, line_chars, after_break);
  }
  std::size_t chars() const { return line_chars; }
  std::size_t bytes() const { return most_bytes(); }
  std::size_t next() const { return after_break; }
};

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

// The contracts of CellPath::decode_cells (whose caller drops the result)
// and decode_base64_cells, as walk_encode_cells: true when no character is
// outside `alphabet`.
template <class Step, Alphabet alphabet>
[[gnu::always_inline]] inline bool walk_decode_cells(const char* in, unsigned char* out,
                                                     std::size_t cells) {
  std::uint64_t strangers = 0;
  for (; kBytesPerCell * cells >= Step::kDecodeReach; cells -= Step::kDecodeCells,
                                                      in += kCharsPerCell * Step::kDecodeCells,
                                                      out += kBytesPerCell * Step::kDecodeCells) {
    if constexpr (alphabet == Alphabet::kBase64) {
      strangers |= Step::decode_base64(in, out, kCharsPerCell * Step::kDecodeCells);
    } else {
      Step::decode(in, out, kCharsPerCell * Step::kDecodeCells);
    }
  }
  if constexpr (alphabet == Alphabet::kBase64) {
    return decode_base64_cells_scalar(in, out, cells) && strangers == 0;
  } else {
    decode_cells_scalar(in, out, cells);
    return true;
  }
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

// The contracts of decode_data_lines and decode_base64_lines
// (codec/data_lines.h), for `Lines` as read from the front of the text
// left. Each line's cells go in whole blocks, every block checked on its
// way for characters outside the alphabet (a line with one, a CR or an LF
// among them, is left to the line rules) and converted at once. A line's
// last block may reach past its cells into its line break and the next
// line: what it finds there is neither judged nor kept, since the next
// line's data overwrites it.
template <class Step, class Lines>
[[gnu::always_inline]] inline std::size_t walk_decode_lines(const char* text, std::size_t size,
                                                            unsigned char* out, std::size_t room,
                                                            std::size_t& written,
                                                            std::size_t& lines, Lines line) {
  static_assert(step_fits_the_slack<Step>());
  constexpr std::size_t kBlockChars = kCharsPerCell * Step::kDecodeCells;
  constexpr std::size_t kBlockBytes = kBytesPerCell * Step::kDecodeCells;
  std::size_t at = 0;
  std::size_t made = 0;
  std::size_t taken = 0;
  for (;;) {
    if (room - made < line.most_bytes()) [[unlikely]] {
      break;
    }
    if (!line.read(text + at, size - at)) [[unlikely]] {
      break;
    }
    const char* const cells = text + at + Lines::kCellsAt;
    const std::size_t chars = line.chars();
    unsigned char* block_out = out + made;
    std::uint64_t strangers = 0;
    for (std::size_t k = 0; k < chars; k += kBlockChars, block_out += kBlockBytes) {
      if constexpr (Lines::kAlphabet == Alphabet::kBase64) {
        strangers |= Step::decode_base64(cells + k, block_out, chars - k);
      } else {
        strangers |= Step::decode(cells + k, block_out, chars - k);
      }
    }
    if (strangers != 0) [[unlikely]] {
      break;
    }
    made += line.bytes();
    at += line.next();
    ++taken;
  }
  written = made;
  lines = taken;
  return at;
}

// Defines `Walk`, a struct of the six conversions of a CellPath: the walks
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
      walk_decode_cells<Step, Alphabet::kForm>(in, out, n);                                      \
    }                                                                                            \
    attributes __attribute__((flatten)) static bool decode_base64_cells(const char* in,          \
                                                                        unsigned char* out,      \
                                                                        std::size_t n) {         \
      return walk_decode_cells<Step, Alphabet::kBase64>(in, out, n);                             \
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
      return walk_decode_lines<Step>(text, size, out, room, written, lines, FormLines());        \
    }                                                                                            \
    attributes __attribute__((flatten)) static std::size_t decode_base64_lines(                  \
        const char* text, std::size_t size, unsigned char* out, std::size_t room,                \
        std::size_t& written, std::size_t& lines, std::size_t line_chars) {                      \
      return walk_decode_lines<Step>(text, size, out, room, written, lines,                      \
                                     Base64Lines{line_chars});                                   \
    }                                                                                            \
  }

#endif  // CODEC_LINE_WALKER_H_
