// The console of the program, the same on every system: standard output
// gathered with every LF turned into CR LF, one input buffer that keys and
// typed lines both take from so that they keep their order, single keys
// read in raw mode from a terminal, and typed lines edited there by the
// build's line editor. The system's side is platform/terminal.h.
#include "console/console.h"

#include <string>

#include "console/console_buffer.h"
#include "console/line_editor.h"
#include "console/terminal_keys.h"
#include "platform/terminal.h"

namespace {

struct Console {
  ConsoleBuffer buffer;
  bool input_ended = false;
  bool output_is_terminal = standard_output_is_terminal();
  bool input_is_terminal = standard_input_is_terminal();

  ~Console() { flush(); }

  // Writes the first `size` bytes of the output and keeps the rest.
  void flush(std::size_t size) {
    write_standard_output(std::string_view(buffer.output()).substr(0, size));
    buffer.drop_output(size);
  }
  void flush() { flush(buffer.output().size()); }

  // Reads what standard input has ready; false at its end.
  bool fill() {
    if (input_ended) return false;
    char chunk[4096];
    const std::size_t n = read_standard_input(chunk, sizeof chunk);
    if (n == 0) {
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

// How long the rest of a key's sequence may take to arrive. A terminal sends
// a key's bytes together; a lone ESC after this long is the Escape key.
constexpr int kSequenceWaitMs = 50;

// The bytes of the next key from a terminal: one byte, or one whole sequence
// that begins with ESC; "" at the end of input.
std::string terminal_key_bytes(Console& c) {
  if (!c.buffer.has_input() && !c.fill()) return "";
  std::size_t length = 1;
  if (c.buffer.unread().front() == kEscape) {
    while ((length = escape_sequence_length(c.buffer.unread())) == 0) {
      if (!input_arrives_within(kSequenceWaitMs) || !c.fill()) {
        length = c.buffer.unread().size();  // all that came of it
        break;
      }
    }
  }
  std::string key(c.buffer.unread().substr(0, length));
  c.buffer.skip(length);
  return key;
}

// A key from a terminal: one character, or kFunctionKey for a key that has
// none or was pressed with Alt, whatever the terminal sent for it (the
// Escape key alone is ESC).
std::int16_t terminal_key(Console& c) {
  if (c.input_ended && !c.buffer.has_input()) {
    c.flush();
    return kEndOfInput;
  }
  // Raw before the prompt shows: a key pressed as soon as it is visible,
  // Ctrl-C included, is already read as a key.
  RawTerminal raw;
  c.flush();
  if (const std::optional<KeyEvent> event = read_key_event()) {
    if (event->input_ended) {
      c.input_ended = true;
      return kEndOfInput;
    }
    // Every key stays a positive value, apart from kEndOfInput.
    if (event->character == 0 || event->with_alt || event->character >= 0x8000) {
      return kFunctionKey;
    }
    return static_cast<std::int16_t>(event->character);
  }
  const std::string key = terminal_key_bytes(c);
  if (key.empty()) return kEndOfInput;
  return key.size() == 1 ? static_cast<unsigned char>(key.front()) : kFunctionKey;
}

// A line typed at a terminal, edited as it is typed; kNoEditor when this
// build or terminal has no line editing. The prompt, still unwritten since
// it ends no line, is drawn by the editor.
EditedLine edited_line(Console& c, PromptKind kind, std::string& line) {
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

void start_console() { prepare_standard_streams(); }

std::int16_t wait_key() {
  Console& c = console();
  if (c.input_is_terminal) return terminal_key(c);
  c.flush();
  return c.buffer.next_key([&c] { return c.fill(); });
}

std::string read_line(PromptKind kind) {
  Console& c = console();
  if (c.input_is_terminal && !c.input_ended) {
    std::string line;
    if (edited_line(c, kind, line) != EditedLine::kNoEditor) return line;
  }
  c.flush();
  return c.buffer.next_line([&c] { return c.fill(); });
}

bool input_is_terminal() { return console().input_is_terminal; }

void write_text(std::string_view text) {
  Console& c = console();
  c.flush(c.buffer.add_output(text, c.output_is_terminal));
}

void flush_output() { console().flush(); }
