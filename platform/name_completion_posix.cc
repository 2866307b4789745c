// The folders of a POSIX system, as name completion reads them.
#include "platform/name_completion.h"

#include <dirent.h>
#include <sys/stat.h>

NameRules system_name_rules() { return {"/", '/', false}; }

std::vector<FolderEntry> list_folder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  // A name that holds a NUL byte names no folder: the system would read it
  // only up to that byte.
  if (folder.find('\0') != std::string::npos) return entries;
  const std::string path = folder.empty() ? "." : folder;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // A link to a folder completes as a folder, as the name leads there.
      struct stat info;
      is_folder = stat((folder + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({name, is_folder});
  }
  closedir(dir);
  return entries;
}
