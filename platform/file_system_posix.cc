// The system's files on POSIX: file descriptors, and a file's identity as its
// device and inode numbers.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The one place where a name becomes the system's: its bytes up to a NUL,
// so a name that holds one is refused here, before any call can cut it.
const char* system_name(const std::string& name) {
  return name.find('\0') == std::string::npos ? name.c_str() : nullptr;
}

FileIdentity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

int descriptor(SystemFile file) { return static_cast<int>(file); }

}  // namespace

bool identity_of(const std::string& name, FileIdentity& out) {
  const char* path = system_name(name);
  struct stat st;
  if (path == nullptr || ::stat(path, &st) != 0) return false;
  out = identity_from(st);
  return true;
}

bool identity_of(SystemFile file, FileIdentity& out) {
  struct stat st;
  if (::fstat(descriptor(file), &st) != 0) return false;
  out = identity_from(st);
  return true;
}

InputOpen open_for_reading(const std::string& name, const InputRules& rules, SystemFile& file,
                           FileIdentity& identity, std::uint64_t& size) {
  const char* path = system_name(name);
  if (path == nullptr) return InputOpen::kCannotOpen;
  struct stat st;
  // What stands at the name is looked at first: a device is not even
  // opened, since opening some (a tape, a modem line) already acts.
  if (rules.regular_only && ::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    return InputOpen::kNotRegular;
  }
  // O_NONBLOCK keeps a FIFO with no writer, put there since the look, from
  // hanging the open; the open file's kind is checked again below.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | (rules.regular_only ? O_NONBLOCK : 0));
  if (fd < 0) return InputOpen::kCannotOpen;
  const auto refuse = [fd](InputOpen why) {
    ::close(fd);
    return why;
  };
  if (::fstat(fd, &st) != 0) return refuse(InputOpen::kCannotOpen);
  if (rules.regular_only && !S_ISREG(st.st_mode)) return refuse(InputOpen::kNotRegular);
  if (S_ISDIR(st.st_mode)) return refuse(InputOpen::kCannotOpen);
  if (rules.regular_only && ::fcntl(fd, F_SETFL, 0) != 0) return refuse(InputOpen::kCannotOpen);
  identity = identity_from(st);
  size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  file = fd;
  return InputOpen::kOpened;
}

std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(descriptor(file), into, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

OutputOpen open_for_writing(const std::string& name, const OutputRules& rules, SystemFile& file) {
  const char* path = system_name(name);
  if (path == nullptr) return OutputOpen::kCannotOpen;
  // A file that did not exist cannot be an input, a link or a device, and
  // needs no truncation: the usual case, with a split encoding's many
  // sections, costs one system call.
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file = fd;
    return OutputOpen::kOpened;
  }
  if (errno != EEXIST) return OutputOpen::kCannotOpen;

  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_NONBLOCK keeps a FIFO with no reader from hanging the open.
  if (rules.regular_only) flags |= O_NOFOLLOW | O_NONBLOCK;
  fd = ::open(path, flags, 0666);
  if (fd < 0) {
    return rules.regular_only && (errno == ELOOP || errno == ENXIO) ? OutputOpen::kNotRegular
                                                                    : OutputOpen::kCannotOpen;
  }
  const auto refuse = [fd](OutputOpen why) {
    ::close(fd);
    return why;
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return refuse(OutputOpen::kCannotOpen);
  // A second name of the file may stand anywhere: writing would change a
  // file outside the directory the name says.
  if (rules.regular_only && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) {
    return refuse(OutputOpen::kNotRegular);
  }
  if (rules.is_input && rules.is_input(identity_from(st))) return refuse(OutputOpen::kIsAnInput);
  // Truncated only now, after the checks: a refused file keeps its bytes.
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) return refuse(OutputOpen::kCannotOpen);
  if (rules.regular_only) ::fcntl(fd, F_SETFL, 0);  // Blocking writes again.
  file = fd;
  return OutputOpen::kOpened;
}

NameRules system_name_rules() { return {"/", '/', false}; }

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
    visit({name.substr(start.size()), name, is_folder});
  }
  ::closedir(entries);
}

bool write_to(SystemFile file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(descriptor(file), bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool close_file(SystemFile file) { return ::close(descriptor(file)) == 0; }
