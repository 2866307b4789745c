// The system's files on POSIX: file descriptors, and a file's identity as its
// device and inode numbers.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/file_faults.h"

namespace {

// The one place where a name becomes the system's: its bytes up to a NUL,
// so a name that holds one is refused here, before any call can cut it.
// A refused name fails as the system fails a name it cannot take (EINVAL).
const char* system_name(const std::string& name) {
  if (name.find('\0') == std::string::npos) return name.c_str();
  errno = EINVAL;
  return nullptr;
}

FileIdentity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

int descriptor(SystemFile file) { return static_cast<int>(file); }

FileKind kind_of(const struct stat& st) {
  return S_ISREG(st.st_mode)                          ? FileKind::kRegular
         : S_ISDIR(st.st_mode)                        ? FileKind::kDirectory
         : S_ISLNK(st.st_mode)                        ? FileKind::kLink
         : S_ISFIFO(st.st_mode)                       ? FileKind::kPipe
         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? FileKind::kDevice
                                                      : FileKind::kOther;
}

// The user's umask, read once. Reading it sets it, so it is set back at
// once; only the program's own thread makes files.
mode_t user_umask() {
  static const mode_t mask = [] {
    const mode_t read = ::umask(0);
    ::umask(read);
    return read;
  }();
  return mask;
}

// What describe() and look_at() tell of a file.
FileFacts facts_from(const struct stat& st) {
  FileFacts facts;
  facts.kind = kind_of(st);
  facts.links = static_cast<std::uint64_t>(st.st_nlink);
  facts.identity = identity_from(st);
  facts.identity_known = true;
  facts.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  facts.owner = static_cast<std::uint64_t>(st.st_uid);
  return facts;
}

}  // namespace

SystemError last_system_error() { return static_cast<SystemError>(errno); }

std::string system_reason(SystemError error) {
  // The C library's text in the C locale, which the program never leaves:
  // the same words whatever the user's language, as the messages around it.
  return error == 0 ? "" : std::generic_category().message(static_cast<int>(error));
}

bool identity_of(const std::string& name, FileIdentity& out) {
  const char* path = system_name(name);
  struct stat st;
  if (path == nullptr || ::stat(path, &st) != 0) return false;
  out = identity_from(st);
  return true;
}

bool describe(SystemFile file, FileFacts& out) {
  struct stat st;
  if (::fstat(descriptor(file), &st) != 0) return false;
  out = facts_from(st);
  return true;
}

NameLook look_at(const std::string& name, bool follow_links, FileFacts& facts) {
  const char* path = system_name(name);
  if (path == nullptr) return NameLook::kFailed;
  struct stat st;
  if ((follow_links ? ::stat(path, &st) : ::lstat(path, &st)) != 0) {
    return errno == ENOENT ? NameLook::kNothing : NameLook::kFailed;
  }
  facts = facts_from(st);
  return NameLook::kFound;
}

bool final_name(const std::string& name, std::string& out) {
  const char* path = system_name(name);
  char* resolved = path == nullptr ? nullptr : ::realpath(path, nullptr);
  if (resolved == nullptr) return false;
  out = resolved;
  std::free(resolved);
  return true;
}

bool writable(const std::string& name, const FileFacts& facts) {
  // The mode bits say it, not access(): root may write any file, and would
  // replace a file marked not to be written over.
  if ((facts.permissions & S_IWUSR) == 0) {
    errno = EACCES;
    return false;
  }
  if (facts.owner == static_cast<std::uint64_t>(::geteuid())) return true;
  const char* path = system_name(name);
  return path != nullptr && ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

SystemFile open_for_reading(const std::string& name, bool without_waiting, FileFacts& facts,
                            std::uint64_t& size) {
  const char* path = system_name(name);
  if (path == nullptr) return kNoFile;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (without_waiting ? O_NONBLOCK : 0));
  if (fd < 0) return kNoFile;
  struct stat st;
  // A FIFO opened without waiting reads as any file after: its reads wait.
  // (Other files read the same either way.)
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      (without_waiting && S_ISFIFO(st.st_mode) && ::fcntl(fd, F_SETFL, 0) != 0)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return kNoFile;
  }
  facts.kind = kind_of(st);
  facts.links = static_cast<std::uint64_t>(st.st_nlink);
  facts.identity = identity_from(st);
  facts.identity_known = true;
  size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  return fd;
}

bool kind_at(const std::string& name, FileKind& kind) {
  const char* path = system_name(name);
  struct stat st;
  if (path == nullptr || ::stat(path, &st) != 0) return false;
  kind = kind_of(st);
  return true;
}

