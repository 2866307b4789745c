// The console's system side on Windows: the standard handles, a console's
// input modes, its key events and its own line editing, and UTF-16 for
// what a console shows.
#include "platform/terminal.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/utf16.h"
#include "platform/windows_console.h"

namespace {

bool is_console(HANDLE h) {
  DWORD mode;
  return GetConsoleMode(h, &mode) != 0;
}

struct Handles {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  bool input_is_console = is_console(in);
  bool output_is_console = is_console(out);

  Handles() {
    // The program translates its own line ends; the C runtime adds nothing.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
  }
};

Handles& handles() {
  static Handles instance;
  return instance;
}

// The console's input mode to put back if the program is ended during a key
// wait (Ctrl-Break, or the window closed).
HANDLE console_input = nullptr;
DWORD saved_mode = 0;
volatile LONG mode_is_raw = 0;

BOOL WINAPI restore_console_and_end(DWORD) {
  if (mode_is_raw) SetConsoleMode(console_input, saved_mode);
  return FALSE;  // the system's own handling follows: the program ends
}

// Keys that change the next key rather than being one.
bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Windows keeps the standard handles apart from the files the program
// opens, and a write to a closed pipe only fails: nothing to do.
void prepare_standard_streams() {}

bool standard_input_is_terminal() { return handles().input_is_console; }
bool standard_output_is_terminal() { return handles().output_is_console; }

std::size_t read_standard_input(char* into, std::size_t size) {
  DWORD n = 0;
  if (!ReadFile(handles().in, into, static_cast<DWORD>(size), &n, nullptr)) return 0;
  return n;
}

bool input_arrives_within(int) { return false; }

void write_standard_output(std::string_view text) {
  const Handles& h = handles();
  if (h.output_is_console) {
    write_to_console(utf16_for_display(text));
    return;
  }
  for (std::size_t done = 0; done < text.size();) {
    DWORD n = 0;
    if (!WriteFile(h.out, text.data() + done, static_cast<DWORD>(text.size() - done), &n,
                   nullptr) ||
        n == 0) {
      break;
    }
    done += n;
  }
}

std::size_t terminal_width() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handles().out, &info) || info.dwSize.X <= 0) return 80;
  return static_cast<std::size_t>(info.dwSize.X);
}

std::optional<KeyEvent> read_key_event() {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(handles().in, &record, 1, &got) || got == 0) {
      return KeyEvent{true, 0, false};
    }
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (key.uChar.UnicodeChar == 0 && is_modifier(key.wVirtualKeyCode)) continue;
    return KeyEvent{false, static_cast<std::uint16_t>(key.uChar.UnicodeChar),
                    (key.dwControlKeyState & LEFT_ALT_PRESSED) != 0};
  }
}

// A console keeps its own settings apart from the program's; raw mode puts
// them back itself.
GuardedTerminal::GuardedTerminal() = default;
GuardedTerminal::~GuardedTerminal() = default;

RawTerminal::RawTerminal() {
  const HANDLE in = handles().in;
  if (!GetConsoleMode(in, &saved_mode)) return;
  console_input = in;
  SetConsoleCtrlHandler(restore_console_and_end, TRUE);
  mode_is_raw = 1;
  SetConsoleMode(in, saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                      ENABLE_ECHO_INPUT));
}

RawTerminal::~RawTerminal() {
  if (!mode_is_raw) return;
  SetConsoleMode(console_input, saved_mode);
  mode_is_raw = 0;
  SetConsoleCtrlHandler(restore_console_and_end, FALSE);
}

StopWhileEditing::StopWhileEditing(void (*)(), void (*)()) {}
StopWhileEditing::~StopWhileEditing() = default;

Utf8Text::Utf8Text() = default;
Utf8Text::~Utf8Text() = default;

bool read_console_text(std::wstring& chunk, std::size_t typed, bool wake_on_tab) {
  CONSOLE_READCONSOLE_CONTROL control = {};
  control.nLength = sizeof control;
  control.nInitialChars = static_cast<ULONG>(typed);
  control.dwCtrlWakeupMask = wake_on_tab ? 1u << L'\t' : 0;
  DWORD got = 0;
  if (!ReadConsoleW(handles().in, chunk.data(), static_cast<DWORD>(chunk.size()), &got, &control) ||
      got == 0) {
    chunk.clear();
    return false;
  }
  chunk.resize(got);
  return true;
}

void write_to_console(std::wstring_view text) {
  DWORD done = 0;
  WriteConsoleW(handles().out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
}
