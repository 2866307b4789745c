/*
 * Works out what Tab adds to a half-typed path and how the names that fit are laid out.
 * complete_name splits off the folder part and gathers entries from disk; complete_from then
 * filters, sorts and compares them without touching the disk. list_in_columns stands apart: it
 * takes finished names and returns text, leaving the writing to its caller.
 */
#include "console/name_completion.h"

#include <algorithm>
#include <cstddef>

#include "common/shown_names.h"

namespace {

// Folds ASCII letters only; UTF-8 bytes beyond ASCII must match exactly even when case is ignored.
char fold(char ch, bool ignore_case) {
  return ignore_case && ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// How many bytes at the front of `a` and `b` agree.
std::size_t shared_length(std::string_view a, std::string_view b, bool ignore_case) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && fold(a[n], ignore_case) == fold(b[n], ignore_case)) ++n;
  return n;
}

}  // namespace

NameCompletion complete_from(std::string_view partial, const std::vector<FolderEntry>& entries,
                             const NameRules& rules) {
  std::vector<std::string> fits;
  for (const FolderEntry& entry : entries) {
    if (entry.name.starts_with('.') && !partial.starts_with('.')) continue;
    if (entry.name.size() < partial.size() ||
        shared_length(entry.name, partial, rules.ignore_case) < partial.size()) {
      continue;
    }
    // The separator joins the name before sorting and comparing, so a lone folder "mail" completes
    // "m" with "ail/".
    fits.push_back(entry.is_folder ? entry.name + rules.separator : entry.name);
  }
  NameCompletion completion;
  if (fits.empty()) return completion;
  std::sort(fits.begin(), fits.end());
  // Each fit already matches `partial`, so `shared` cannot drop below its size and the subtraction
  // below cannot wrap: "bi" against "big.tar" and "big.zip" shares 4 and adds "g.".
  std::size_t shared = fits.front().size();
  for (const std::string& name : fits) {
    shared = std::min(shared, shared_length(fits.front(), name, rules.ignore_case));
  }
  completion.added = fits.front().substr(partial.size(), shared - partial.size());
  if (fits.size() > 1) completion.candidates = std::move(fits);
  return completion;
}

NameCompletion complete_name(std::string_view typed, const NameRules& rules) {
  const std::size_t cut = typed.find_last_of(rules.separators);
  // With no separator typed, the whole text is the base name.
  const std::size_t folder_size = cut == std::string_view::npos ? 0 : cut + 1;
  std::vector<FolderEntry> entries;
  for_each_name_after(std::string(typed), [&entries](const NameAfter& entry) {
    entries.push_back({std::string(entry.name), entry.is_folder});
  });
  return complete_from(typed.substr(folder_size), entries, rules);
}

std::string list_in_columns(const std::vector<std::string>& names, std::size_t width) {
  std::vector<std::string> shown_names;
  shown_names.reserve(names.size());
  for (const std::string& name : names) shown_names.push_back(shown(name));
  const auto width_of = [](const std::string& name) {
    return static_cast<std::size_t>(std::count_if(name.begin(), name.end(), [](char ch) {
      return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
  };
  std::size_t widest = 0;
  for (const std::string& name : shown_names) widest = std::max(widest, width_of(name));
  // The last column needs no gap, hence width + 2; a name wider than the screen would give 0
  // columns, so at least one is kept.
  const std::size_t columns = std::max<std::size_t>(1, (width + 2) / (widest + 2));
  const std::size_t rows = (shown_names.size() + columns - 1) / columns;
  std::string text;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t at = row; at < shown_names.size(); at += rows) {
      text += shown_names[at];
      if (at + rows < shown_names.size()) {
        // Padded by characters shown, not bytes; the last name in a row gets no trailing blanks.
        text.append(widest + 2 - width_of(shown_names[at]), ' ');
      }
    }
    text += '\n';
  }
  return text;
}
