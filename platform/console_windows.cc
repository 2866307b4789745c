// The console on Windows: standard output carries the same bytes as on
// every system (LF goes out as CR LF), keys are read one at a time from the
// console without echo, or as bytes from a pipe or a file, and typed lines
// come through the console's own line editing, with Tab completing names.
#include "platform/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/console_buffer.h"
#include "platform/name_completion.h"
#include "platform/utf16.h"

namespace {

struct Console {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  bool input_is_console = is_console(in);
  bool output_is_console = is_console(out);
  // Keys and lines from a pipe or a file; a console's input is read apart.
  ConsoleBuffer buffer;
  bool input_ended = false;

  Console() {
    // The program translates its own line ends; the C runtime adds nothing.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
  }
  ~Console() { flush(); }

  static bool is_console(HANDLE h) {
    DWORD mode;
    return GetConsoleMode(h, &mode) != 0;
  }

  // Writes the first `size` bytes of the output and keeps the rest. On a
  // console the text is shown as UTF-16, so that names appear as given.
  void flush(std::size_t size) {
    const std::string& output = buffer.output();
    if (output_is_console) {
      const std::wstring text = utf16_for_display(std::string_view(output).substr(0, size));
      DWORD done = 0;
      WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    } else {
      for (std::size_t done = 0; done < size;) {
        DWORD n = 0;
        if (!WriteFile(out, output.data() + done, static_cast<DWORD>(size - done), &n, nullptr) ||
            n == 0) {
          break;  // Nowhere left to report it; drop the text.
        }
        done += n;
      }
    }
    buffer.drop_output(size);
  }
  void flush() { flush(buffer.output().size()); }

  // Reads what a pipe or a file has ready; false at its end.
  bool fill() {
    if (input_ended) return false;
    char chunk[4096];
    DWORD n = 0;
    if (!ReadFile(in, chunk, sizeof chunk, &n, nullptr) || n == 0) {
      input_ended = true;
      return false;
    }
    buffer.add_input(chunk, n);
    return true;
  }
};

Console& console() {
  static Console instance;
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

// The console without line input, echo or Ctrl-C handling for the life of
// the object, so that a key acts at once and Ctrl-C arrives as a key (3).
class RawConsole {
 public:
  explicit RawConsole(HANDLE in) {
    if (!GetConsoleMode(in, &saved_mode)) return;
    console_input = in;
    SetConsoleCtrlHandler(restore_console_and_end, TRUE);
    mode_is_raw = 1;
    SetConsoleMode(in, saved_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                        ENABLE_ECHO_INPUT));
  }
  ~RawConsole() {
    if (!mode_is_raw) return;
    SetConsoleMode(console_input, saved_mode);
    mode_is_raw = 0;
    SetConsoleCtrlHandler(restore_console_and_end, FALSE);
  }
  RawConsole(const RawConsole&) = delete;
  RawConsole& operator=(const RawConsole&) = delete;
};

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

// One key from the console. A key that has no character (an arrow, a
// function key, Delete) and a key pressed with Alt are kFunctionKey.
std::int16_t console_key(Console& c) {
  RawConsole raw(c.in);
  c.flush();
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(c.in, &record, 1, &got) || got == 0) {
      c.input_ended = true;
      return kEndOfInput;
    }
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const wchar_t character = key.uChar.UnicodeChar;
    if (character == 0) {
      if (is_modifier(key.wVirtualKeyCode)) continue;
      return kFunctionKey;
    }
    if ((key.dwControlKeyState & LEFT_ALT_PRESSED) != 0) return kFunctionKey;
    // Every key stays a positive value, apart from kEndOfInput.
    return character < 0x8000 ? static_cast<std::int16_t>(character) : kFunctionKey;
  }
}

// How many characters each read of a typed line takes at most; a longer line
// comes in several reads.
constexpr DWORD kLineChunk = 256;

// Tab at a name prompt, while the console edits the line: the console hands
// back what was typed, with the Tab where the cursor stood, and takes the
// text to go on with as the start of its next read. What stood after the
// cursor is dropped, as command shells do. A Tab that can add nothing rings
// the bell, a second one there lists the names that fit; the prompt and
// the line are then drawn again below the list.
class TabCompletion {
 public:
  TabCompletion(Console& c, std::string_view prompt) : c_(c), prompt_(prompt) {}

