// The console's system side on POSIX: standard input and output as file
// descriptors, termios for raw mode, and signals that must not leave the
// terminal in the program's settings.
#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "platform/temporary_files.h"

namespace {

// The terminal settings to put back if a signal ends the program while a
// key is awaited or a line edited, when the terminal is set otherwise.
termios saved_terminal;
volatile std::sig_atomic_t terminal_is_guarded = 0;
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction previous_handlers[std::size(kEndingSignals)];

extern "C" void restore_terminal_and_die(int signal_number) {
  if (terminal_is_guarded) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  remove_temporary_files();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// What StopWhileEditing calls around a stop.
void (*leave_editing)() = nullptr;
void (*back_to_editing)() = nullptr;

extern "C" void stop_editing(int) {
  const int saved_errno = errno;
  leave_editing();
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction handler;
  sigaction(SIGTSTP, &stop, &handler);
  raise(SIGTSTP);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);  // the program stops here
  sigaction(SIGTSTP, &handler, nullptr);
  back_to_editing();
  errno = saved_errno;
}

struct sigaction handler_before_editing;

}  // namespace

void prepare_standard_streams() {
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

bool standard_input_is_terminal() { return isatty(STDIN_FILENO) != 0; }
bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) != 0; }

std::size_t read_standard_input(char* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, into, size);
    if (n < 0 && errno == EINTR) continue;
    return n <= 0 ? 0 : static_cast<std::size_t>(n);
  }
}

bool input_arrives_within(int milliseconds) {
  pollfd ready = {STDIN_FILENO, POLLIN, 0};
  while (::poll(&ready, 1, milliseconds) < 0) {
    if (errno != EINTR) return false;
  }
  return (ready.revents & (POLLIN | POLLHUP)) != 0;
}

void write_standard_output(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

std::size_t terminal_width() {
  winsize size = {};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

std::optional<KeyEvent> read_key_event() { return std::nullopt; }

GuardedTerminal::GuardedTerminal() {
  if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
  struct sigaction handler = {};
  handler.sa_handler = restore_terminal_and_die;
  sigemptyset(&handler.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &handler, &previous_handlers[i]);
  }
  terminal_is_guarded = 1;
}

GuardedTerminal::~GuardedTerminal() {
  if (!terminal_is_guarded) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  terminal_is_guarded = 0;
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &previous_handlers[i], nullptr);
  }
}

RawTerminal::RawTerminal() {
  if (!terminal_is_guarded) return;
  termios raw = saved_terminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

RawTerminal::~RawTerminal() = default;  // guard_ puts the settings back

StopWhileEditing::StopWhileEditing(void (*leave)(), void (*back)()) {
  struct sigaction handler = {};
  handler.sa_handler = stop_editing;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, nullptr, &handler_before_editing);
  if (handler_before_editing.sa_handler != SIG_DFL) return;
  leave_editing = leave;
  back_to_editing = back;
  sigaction(SIGTSTP, &handler, nullptr);
  installed_ = true;
}

StopWhileEditing::~StopWhileEditing() {
  if (installed_) sigaction(SIGTSTP, &handler_before_editing, nullptr);
}

Utf8Text::Utf8Text() {
  // Made once: the user's locale when its characters are UTF-8, else C.UTF-8.
  static const locale_t utf8 = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (made && std::strcmp(nl_langinfo_l(CODESET, made), "UTF-8") != 0) {
      freelocale(made);
      made = nullptr;
    }
    return made ? made : newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  }();
  if (utf8) previous_ = uselocale(utf8);
}

Utf8Text::~Utf8Text() {
  if (previous_) uselocale(static_cast<locale_t>(previous_));
}
