#ifndef TESTS_SUPPORT_ENCODED_TEXT_H_
#define TESTS_SUPPORT_ENCODED_TEXT_H_

#include <cstddef>
#include <string>

// What the tests of encoding build their expectations from.

// The cut line with its CR LF, and a section that holds only the ending.
inline const std::string kCut = "----------------------CUT HERE----------------\r\n";
inline const std::string kEndingOnly = "\r\n" + kCut + "`\r\nend\r\n" + kCut;

// The data line, CR LF included, that `count` bytes of `bytes` make.
std::string encoded_line(const std::string& bytes, std::size_t count);

// `size` bytes that repeat no short pattern.
std::string pattern(std::size_t size);

// The base64 of `bytes`, its last cell padded with "=" as needed: written
// bit by bit, apart from the codec, as other encoders write it.
std::string base64(const std::string& bytes);

// The base64 of `bytes` in lines of `line_chars` characters (a multiple of
// 4), the last perhaps shorter, each ended by `line_break`: the data lines
// of a "begin-base64" encoding (60 characters), without its begin and
// closing lines.
std::string base64_lines(const std::string& bytes, std::size_t line_chars,
                         const std::string& line_break);

#endif  // TESTS_SUPPORT_ENCODED_TEXT_H_
