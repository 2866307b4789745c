#include "tests/support/scripted_console.h"

#include "platform/console.h"

namespace {

std::string input;
std::size_t input_pos = 0;
std::string output;
int key_waits = 0;

}  // namespace

void script_console_input(const std::string& text) {
  input = text;
  input_pos = 0;
}

std::string take_console_output() {
  std::string taken;
  taken.swap(output);
  return taken;
}

int take_key_waits() {
  const int taken = key_waits;
  key_waits = 0;
  return taken;
}

Settings start_batch_test() {
  script_console_input("");
  output.clear();
  key_waits = 0;
  Settings batch;
  batch.interactive = 0;
  return batch;
}

std::int16_t wait_key() {
  ++key_waits;
  if (input_pos == input.size()) return kEndOfInput;
  return static_cast<unsigned char>(input[input_pos++]);
}

std::string read_line() {
  std::size_t end = input.find('\n', input_pos);
  std::string line = input.substr(input_pos, end == std::string::npos ? std::string::npos : end - input_pos);
  input_pos = end == std::string::npos ? input.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void write_text(std::string_view text) { output.append(text); }

void flush_output() {}
