// The console on a POSIX system: standard output translated LF -> CR LF,
// single keys read in raw mode when standard input is a terminal, and one
// shared input buffer so that keys and typed lines keep their order.
#include "platform/console.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

struct Console {
  std::string output;
  std::string input;
  std::size_t input_pos = 0;
  bool input_ended = false;
  bool output_is_terminal = isatty(STDOUT_FILENO) != 0;
  bool input_is_terminal = isatty(STDIN_FILENO) != 0;

  ~Console() { flush(); }

  // Writes the first `size` bytes of the output and keeps the rest.
  void flush(std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(STDOUT_FILENO, output.data() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // Nowhere left to report it; drop the text.
      done += static_cast<std::size_t>(n);
    }
    output.erase(0, size);
  }
  void flush() { flush(output.size()); }

  // Reads what standard input has ready into `input`; false at its end.
  bool fill() {
    if (input_ended) return false;
    if (input_pos == input.size()) {
      input.clear();
      input_pos = 0;
    }
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // End of input, a hung-up terminal or no input at all.
        input_ended = true;
        return false;
      }
      input.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
  }
};

Console& console() {
  static Console instance;
  return instance;
}

// The terminal settings to put back if a signal ends the program during a
// key wait, while the terminal is in raw mode.
termios saved_terminal;
volatile std::sig_atomic_t terminal_is_raw = 0;
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void restore_terminal_and_die(int signal_number) {
  if (terminal_is_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Reads at least one byte with the terminal in raw mode: no echo, no line
// editing, no keyboard signals, so Ctrl-C and Ctrl-S arrive as keys.
bool fill_from_raw_terminal(Console& c) {
  if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) {
    c.flush();
    return c.fill();
  }
  termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  struct sigaction handler = {};
  handler.sa_handler = restore_terminal_and_die;
  sigemptyset(&handler.sa_mask);
  struct sigaction previous[std::size(kEndingSignals)];
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &handler, &previous[i]);
  }
  terminal_is_raw = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Raw before the prompt shows: a key pressed as soon as it is visible,
  // Ctrl-C included, is already read as a key.
  c.flush();
  const bool got = c.fill();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_is_raw = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
  return got;
}

}  // namespace

std::int16_t wait_key() {
  Console& c = console();
  if (c.input_pos == c.input.size()) {
    if (c.input_is_terminal) {
      if (!fill_from_raw_terminal(c)) return kEndOfInput;
    } else {
      c.flush();
      if (!c.fill()) return kEndOfInput;
    }
  }
  c.flush();
  return static_cast<unsigned char>(c.input[c.input_pos++]);
}

std::string read_line() {
  Console& c = console();
  c.flush();
  for (;;) {
    const std::size_t end = c.input.find('\n', c.input_pos);
    if (end != std::string::npos || !c.fill()) {
      const std::size_t stop = end == std::string::npos ? c.input.size() : end;
      std::string line = c.input.substr(c.input_pos, stop - c.input_pos);
      c.input_pos = end == std::string::npos ? stop : end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
}

void write_text(std::string_view text) {
  Console& c = console();
  for (const char ch : text) {
    if (ch == '\n') c.output.push_back('\r');
    c.output.push_back(ch);
  }
  if (c.output_is_terminal) {
    // Whole lines show at once; a prompt after the last line break waits
    // for the key wait or line read, which shows it once input is ready.
    const std::size_t lines = c.output.rfind('\n');
    if (lines != std::string::npos) c.flush(lines + 1);
  } else if (c.output.size() >= (64u << 10)) {
    c.flush();
  }
}

void flush_output() { console().flush(); }
