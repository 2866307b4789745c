#ifndef CONSOLE_NAME_COMPLETION_H_
#define CONSOLE_NAME_COMPLETION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// Tab at a name prompt: the file names on disk that begin as the typed name
// does, offered as a shell offers them.

// One entry of a folder.
struct FolderEntry {
  std::string name;
  bool is_folder = false;
};

struct NameCompletion {
  // What to add to the typed name: the rest of the one name that fits (a
  // folder with its separator), or else the part that all that fit share,
  // spelt as the first of them on disk.
  std::string added;
  // Every name that fits, as listed to the user (sorted, folders with their
  // separator), when more than one does; else none.
  std::vector<std::string> candidates;
};

// Completes the base name `partial` against the entries of its folder. A
// name that begins with "." fits only when `partial` does too, as a shell
// keeps such names out of the way.
NameCompletion complete_from(std::string_view partial, const std::vector<FolderEntry>& entries,
                             const NameRules& rules);

// Completes `typed`: the rest after its folder part (up to its last
// separator) against the entries of that folder that begin as it does
// (for_each_name_after).
NameCompletion complete_name(std::string_view typed, const NameRules& rules);

// `names` laid out for a screen `width` characters wide, as a shell lists
// them: in columns two spaces apart, read downwards, each row ending in LF.
// Each name is written as the screen shows names (common/shown_names.h),
// so no name acts on the terminal; a character of UTF-8 counts as one,
// whatever its bytes.
std::string list_in_columns(const std::vector<std::string>& names, std::size_t width);

#endif  // CONSOLE_NAME_COMPLETION_H_
