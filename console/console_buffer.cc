#include "console/console_buffer.h"

std::size_t ConsoleBuffer::add_output(std::string_view text, bool to_console) {
  for (const char ch : text) {
    if (ch == '\n') output_.push_back('\r');
    output_.push_back(ch);
  }
  if (to_console) {
    const std::size_t lines = output_.rfind('\n');
    return lines == std::string::npos ? 0 : lines + 1;
  }
  return output_.size() >= (64u << 10) ? output_.size() : 0;
}

void ConsoleBuffer::add_input(const char* bytes, std::size_t size) {
  // Only what is not yet taken is kept: a script of any length read through
  // a pipe costs no more memory than its longest line.
  input_.erase(0, input_pos_);
  input_pos_ = 0;
  input_.append(bytes, size);
}

bool ConsoleBuffer::take_line(bool at_end, std::string& line) {
  const std::size_t end = input_.find('\n', input_pos_);
  if (end == std::string::npos && !at_end) return false;
  const std::size_t stop = end == std::string::npos ? input_.size() : end;
  line = input_.substr(input_pos_, stop - input_pos_);
  input_pos_ = end == std::string::npos ? stop : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
