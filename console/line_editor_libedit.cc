// Line editing with libedit. The editor works in wide characters; the keys
// reach it through the console's own input, so that keys and lines keep
// their order, and the line it gives back is turned into the very bytes that
// were typed, whatever the locale.
#include "console/line_editor.h"

#include <histedit.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/name_completion.h"
#include "console/terminal_keys.h"
#include "platform/file_system.h"
#include "platform/terminal.h"

namespace {

// A byte that is no part of valid UTF-8 travels through the editor as one
// of these 128 characters, which no UTF-8 text holds (they are UTF-16
// surrogates), and comes back as the same byte.
constexpr wchar_t kRawByteBase = 0xDC00;

bool is_raw_byte(wchar_t ch) { return ch >= kRawByteBase + 0x80 && ch <= kRawByteBase + 0xFF; }

// How many bytes the UTF-8 character that `lead` begins has; 1 for a byte
// that begins none.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// `bytes` as the editor's characters: each UTF-8 character as itself, each
// other byte as a raw-byte character.
std::wstring widen(std::string_view bytes) {
  std::wstring text;
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = utf8_length(lead);
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    std::size_t got = 1;
    while (got < length && at + got < bytes.size() &&
           is_continuation(static_cast<unsigned char>(bytes[at + got]))) {
      code = (code << 6) | (static_cast<unsigned char>(bytes[at + got]) & 0x3Fu);
      ++got;
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are no UTF-8.
    const bool valid = got == length &&
                       (length != 3 || (code >= 0x800 && (code < 0xD800 || code > 0xDFFF))) &&
                       (length != 4 || (code >= 0x10000 && code <= 0x10FFFF));
    if (lead < 0x80 || (length > 1 && valid)) {
      text.push_back(static_cast<wchar_t>(code));
      at += length;
    } else {
      text.push_back(static_cast<wchar_t>(kRawByteBase + lead));
      ++at;
    }
  }
  return text;
}

// The bytes of the editor's characters: the inverse of widen().
std::string narrow(std::wstring_view text) {
  std::string bytes;
  for (const wchar_t ch : text) {
    const auto code = static_cast<std::uint32_t>(ch);
    if (is_raw_byte(ch)) {
      bytes.push_back(static_cast<char>(code - kRawByteBase));
    } else if (code < 0x80) {
      bytes.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return bytes;
}

// The keys that send a sequence, each bound to what it does in a shell.
// Terminals differ in what they send for Home and End, so each has all its
// common forms. Any other sequence is dropped before the editor sees it, so
// that an unknown key types nothing into the line.
struct SequenceKey {
  const wchar_t* keys;
  const wchar_t* action;
};
constexpr SequenceKey kSequenceKeys[] = {
    {L"\x1b[D", L"ed-prev-char"},         {L"\x1bOD", L"ed-prev-char"},
    {L"\x1b[C", L"ed-next-char"},         {L"\x1bOC", L"ed-next-char"},
    {L"\x1b[A", L"ed-prev-history"},      {L"\x1bOA", L"ed-prev-history"},
    {L"\x1b[B", L"ed-next-history"},      {L"\x1bOB", L"ed-next-history"},
    {L"\x1b[H", L"ed-move-to-beg"},       {L"\x1bOH", L"ed-move-to-beg"},
    {L"\x1b[1~", L"ed-move-to-beg"},      {L"\x1b[7~", L"ed-move-to-beg"},
    {L"\x1b[F", L"ed-move-to-end"},       {L"\x1bOF", L"ed-move-to-end"},
    {L"\x1b[4~", L"ed-move-to-end"},      {L"\x1b[8~", L"ed-move-to-end"},
    {L"\x1b[3~", L"ed-delete-next-char"}, {L"\x1b[1;5D", L"ed-prev-word"},
    {L"\x1b[1;5C", L"em-next-word"},
};

// Whether the editor is to see `key`, a sequence that begins with ESC: a
// known one, or ESC and one more byte (a key pressed with Alt: Alt+B and
// Alt+F move by words). Escape alone is dropped too: the editor would take
// it as the start of the next key.
bool passes(std::string_view key) {
  if (key.size() == 2) return key[1] != '[' && key[1] != 'O';
  const std::wstring wide = widen(key);
  return std::any_of(std::begin(kSequenceKeys), std::end(kSequenceKeys),
                     [&wide](const SequenceKey& k) { return wide == k.keys; });
}

// The editor reading a line, for Ctrl-Z: stopped, the program hands the
// terminal back with its own settings, as the shell expects them; once it
// goes on (fg), the terminal is the editor's again and the prompt and the
// line are drawn again. Without this, the terminal would echo every key the
// editor draws itself.
EditLine* editing = nullptr;
void leave_editing() { el_wset(editing, EL_PREP_TERM, 0); }
void back_to_editing() {
  el_wset(editing, EL_PREP_TERM, 1);
  el_wset(editing, EL_REFRESH);
}

// The terminal's own line reading keeps at most this many bytes of a line;
// an edited line is held to the same.
constexpr std::size_t kLineLimit = 4095;

class Editor {
 public:
  // The one editor of the run, made at its first use; nullptr when the
  // terminal cannot be edited on.
  static Editor* get() {
    static Editor* editor = make();
    return editor;
  }

  EditedLine read(std::string_view prompt, PromptKind kind, const NextKey& next_key,
                  std::string& line) {
    const Utf8Text utf8;
    prompt_ = widen(prompt);
    kind_ = kind;
    next_key_ = &next_key;
    pending_.clear();
    held_key_.clear();
    listing_at_.reset();
    HistoryW* history = kind == PromptKind::kName ? names_ : numbers_;
    el_wset(el_, EL_HIST, history_w, history);
    el_resize(el_);  // the window may have changed size since the last line
    // The terminal in the editor's mode before the prompt shows: a key
    // pressed as soon as it is visible (Ctrl-D too) is the editor's.
    int count = 0;
    const wchar_t* got;
    {
      editing = el_;
      const StopWhileEditing stops(leave_editing, back_to_editing);
      el_wset(el_, EL_PREP_TERM, 1);
      got = el_wgets(el_, &count);
      el_wset(el_, EL_PREP_TERM, 0);
    }
    next_key_ = nullptr;
    if (got == nullptr || count <= 0) return EditedLine::kInputEnded;
    std::wstring typed(got, static_cast<std::size_t>(count));
    if (!typed.empty() && typed.back() == L'\n') typed.pop_back();
    if (!typed.empty()) {
      HistEventW event;
      history_w(history, &event, H_ENTER, typed.c_str());
    }
    line = narrow(typed);
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return EditedLine::kLine;
  }

 private:
  static Editor* make() {
    static Editor editor;
    return editor.el_ ? &editor : nullptr;
  }

  Editor() {
    // The editor draws its characters and measures their widths as UTF-8,
    // as terminals show text.
    {
      const Utf8Text utf8;
      el_ = el_init("pelkan", stdin, stdout, stderr);
    }
    int edits = 0;
    if (el_ && (el_wget(el_, EL_EDITMODE, &edits) != 0 || edits == 0)) {
      el_end(el_);  // a terminal that cannot move its cursor
      el_ = nullptr;
    }
    if (!el_) return;
    el_wset(el_, EL_EDITOR, L"emacs");
    el_wset(el_, EL_PROMPT, draw_prompt);
    el_wset(el_, EL_GETCFN, read_char);
    el_wset(el_, EL_ADDFN, L"pelkan-complete", L"Complete a file name", complete);
    el_wset(el_, EL_BIND, L"^I", L"pelkan-complete", nullptr);
    el_wset(el_, EL_BIND, L"^U", L"vi-kill-line-prev", nullptr);
    el_wset(el_, EL_BIND, L"^W", L"ed-delete-prev-word", nullptr);
    for (const SequenceKey& key : kSequenceKeys) {
      el_wset(el_, EL_BIND, key.keys, key.action, nullptr);
    }
    // The characters U+00A0 to U+00FF ("é") are typed like any other, not
    // taken for keys pressed with Meta as the emacs key map has them.
    for (wchar_t ch = 0xA0; ch <= 0xFF; ++ch) {
      const wchar_t key[] = {ch, L'\0'};
      el_wset(el_, EL_BIND, key, L"ed-insert", nullptr);
    }
    for (HistoryW** history : {&names_, &numbers_}) {
      *history = history_winit();
      HistEventW event;
      history_w(*history, &event, H_SETSIZE, 100);
      history_w(*history, &event, H_SETUNIQUE, 1);
    }
  }

  static wchar_t* draw_prompt(EditLine*) { return get()->prompt_.data(); }

  // The next key as the editor's characters, one at a time; 0 at the end.
  static int read_char(EditLine*, wchar_t* out) {
    Editor& e = *get();
    while (e.pending_.empty()) {
      std::string key = e.take_key();
      if (key.empty()) return 0;
      if (key.front() == kEscape) {
        if (passes(key)) e.pending_ = widen(key);
        continue;
      }
      // The rest of a UTF-8 character comes as keys of one byte each.
      const std::size_t length = utf8_length(static_cast<unsigned char>(key.front()));
      while (key.size() < length) {
        std::string more = e.take_key();
        if (more.size() != 1 || !is_continuation(static_cast<unsigned char>(more.front()))) {
          e.held_key_ = std::move(more);
          break;
        }
        key += more;
      }
      e.pending_ = widen(key);
    }
    *out = e.pending_.front();
    e.pending_.erase(0, 1);
    return 1;
  }

  std::string take_key() {
    if (!held_key_.empty()) return std::exchange(held_key_, std::string());
    return (*next_key_)();
  }

  // Tab: adds what the names on disk that fit share; a second Tab where
  // nothing more can be added lists them.
  static unsigned char complete(EditLine* el, int) {
    Editor& e = *get();
    if (e.kind_ != PromptKind::kName) return CC_ERROR;
    const LineInfoW* info = el_wline(el);
    const std::string typed = narrow(std::wstring_view(info->buffer, info->cursor));
    const NameCompletion found = complete_name(typed, system_name_rules());
    if (!found.added.empty()) {
      if (el_winsertstr(el, widen(found.added).c_str()) != 0) return CC_ERROR;
      if (!found.candidates.empty()) e.listing_at_ = e.where(el);
      return CC_REFRESH;
    }
    if (found.candidates.empty()) return CC_ERROR;
    if (e.listing_at_ && *e.listing_at_ == e.where(el)) {
      show_candidates(el, found.candidates);
      return CC_REDISPLAY;
    }
    e.listing_at_ = e.where(el);
    return CC_ERROR;
  }

  // The line and the cursor's place in it: a Tab lists the names only when
  // nothing has changed since the last Tab.
  std::wstring where(EditLine* el) const {
    const LineInfoW* info = el_wline(el);
    std::wstring at(info->buffer, info->lastchar);
    at.push_back(L'\0');
    at += std::to_wstring(info->cursor - info->buffer);
    return at;
  }

  // The names below the line, in columns as a shell lists them.
  static void show_candidates(EditLine* el, const std::vector<std::string>& names) {
    FILE* out = nullptr;
    if (el_wget(el, EL_GETFP, 1, &out) != 0 || out == nullptr) return;
    const std::size_t width = terminal_width();
    // The terminal sends each LF out as CR LF, as the editor's own lines.
    std::string text = "\n";
    text += list_in_columns(names, width);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
  }

  EditLine* el_ = nullptr;
  HistoryW* names_ = nullptr;
  HistoryW* numbers_ = nullptr;
  // Set for the length of one read.
  std::wstring prompt_;
  PromptKind kind_ = PromptKind::kName;
  const NextKey* next_key_ = nullptr;
  std::wstring pending_;                    // characters of a key not yet given to the editor
  std::string held_key_;                    // a key read ahead, to be taken next
  std::optional<std::wstring> listing_at_;  // where a further Tab lists the names
};

}  // namespace

EditedLine edit_line(std::string_view prompt, PromptKind kind, const NextKey& next_key,
                     std::string& line) {
  // The editor draws on standard output: a terminal too, or no editing.
  if (!standard_output_is_terminal()) return EditedLine::kNoEditor;
  Editor* editor = Editor::get();
  if (!editor) return EditedLine::kNoEditor;
  return editor->read(prompt, kind, next_key, line);
}