  // The text to go on with after a Tab typed after `typed`; `rest` is what
  // stood after the cursor, still on the screen.
  std::wstring press(const std::wstring& typed, const std::wstring& rest) {
    const NameCompletion found = complete_name(utf16_to_utf8(typed), system_name_rules());
    std::wstring text = typed;
    std::wstring shown;  // drawn at the cursor, over the dropped rest
    if (!found.added.empty()) {
      text += utf16_for_display(found.added);
      shown = text.substr(typed.size());
      if (!found.candidates.empty()) listing_at_ = text;
    } else if (!found.candidates.empty() && listing_at_ == text) {
      std::string list = "\r\n";
      for (const char ch : list_in_columns(found.candidates, screen_width())) {
        if (ch == '\n') list += '\r';
        list += ch;
      }
      write(utf16_for_display(list));
      write(utf16_for_display(prompt_) + text);
      return text;
    } else {
      listing_at_ = text;
      shown = L"\a";
    }
    if (rest.size() > shown.size()) {
      const std::size_t blanks = rest.size() - shown.size();
      shown.append(blanks, L' ');
      shown.append(blanks, L'\b');
    }
    write(shown);
    return text;
  }

 private:
  void write(const std::wstring& text) {
    DWORD done = 0;
    WriteConsoleW(c_.out, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  }
  std::size_t screen_width() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(c_.out, &info) || info.dwSize.X <= 0) return 80;
    return static_cast<std::size_t>(info.dwSize.X);
  }

  Console& c_;
  std::string prompt_;
  std::wstring listing_at_ = L"\n";  // where a further Tab lists the names; no line is "\n"
};

// A typed line from the console, through its own line editing, history and
// echo; at a name prompt, Tab completes names. `prompt` is the screen's
// last line, shown already.
std::string console_line(Console& c, std::string_view prompt, LineKind kind) {
  if (c.input_ended) return "";
  TabCompletion completion(c, prompt);
  std::wstring line;
  std::wstring typed;  // given back to the console as typed, after a Tab
  for (;;) {
    std::wstring chunk(typed.size() + kLineChunk, L'\0');
    chunk.replace(0, typed.size(), typed);
    CONSOLE_READCONSOLE_CONTROL control = {};
    control.nLength = sizeof control;
    control.nInitialChars = static_cast<ULONG>(typed.size());
    control.dwCtrlWakeupMask = kind == LineKind::kName && line.empty() ? 1u << L'\t' : 0;
    DWORD got = 0;
    if (!ReadConsoleW(c.in, chunk.data(), static_cast<DWORD>(chunk.size()), &got, &control) ||
        got == 0) {
      c.input_ended = true;
      break;
    }
    chunk.resize(got);
    const std::size_t tab = chunk.find(L'\t');
    if (control.dwCtrlWakeupMask != 0 && tab != std::wstring::npos &&
        chunk.find(L'\n') == std::wstring::npos) {
      typed = completion.press(chunk.substr(0, tab), chunk.substr(tab + 1));
      continue;
    }
    typed.clear();
    line += chunk;
    if (line.find(L'\n') != std::wstring::npos) break;
  }
  // Ctrl-Z typed at a prompt ends standard input, for every later read.
  if (!line.empty() && line[0] == L'\x1a') {
    c.input_ended = true;
    return "";
  }
  line = line.substr(0, line.find(L'\n'));
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  return utf16_to_utf8(line);
}

}  // namespace

// Windows keeps the standard handles apart from the files the program
// opens, and a write to a closed pipe only fails: nothing to do.
void start_console() {}

std::int16_t wait_key() {
  Console& c = console();
  if (c.input_is_console) return c.input_ended ? kEndOfInput : console_key(c);
  c.flush();
  return c.buffer.next_key([&c] { return c.fill(); });
}

std::string read_line(LineKind kind) {
  Console& c = console();
  // The prompt: the screen's last line, which a list of names is drawn above.
  const std::string& output = c.buffer.output();
  const std::string prompt = output.substr(output.rfind('\n') + 1);
  c.flush();
  if (c.input_is_console) return console_line(c, prompt, kind);
  return c.buffer.next_line([&c] { return c.fill(); });
}

void write_text(std::string_view text) {
  Console& c = console();
  c.flush(c.buffer.add_output(text, c.output_is_console));
}

void flush_output() { console().flush(); }
