#include "console/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

TEST(EscapeSequenceLength, OneKeyPerSequence) {
  struct Case {
    std::string bytes;
    std::size_t length;
  };
  const Case cases[] = {
      {"\x1b[3~", 4},    // Delete
      {"\x1b[15~", 5},   // F5
      {"\x1b[5~", 4},    // PgUp
      {"\x1b[A", 3},     // Up
      {"\x1b[1;5C", 6},  // Ctrl+Right
      {"\x1bOA", 3},     // Up in application mode
      {"\x1bOP", 3},     // F1
      {"\x1b[[A", 4},    // F1 on the Linux console
      {"\x1b"
       "1",
       2},                // Alt+1 chooses nothing
      {"\x1b\x1b[A", 4},  // Alt+Up
      {"\x1b[3~1", 4},    // the next key stays a key
      {"\x1b[A\x1b[B", 3},
      {"\x1b[\x03", 2},  // cut short by a control byte, which stays a key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    EXPECT_EQ(escape_sequence_length(c.bytes), c.length);
  }
}

TEST(EscapeSequenceLength, UnfinishedSequencesWaitForMore) {
  for (const std::string bytes :
       {"\x1b", "\x1b[", "\x1b[1", "\x1b[15", "\x1bO", "\x1b[[", "\x1b\x1b", "\x1b\x1b["}) {
    SCOPED_TRACE(bytes.substr(1));
    EXPECT_EQ(escape_sequence_length(bytes), 0u);
  }
  // A run of parameters is no key beyond a bound.
  EXPECT_EQ(escape_sequence_length("\x1b[" + std::string(100, '1')), 31u);
}
