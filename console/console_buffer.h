#ifndef CONSOLE_CONSOLE_BUFFER_H_
#define CONSOLE_CONSOLE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

// The bytes of the console, the same on every system: output gathered with
// every LF turned into CR LF, and one input buffer that keys and typed lines
// both take from, so that they keep their order.
class ConsoleBuffer {
 public:
  // Appends `text` to the output. Returns how many bytes at its front are to
  // be written now: whole lines on a console, so that a prompt waits for the
  // next key wait or line read; elsewhere, blocks of 64 KiB.
  std::size_t add_output(std::string_view text, bool to_console);
  const std::string& output() const { return output_; }
  // Forgets the first `size` bytes of the output, once written.
  void drop_output(std::size_t size) { output_.erase(0, size); }

  // Appends bytes read from standard input.
  void add_input(const char* bytes, std::size_t size);
  bool has_input() const { return input_pos_ < input_.size(); }
  // The next input byte, taken as a key. REQUIRES: has_input().
  unsigned char take_byte() { return static_cast<unsigned char>(input_[input_pos_++]); }
  // The input not yet taken.
  std::string_view unread() const { return std::string_view(input_).substr(input_pos_); }
  // How many input bytes are held, taken or not.
  std::size_t held_input() const { return input_.size(); }
  void skip(std::size_t size) { input_pos_ += size; }

  // The next byte as a key, calling `fill` (false at the end of the input)
  // when none is left; kEndOfInput at the end.
  template <typename Fill>
  std::int16_t next_key(Fill fill) {
    if (!has_input() && !fill()) return kEndOfInput;
    return take_byte();
  }

  // The next line without its LF (and a CR before it), calling `fill` until
  // a whole line is there; at the end of the input, what is left.
  template <typename Fill>
  std::string next_line(Fill fill) {
    std::string line;
    while (!take_line(false, line)) {
      if (!fill()) {
        take_line(true, line);
        break;
      }
    }
    return line;
  }

 private:
  // Takes the next line: false when no whole line is there yet, unless
  // `at_end`, when the rest is the line.
  bool take_line(bool at_end, std::string& line);

  std::string output_;
  std::string input_;
  std::size_t input_pos_ = 0;
};

#endif  // CONSOLE_CONSOLE_BUFFER_H_
