// The console on a POSIX system: standard output translated LF -> CR LF,
// single keys read in raw mode when standard input is a terminal, and one
// shared input buffer so that keys and typed lines keep their order.
#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/console_buffer.h"
#include "platform/terminal_keys.h"

namespace {

struct Console {
  ConsoleBuffer buffer;
  bool input_ended = false;
  bool output_is_terminal = isatty(STDOUT_FILENO) != 0;
  bool input_is_terminal = isatty(STDIN_FILENO) != 0;

  ~Console() { flush(); }

  // Writes the first `size` bytes of the output and keeps the rest.
  void flush(std::size_t size) {
    const std::string& output = buffer.output();
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(STDOUT_FILENO, output.data() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // Nowhere left to report it; drop the text.
      done += static_cast<std::size_t>(n);
    }
    buffer.drop_output(size);
  }
  void flush() { flush(buffer.output().size()); }

  // Reads what standard input has ready; false at its end.
  bool fill() {
    if (input_ended) return false;
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // End of input, a hung-up terminal or no input at all.
        input_ended = true;
        return false;
      }
      buffer.add_input(chunk, static_cast<std::size_t>(n));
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

// The terminal in raw mode for the life of the object: no echo, no line
// editing, no keyboard signals, so Ctrl-C and Ctrl-S arrive as keys. A signal
// that ends the program meanwhile puts the terminal's settings back first.
class RawTerminal {
 public:
  RawTerminal() {
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    struct sigaction handler = {};
    handler.sa_handler = restore_terminal_and_die;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &handler, &previous_[i]);
    }
    terminal_is_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawTerminal() {
    if (!terminal_is_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_is_raw = 0;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)];
};

// How long the rest of a key's sequence may take to arrive. A terminal sends
// a key's bytes together; a lone ESC after this long is the Escape key.
constexpr int kSequenceWaitMs = 50;

// Reads more of standard input if some arrives within kSequenceWaitMs.
bool fill_soon(Console& c) {
  pollfd ready = {STDIN_FILENO, POLLIN, 0};
  while (::poll(&ready, 1, kSequenceWaitMs) < 0) {
    if (errno != EINTR) return false;
  }
  return (ready.revents & (POLLIN | POLLHUP)) != 0 && c.fill();
}

// A key from a terminal: one byte, or one whole sequence that begins with
// ESC (kFunctionKey; the Escape key alone is ESC).
std::int16_t terminal_key(Console& c) {
  // Raw before the prompt shows: a key pressed as soon as it is visible,
  // Ctrl-C included, is already read as a key.
  RawTerminal raw;
  c.flush();
  if (!c.buffer.has_input() && !c.fill()) return kEndOfInput;
  if (c.buffer.unread().front() != kEscape) return c.buffer.take_byte();
  std::size_t length;
  while ((length = escape_sequence_length(c.buffer.unread())) == 0) {
    if (!fill_soon(c)) {
      length = c.buffer.unread().size();  // all that came of it
      break;
    }
  }
  c.buffer.skip(length);
  return length == 1 ? kEscape : kFunctionKey;
}

}  // namespace

std::int16_t wait_key() {
  Console& c = console();
  if (c.input_is_terminal) return terminal_key(c);
  c.flush();
  return c.buffer.next_key([&c] { return c.fill(); });
}

std::string read_line(LineKind) {
  Console& c = console();
  c.flush();
  return c.buffer.next_line([&c] { return c.fill(); });
}

void write_text(std::string_view text) {
  Console& c = console();
  c.flush(c.buffer.add_output(text, c.output_is_terminal));
}

void flush_output() { console().flush(); }
