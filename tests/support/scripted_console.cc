/*
 * Console functions that read from a scripted buffer and note each call in file-wide state, which
 * the take functions hand over and reset. That state outlives a single test, so each test has to
 * reset it first.
 */
#include "tests/support/scripted_console.h"

#include "console/console.h"
#include "console/console_buffer.h"

namespace {

ConsoleBuffer input;
std::string output;
bool from_terminal = false;
int key_waits = 0;
std::vector<PromptKind> line_kinds;

// Passed to the buffer as its source of further input; false says that the script is all there is.
bool no_more_input() { return false; }

}  // namespace

void script_console_input(const std::string& text, bool typed) {
  from_terminal = typed;
  input = ConsoleBuffer();
  input.add_input(text.data(), text.size());
}

std::string take_console_output() {
  std::string taken;
  // Swapping with a new string leaves `output` empty for the next call.
  taken.swap(output);
  return taken;
}

int take_key_waits() {
  const int taken = key_waits;
  key_waits = 0;
  return taken;
}

std::vector<PromptKind> take_line_kinds() {
  std::vector<PromptKind> taken;
  taken.swap(line_kinds);
  return taken;
}

Settings start_batch_test() {
  script_console_input("");
  output.clear();
  key_waits = 0;
  line_kinds.clear();
  Settings batch;
  batch.interactive = false;
  return batch;
}

void start_console() {}

std::int16_t wait_key() {
  // Counted before reading, so a wait that meets the end of input counts too.
  ++key_waits;
  return input.next_key(no_more_input);
}

bool input_is_terminal() { return from_terminal; }

std::string read_line(PromptKind kind) {
  line_kinds.push_back(kind);
  return input.next_line(no_more_input);
}

void write_text(std::string_view text) { output.append(text); }

void flush_output() {}
