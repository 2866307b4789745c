// Line editing on Windows: the console's own, with its history and echo,
// and Tab completing names at a name prompt. The console hands back what
// was typed, with the Tab where the cursor stood, and takes the text to go
// on with as the start of its next read. What stood after the cursor is
// dropped, as command shells do.
#include "console/line_editor.h"

#include <string>

#include "common/shown_names.h"
#include "console/name_completion.h"
#include "platform/file_system.h"
#include "platform/terminal.h"
#include "platform/utf16.h"
#include "platform/windows_console.h"

namespace {

// How many characters each read of a typed line takes at most; a longer line
// comes in several reads.
constexpr std::size_t kLineChunk = 256;

// Tab at a name prompt, while the console edits the line. A Tab that can
// add nothing rings the bell, a second one there lists the names that fit;
// the prompt and the line are then drawn again below the list.
class TabCompletion {
 public:
  explicit TabCompletion(std::string_view prompt) : prompt_(prompt) {}

  // The text to go on with after a Tab typed after `typed`; `rest` is what
  // stood after the cursor, still on the screen.
  std::wstring press(const std::wstring& typed, const std::wstring& rest) {
    const NameCompletion found = complete_name(utf16_to_utf8(typed), system_name_rules());
    std::wstring text = typed;
    std::wstring drawn;  // drawn at the cursor, over the dropped rest
    // What is drawn of a name is shown as every name is; the console keeps
    // the name itself.
    if (!found.added.empty()) {
      text += utf16_for_display(found.added);
      drawn = utf16_for_display(shown(found.added));
      if (!found.candidates.empty()) listing_at_ = text;
    } else if (!found.candidates.empty() && listing_at_ == text) {
      std::string list = "\r\n";
      for (const char ch : list_in_columns(found.candidates, terminal_width())) {
        if (ch == '\n') list += '\r';
        list += ch;
      }
      write_to_console(utf16_for_display(list));
      write_to_console(utf16_for_display(prompt_ + shown(utf16_to_utf8(text))));
      return text;
    } else {
      listing_at_ = text;
      drawn = L"\a";
    }
    if (rest.size() > drawn.size()) {
      const std::size_t blanks = rest.size() - drawn.size();
      drawn.append(blanks, L' ');
      drawn.append(blanks, L'\b');
    }
    write_to_console(drawn);
    return text;
  }

 private:
  std::string prompt_;
  std::wstring listing_at_ = L"\n";  // where a further Tab lists the names; no line is "\n"
};

}  // namespace

EditedLine edit_line(std::string_view prompt, PromptKind kind, const NextKey&, std::string& line) {
  // The console echoes what is typed after the prompt, shown first.
  write_standard_output(prompt);
  TabCompletion completion(prompt);
  std::wstring typed_line;
  std::wstring typed;  // given back to the console as typed, after a Tab
  bool ended = false;
  for (;;) {
    std::wstring chunk(typed.size() + kLineChunk, L'\0');
    chunk.replace(0, typed.size(), typed);
    const bool wake_on_tab = kind == PromptKind::kName && typed_line.empty();
    if (!read_console_text(chunk, typed.size(), wake_on_tab)) {
      ended = true;
      break;
    }
    const std::size_t tab = chunk.find(L'\t');
    if (wake_on_tab && tab != std::wstring::npos && chunk.find(L'\n') == std::wstring::npos) {
      typed = completion.press(chunk.substr(0, tab), chunk.substr(tab + 1));
      continue;
    }
    typed.clear();
    typed_line += chunk;
    if (typed_line.find(L'\n') != std::wstring::npos) break;
  }
  // Ctrl-Z typed at a prompt ends standard input, for every later read.
  if (!typed_line.empty() && typed_line[0] == L'\x1a') return EditedLine::kInputEnded;
  if (ended && typed_line.empty()) return EditedLine::kInputEnded;
  typed_line = typed_line.substr(0, typed_line.find(L'\n'));
  if (!typed_line.empty() && typed_line.back() == L'\r') typed_line.pop_back();
  line = utf16_to_utf8(typed_line);
  return EditedLine::kLine;
}
