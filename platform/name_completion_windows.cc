// The folders of Windows, as name completion reads them.
#include "platform/name_completion.h"

#include <windows.h>

#include "platform/utf16.h"

NameRules system_name_rules() { return {"\\/:", '\\', true}; }

std::vector<FolderEntry> list_folder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::wstring pattern;
  // The folder has to end in its separator, or be empty for the current one: "src\" gives "src\*",
  // while "src" would give "src*" and match names beginning with src.
  if (folder.find('\0') != std::string::npos || !utf8_to_utf16(folder + "*", pattern)) {
    return entries;
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  // FindFirstFileW has already filled in one entry, so it is handled before FindNextFileW is
  // asked.
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back(
        {utf16_to_utf8(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}
