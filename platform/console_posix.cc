// The console on a POSIX system: standard output translated LF -> CR LF,
// single keys read in raw mode when standard input is a terminal, and one
// shared input buffer so that keys and typed lines keep their order.
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <string>

#include "platform/console_buffer.h"
#include "platform/line_editor.h"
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

// The terminal settings to put back if a signal ends the program while a
// key is awaited or a line edited, when the terminal is set otherwise.
termios saved_terminal;
volatile std::sig_atomic_t terminal_is_guarded = 0;
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void restore_terminal_and_die(int signal_number) {
  if (terminal_is_guarded) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// The terminal's settings, put back when the object ends, and first if a
// signal ends the program meanwhile.
class GuardedTerminal {
 public:
  GuardedTerminal() {
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    struct sigaction handler = {};
    handler.sa_handler = restore_terminal_and_die;
    sigemptyset(&handler.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &handler, &previous_[i]);
    }
    terminal_is_guarded = 1;
  }
  ~GuardedTerminal() {
    if (!terminal_is_guarded) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_is_guarded = 0;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
  }
  GuardedTerminal(const GuardedTerminal&) = delete;
  GuardedTerminal& operator=(const GuardedTerminal&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)];
};

// The terminal in raw mode for the life of the object: no echo, no line
// editing, no keyboard signals, so Ctrl-C and Ctrl-S arrive as keys.
class RawTerminal : GuardedTerminal {
 public:
  RawTerminal() {
    if (!terminal_is_guarded) return;
    termios raw = saved_terminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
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

// The bytes of the next key from a terminal: one byte, or one whole sequence
// that begins with ESC; "" at the end of input.
std::string terminal_key_bytes(Console& c) {
  if (!c.buffer.has_input() && !c.fill()) return "";
  std::size_t length = 1;
  if (c.buffer.unread().front() == kEscape) {
    while ((length = escape_sequence_length(c.buffer.unread())) == 0) {
      if (!fill_soon(c)) {
        length = c.buffer.unread().size();  // all that came of it
        break;
      }
    }
  }
  std::string key(c.buffer.unread().substr(0, length));
  c.buffer.skip(length);
  return key;
}

// A key from a terminal: one byte, or kFunctionKey for a whole sequence (the
// Escape key alone is ESC).
std::int16_t terminal_key(Console& c) {
  // Raw before the prompt shows: a key pressed as soon as it is visible,
  // Ctrl-C included, is already read as a key.
  RawTerminal raw;
  c.flush();
  const std::string key = terminal_key_bytes(c);
  if (key.empty()) return kEndOfInput;
  return key.size() == 1 ? static_cast<unsigned char>(key.front()) : kFunctionKey;
}

// A line typed at a terminal, edited as it is typed; kNoEditor when this
// build or terminal has no line editing. The prompt, still unwritten since
// it ends no line, is drawn by the editor.
EditedLine edited_line(Console& c, LineKind kind, std::string& line) {
  const std::size_t lines = c.buffer.output().rfind('\n');
  c.flush(lines == std::string::npos ? 0 : lines + 1);
  const std::string prompt = c.buffer.output();
  EditedLine got;
  {
    GuardedTerminal guard;
    got = edit_line(
        prompt, kind, [&c] { return terminal_key_bytes(c); }, line);
  }
  if (got == EditedLine::kNoEditor) return got;
  c.buffer.drop_output(prompt.size());
  if (got == EditedLine::kInputEnded) {
    // Ctrl-D ends standard input for good, as the terminal's own line
    // reading does: what was typed after it is no key.
    c.input_ended = true;
    c.buffer.skip(c.buffer.unread().size());
  }
  return got;
}

}  // namespace

void start_console() {
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != stream) {
      ::dup2(null, stream);
      ::close(null);
    }
  }
  // A write to a closed pipe then fails with EPIPE, and one beyond the
  // file-size limit with EFBIG: reported (or, for messages, dropped) like
  // any other failed write, with every file closed whole.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

std::int16_t wait_key() {
  Console& c = console();
  if (c.input_is_terminal) return terminal_key(c);
  c.flush();
  return c.buffer.next_key([&c] { return c.fill(); });
}

std::string read_line(LineKind kind) {
  Console& c = console();
  if (c.input_is_terminal && c.output_is_terminal && !c.input_ended) {
    std::string line;
    if (edited_line(c, kind, line) != EditedLine::kNoEditor) return line;
  }
  c.flush();
  return c.buffer.next_line([&c] { return c.fill(); });
}

void write_text(std::string_view text) {
  Console& c = console();
  c.flush(c.buffer.add_output(text, c.output_is_terminal));
}

void flush_output() { console().flush(); }
