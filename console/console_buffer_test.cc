#include "console/console_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConsoleBuffer, KeysAndLinesKeepTheirOrderAndOnlyUnreadInputIsHeld) {
  // A menu script through a pipe: a key, then typed lines, read in chunks
  // of 4096 bytes that never end where a line ends. However long the
  // script, the buffer holds no more than one chunk and a part line.
  std::string script = "3";
  for (int i = 0; i < 200000; ++i) script += "2123456\n";
  std::size_t fed = 0;
  ConsoleBuffer buffer;
  const auto fill = [&] {
    if (fed == script.size()) return false;
    const std::size_t size = std::min<std::size_t>(4096, script.size() - fed);
    buffer.add_input(script.data() + fed, size);
    fed += size;
    return true;
  };
  EXPECT_EQ(buffer.next_key(fill), '3');
  std::size_t most_held = 0;
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(buffer.next_key(fill), '2');
    ASSERT_EQ(buffer.next_line(fill), "123456");
    most_held = std::max(most_held, buffer.held_input());
  }
  EXPECT_LE(most_held, 4096u + 8u);
  EXPECT_EQ(buffer.next_key(fill), kEndOfInput);
  EXPECT_EQ(buffer.next_line(fill), "");
}
