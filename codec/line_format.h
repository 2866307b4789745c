#ifndef CODEC_LINE_FORMAT_H_
#define CODEC_LINE_FORMAT_H_

#include <cstddef>
#include <string_view>

// Every literal and size of the encoded text form, shared by the encoder and
// the decoder.

// The line that frames every section file.
inline constexpr std::string_view kCutLine = "----------------------CUT HERE----------------";

// Opens every section file: an empty line, then the cut line.
inline constexpr std::string_view kSectionOpening =
    "\r\n----------------------CUT HERE----------------\r\n";
// Closes every section file.
inline constexpr std::string_view kSectionClosing =
    "----------------------CUT HERE----------------\r\n";
static_assert(kSectionOpening.substr(2, kCutLine.size()) == kCutLine &&
              kSectionClosing.substr(0, kCutLine.size()) == kCutLine);
// The begin line is this, the input name as given, then CR LF.
inline constexpr std::string_view kBeginLinePrefix = "begin 644 ";
// Ends the data of the last section: the terminator line "`" (a data line of
// count 0) and the end line.
inline constexpr std::string_view kTerminatorAndEnd = "`\r\nend\r\n";

// The most of a begin line that the decoder keeps; the rest of a longer
// line is read and dropped. Far more than any file name a system takes; the
// encoder writes no longer begin line.
inline constexpr std::size_t kMaxBeginLine = 64u << 10;

// What the decoder looks for.
inline constexpr std::string_view kBeginMark = "begin ";
inline constexpr std::string_view kBase64BeginMark = "begin-base64 ";
inline constexpr std::string_view kEndMark = "end";

inline constexpr int kBytesPerCell = 3;
inline constexpr int kCharsPerCell = 4;
// The most bytes a length character can announce, and the cells they take.
inline constexpr int kMaxLineCount = 63;
inline constexpr int kMaxLineCells = (kMaxLineCount + 2) / 3;
// The longest data line with its CR LF: length character and kMaxLineCells
// cells.
inline constexpr std::size_t kMaxDataLine = 1 + kCharsPerCell * kMaxLineCells + 2;

// The most of any line that the decoder keeps (a begin line's name); the
// rest of a longer line is read and dropped.
inline constexpr std::size_t kMaxLineKept = kMaxBeginLine;

// The count a length (or cell) character stands for: (code - 32) AND 0x3F,
// so space and "`" both read as 0.
constexpr int six_bit_value(char c) { return (static_cast<unsigned char>(c) - 32) & 0x3F; }

// The characters of a data line of `count` bytes, without its line break:
// "#86)C" carries 3 bytes in 5 characters.
constexpr std::size_t data_line_chars(int count) {
  return static_cast<std::size_t>(1 + 4 * ((count + 2) / 3));
}

// The length, with its LF, of a data line of `count` bytes as read in text
// mode: "#86)C\n" carries 3 bytes in 6 characters.
constexpr std::size_t data_line_length(int count) {
  return static_cast<std::size_t>(4 * ((count + 2) / 3) + 2);
}

// The base64 form other encoders write (a "begin-base64" line, lines of
// base64, a closing line): 4 characters carry 3 bytes as in a cell, each
// character standing for its place in kBase64Alphabet. A line's last cell
// may carry 1 or 2 bytes, its missing characters written as kBase64Pad.
inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBase64Pad = '=';
// Ends the data of a base64 encoding.
inline constexpr std::string_view kBase64End = "====";
static_assert(kBase64Alphabet.size() == 64);

#endif  // CODEC_LINE_FORMAT_H_
