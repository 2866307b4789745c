// The command line on arbitrary argument lists (split at 0 bytes): settings
// stay within their limits, every action is handed out once and in order
// with the rest of its argument as its name, and the number and name
// helpers take any text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"
#include "common/numbers.h"
#include "driver/command_line.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words{"pelkan"};
  std::size_t start = 0;
  for (std::size_t zero; (zero = text.find('\0', start)) != std::string::npos; start = zero + 1) {
    words.push_back(text.substr(start, zero - start));
  }
  words.push_back(text.substr(start));
  std::vector<const char*> arguments;
  for (const std::string& word : words) arguments.push_back(word.c_str());
  const int count = static_cast<int>(arguments.size());

  Settings settings;
  parse_options(count, arguments.data(), settings);
  take_console_output();
  if (settings.cells_per_line < 1 || settings.cells_per_line > kMaxCellsPerLine) std::abort();
  if (settings.max_output_size <= 0) std::abort();

  int cursor = kFirstArgument;
  int actions = 0;
  std::string name;
  int previous = 0;
  for (Action action;
       (action = next_action(count, arguments.data(), cursor, name)) != Action::kNone;) {
    const std::string& word = words[static_cast<std::size_t>(cursor - 1)];
    const char letter = static_cast<char>(word.size() < 2 ? 0 : word[1] | 0x20);
    if (cursor <= previous || word.size() < 2 || word[0] != '-' ||
        word.compare(2, std::string::npos, name) != 0 ||
        action != (letter == 'e' ? Action::kEncode : Action::kDecode)) {
      std::abort();
    }
    previous = cursor;
    ++actions;
  }
  if ((actions > 0) == settings.interactive) std::abort();

  for (const std::string& word : words) {
    read_number(word);
    // The cut keeps the folder and the file's own name up to its first ".",
    // which is the last character.
    std::string cut = word;
    cut_extension(cut);
    const std::string_view separators = system_name_rules().separators;
    const std::size_t folder_end = word.find_last_of(separators);
    const std::size_t own_name = folder_end == std::string::npos ? 0 : folder_end + 1;
    if (cut.empty() || cut.back() != '.' || cut.find('.', own_name) != cut.size() - 1 ||
        cut.find_last_of(separators) != folder_end ||
        word.compare(0, cut.size() - 1, cut, 0, cut.size() - 1) != 0) {
      std::abort();
    }
  }
  return 0;
}
