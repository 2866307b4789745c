// The system's files on Windows: file handles through the wide (UTF-16)
// functions, names held as UTF-8 everywhere else, and a file's identity as
// its volume serial number and file index.
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

#include "platform/file_faults.h"
#include "platform/utf16.h"

namespace {

// The one place where a name becomes the system's: UTF-8 to UTF-16. A name
// that holds a NUL byte, or bytes that are no UTF-8, names no file: the
// system would open another than the one the messages name.
// A refused name fails as the system fails a name it cannot take.
bool system_name(const std::string& name, std::wstring& out) {
  if (name.find('\0') == std::string::npos && utf8_to_utf16(name, out)) return true;
  SetLastError(ERROR_INVALID_NAME);
  return false;
}

HANDLE handle_of(SystemFile file) { return reinterpret_cast<HANDLE>(file); }
SystemFile file_of(HANDLE handle) { return reinterpret_cast<SystemFile>(handle); }

FileIdentity identity_from(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The last component of a name, after its last "/", "\" or ":".
std::wstring last_component(const std::wstring& name) {
  const std::size_t cut = name.find_last_of(L"/\\:");
  return cut == std::wstring::npos ? name : name.substr(cut + 1);
}

// Whether Windows takes `name` for a device rather than a file: CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM0-COM9, LPT0-LPT9 and COM and LPT with a
// superscript 1, 2 or 3, in any case, with or without an extension, and
// with dots or spaces at its end: "nul.txt", "Con", "aux.c." and
// "com1 .log" all write to a device.
bool is_device_name(const std::wstring& name) {
  std::wstring base = last_component(name);
  base = base.substr(0, base.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) c = static_cast<wchar_t>(std::towlower(c));
  static constexpr std::array<const wchar_t*, 6> kDevices = {L"con", L"prn",    L"aux",
                                                             L"nul", L"conin$", L"conout$"};
  if (std::find(kDevices.begin(), kDevices.end(), base) != kDevices.end()) return true;
  if (base.size() != 4 || (base.compare(0, 3, L"com") != 0 && base.compare(0, 3, L"lpt") != 0)) {
    return false;
  }
  const wchar_t n = base[3];
  return (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
}

// Whether the system's last failure says that nothing stands at a name.
bool nothing_there(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Opens `path` for no access at all, only to learn about it: a folder too,
// and with `follow_links` false a link or junction itself.
HANDLE open_to_look(const std::wstring& path, bool follow_links) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                     nullptr);
}

}  // namespace

SystemError last_system_error() { return GetLastError(); }

std::string system_reason(SystemError error) {
  if (error == 0) return "";
  // The system's words in English where it has them, so that the reason
  // reads as the messages around it do; else in the user's language.
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = 0;
  for (const DWORD language : {DWORD{MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)}, DWORD{0}}) {
    length = FormatMessageW(flags, nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0,
                            nullptr);
    if (length > 0) break;
  }
  if (length == 0 || text == nullptr) return "Windows error " + std::to_string(error);
  std::wstring words(text, length);
  LocalFree(text);
  // The system's text ends in a line break, and a long one may hold more:
  // one line is asked for.
  for (wchar_t& c : words) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!words.empty() && words.back() == L' ') words.pop_back();
  return utf16_to_utf8(words);
}

bool identity_of(const std::string& name, FileIdentity& out) {
  std::wstring path;
  if (!system_name(name, path)) return false;
  // No access asked for: only the identity is read, whatever shares the file.
  const HANDLE h =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (known) out = identity_from(info);
  return known;
}

bool describe(SystemFile file, FileFacts& out) {
  const HANDLE h = handle_of(file);
  out = FileFacts{};
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      out.kind = FileKind::kPipe;
      return true;
    case FILE_TYPE_CHAR:
      out.kind = FileKind::kDevice;
      return true;
    default:
      return true;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  // A link or junction opened as it stands is a reparse point.
  out.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FileKind::kLink
             : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? FileKind::kDirectory
                                                                         : FileKind::kRegular;
  out.links = info.nNumberOfLinks;
  out.identity = identity_from(info);
  out.identity_known = true;
  return true;
}

NameLook look_at(const std::string& name, bool follow_links, FileFacts& facts) {
  std::wstring path;
  if (!system_name(name, path)) return NameLook::kFailed;
  const HANDLE h = open_to_look(path, follow_links);
  if (h == INVALID_HANDLE_VALUE) {
    return nothing_there(GetLastError()) ? NameLook::kNothing : NameLook::kFailed;
  }
  const bool told = describe(file_of(h), facts);
  const DWORD error = GetLastError();
  CloseHandle(h);
  if (!told) {
    SetLastError(error);
    return NameLook::kFailed;
  }
  return NameLook::kFound;
}

bool final_name(const std::string& name, std::string& out) {
  std::wstring path;
  if (!system_name(name, path)) return false;
  const HANDLE h = open_to_look(path, true);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::wstring final_path(MAX_PATH, L'\0');
  DWORD length =
      GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size()) {
    final_path.resize(length);
    length =
        GetFinalPathNameByHandleW(h, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  }
  CloseHandle(h);
  if (length == 0 || length >= final_path.size()) return false;
  final_path.resize(length);
  out = utf16_to_utf8(final_path);
  return true;
}

