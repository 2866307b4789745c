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

#endif  // TESTS_SUPPORT_ENCODED_TEXT_H_