std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(descriptor(file), into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

WriteOpen create_new_file(const std::string& name, SystemFile& file,
                          std::optional<std::uint32_t> permissions) {
  const char* path = system_name(name);
  if (path == nullptr) return WriteOpen::kFailed;
  const mode_t mode = permissions ? static_cast<mode_t>(*permissions & 0777) : 0666;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return errno == EEXIST ? WriteOpen::kNameTaken : WriteOpen::kFailed;
  // The umask narrows what open gives; permissions given are given whole.
  if (permissions && (mode & user_umask()) != 0) ::fchmod(fd, mode);
  file = fd;
  return WriteOpen::kOpened;
}

WriteOpen open_existing_file(const std::string& name, bool as_it_stands, SystemFile& file) {
  const char* path = system_name(name);
  if (path == nullptr) return WriteOpen::kFailed;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_NONBLOCK keeps a FIFO with no reader from hanging the open.
  if (as_it_stands) flags |= O_NOFOLLOW | O_NONBLOCK;
  const int fd = ::open(path, flags, 0666);
  if (fd < 0) {
    return as_it_stands && (errno == ELOOP || errno == ENXIO) ? WriteOpen::kRefused
                                                              : WriteOpen::kFailed;
  }
  if (as_it_stands) ::fcntl(fd, F_SETFL, 0);  // Blocking writes again.
  file = fd;
  return WriteOpen::kOpened;
}

bool truncate_file(SystemFile file) { return ::ftruncate(descriptor(file), 0) == 0; }

bool replace_file(const std::string& from, const std::string& to) {
  const char* from_path = system_name(from);
  const char* to_path = system_name(to);
  if (from_path == nullptr || to_path == nullptr) return false;
  if (!replace_allowed()) {
    errno = EACCES;
    return false;
  }
  return ::rename(from_path, to_path) == 0;
}

Placed place_file(const std::string& from, const std::string& to) {
  const char* from_path = system_name(from);
  const char* to_path = system_name(to);
  if (from_path == nullptr || to_path == nullptr) return Placed::kFailed;
  if (!replace_allowed()) {
    errno = EACCES;
    return Placed::kFailed;
  }
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from_path, AT_FDCWD, to_path, RENAME_NOREPLACE) == 0) {
    return Placed::kPlaced;
  }
  if (errno == EEXIST) return Placed::kNameTaken;
  // Other than a file system without it, a failure as a rename's.
  if (errno != EINVAL && errno != ENOSYS) return Placed::kFailed;
#endif
  // A second name, made only where none stands, and the first removed.
  if (::link(from_path, to_path) == 0) {
    ::unlink(from_path);
    return Placed::kPlaced;
  }
  if (errno == EEXIST) return Placed::kNameTaken;
  // A file system without second names: a look, then a rename.
  struct stat st;
  if (::lstat(to_path, &st) == 0) return Placed::kNameTaken;
  return ::rename(from_path, to_path) == 0 ? Placed::kPlaced : Placed::kFailed;
}

bool remove_file(const std::string& name) {
  const char* path = system_name(name);
  return path != nullptr && ::unlink(path) == 0;
}

bool names_a_device(const std::string&) { return false; }

bool names_a_file_spelled_otherwise(const std::string&) { return false; }

NameRules system_name_rules() { return {"/", '/', false, false}; }

void for_each_name_after(const std::string& prefix,
                         const std::function<void(const NameAfter& entry)>& visit) {
  // The folder part, up to and with its last "/"; "" for the current folder.
  const std::string folder = prefix.substr(0, prefix.rfind('/') + 1);
  const std::string_view start = std::string_view(prefix).substr(folder.size());
  const std::string listed = folder.empty() ? "." : folder;
  const char* path = system_name(listed);
  DIR* entries = path == nullptr ? nullptr : ::opendir(path);
  if (entries == nullptr) return;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !name.starts_with(start)) continue;
    bool is_folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // A link to a folder leads there.
      struct stat st;
      is_folder = ::stat((folder + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    visit({name.substr(start.size()), name, is_folder, entry->d_type == DT_REG,
           static_cast<std::uint64_t>(entry->d_ino)});
  }
  ::closedir(entries);
}

bool write_to(SystemFile file, const void* data, std::size_t size) {
  if (!write_allowed(size)) {
    errno = ENOSPC;
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(descriptor(file), bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing written, and no error: no room
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close_file(SystemFile file) { return ::close(descriptor(file)) == 0; }