bool writable(const std::string& name, const FileFacts&) {
  std::wstring path;
  if (!system_name(name, path)) return false;
  // The attribute says it, whatever the user's rights: an administrator (or
  // root under Wine) could open it to write.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Opened to write and closed at once, as no other test tells a read-only
  // file, the rights of the user and a file another program holds alike.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

SystemFile open_for_reading(const std::string& name, bool, FileFacts& facts, std::uint64_t& size) {
  // A Windows open never waits for a pipe's writer: there is nothing to ask
  // for.
  std::wstring path;
  if (!system_name(name, path)) return kNoFile;
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kNoFile;
  // A pipe or a device has no identity, and no file to protect.
  LARGE_INTEGER file_size;
  if (!describe(file_of(h), facts)) facts = FileFacts{};
  size = facts.kind == FileKind::kRegular && GetFileSizeEx(h, &file_size)
             ? static_cast<std::uint64_t>(file_size.QuadPart)
             : 0;
  return file_of(h);
}

bool kind_at(const std::string& name, FileKind& kind) {
  std::wstring path;
  if (!system_name(name, path)) return false;
  if (is_device_name(path)) {
    kind = FileKind::kDevice;
    return true;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory : FileKind::kRegular;
  return true;
}

std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size) {
  DWORD got = 0;
  const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(handle_of(file), into, ask, &got, nullptr)) return static_cast<std::ptrdiff_t>(got);
  // The writer of a pipe has closed it: the end of the input.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

WriteOpen create_new_file(const std::string& name, SystemFile& file, std::optional<std::uint32_t>) {
  std::wstring path;
  if (!system_name(name, path)) return WriteOpen::kFailed;
  // Shared for deleting: a run ended by Ctrl-C removes the file while it is
  // open.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_EXISTS ? WriteOpen::kNameTaken : WriteOpen::kFailed;
  }
  file = file_of(h);
  return WriteOpen::kOpened;
}

WriteOpen open_existing_file(const std::string& name, bool as_it_stands, SystemFile& file) {
  std::wstring path;
  if (!system_name(name, path)) return WriteOpen::kFailed;
  // As it stands, a link or junction is opened itself, never its target.
  const DWORD flags = as_it_stands ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return WriteOpen::kFailed;
  file = file_of(h);
  return WriteOpen::kOpened;
}

bool truncate_file(SystemFile file) { return SetEndOfFile(handle_of(file)) != 0; }

bool replace_file(const std::string& from, const std::string& to) {
  std::wstring from_path, to_path;
  if (!system_name(from, from_path) || !system_name(to, to_path)) return false;
  if (!replace_allowed()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return MoveFileExW(from_path.c_str(), to_path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

Placed place_file(const std::string& from, const std::string& to) {
  std::wstring from_path, to_path;
  if (!system_name(from, from_path) || !system_name(to, to_path)) return Placed::kFailed;
  if (!replace_allowed()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return Placed::kFailed;
  }
  if (MoveFileExW(from_path.c_str(), to_path.c_str(), 0)) return Placed::kPlaced;
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Placed::kNameTaken
                                                                     : Placed::kFailed;
}

bool remove_file(const std::string& name) {
  std::wstring path;
  return system_name(name, path) && DeleteFileW(path.c_str()) != 0;
}

bool names_a_device(const std::string& name) {
  std::wstring path;
  return system_name(name, path) && is_device_name(path);
}

bool names_a_file_spelled_otherwise(const std::string& name) {
  std::wstring path;
  // A device is no file: the output rules refuse it as a device.
  if (!system_name(name, path) || is_device_name(path)) return false;
  // A wildcard would find other files; no file is named with one, and the
  // system refuses to make it.
  if (path.find_first_of(L"*?<>\"") != std::wstring::npos) return false;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(path.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  // The listing gives the file's own (long) name, whatever name found it.
  const std::wstring own = last_component(path);
  return CompareStringOrdinal(own.data(), static_cast<int>(own.size()), found.cFileName, -1,
                              TRUE) != CSTR_EQUAL;
}

NameRules system_name_rules() { return {"\\/:", '\\', true, true}; }

void for_each_name_after(const std::string& prefix,
                         const std::function<void(const NameAfter& entry)>& visit) {
  std::wstring wide;
  if (!system_name(prefix, wide)) return;
  // "..\mail\big." looks in "..\mail\*", "C:big." in "C:*".
  const std::size_t cut = wide.find_last_of(L"/\\:");
  const std::size_t start_at = cut == std::wstring::npos ? 0 : cut + 1;
  const std::wstring start = wide.substr(start_at);
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileW((wide.substr(0, start_at) + L"*").c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L".." || name.size() < start.size() ||
        CompareStringOrdinal(name.data(), static_cast<int>(start.size()), start.data(),
                             static_cast<int>(start.size()), TRUE) != CSTR_EQUAL) {
      continue;
    }
    const std::string rest = utf16_to_utf8(name.substr(start.size()));
    const std::string whole = utf16_to_utf8(name);
    // The listing gives no file's index on Windows.
    const DWORD attributes = entry.dwFileAttributes;
    visit({rest, whole, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
           (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0,
           0});
  } while (FindNextFileW(found, &entry));
  FindClose(found);
}

bool write_to(SystemFile file, const void* data, std::size_t size) {
  if (!write_allowed(size)) {
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    DWORD done = 0;
    const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!WriteFile(handle_of(file), bytes, ask, &done, nullptr) || done == 0) return false;
    bytes += done;
    size -= done;
  }
  return true;
}

bool close_file(SystemFile file) { return CloseHandle(handle_of(file)) != 0; }
