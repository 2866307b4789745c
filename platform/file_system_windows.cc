// The system's files on Windows: file handles through the wide (UTF-16)
// functions, names held as UTF-8 everywhere else, and a file's identity as
// its volume serial number and file index.
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>

#include "platform/utf16.h"

namespace {

// The one place where a name becomes the system's: UTF-8 to UTF-16. A name
// that holds a NUL byte, or bytes that are no UTF-8, names no file: the
// system would open another than the one the messages name.
bool system_name(const std::string& name, std::wstring& out) {
  return name.find('\0') == std::string::npos && utf8_to_utf16(name, out);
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
bool names_a_device(const std::wstring& name) {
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

}  // namespace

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

bool identity_of(SystemFile file, FileIdentity& out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle_of(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle_of(file), &info)) {
    return false;
  }
  out = identity_from(info);
  return true;
}

InputOpen open_for_reading(const std::string& name, const InputRules& rules, SystemFile& file,
                           FileIdentity& identity, std::uint64_t& size) {
  std::wstring path;
  if (!system_name(name, path)) return InputOpen::kCannotOpen;
  if (rules.regular_only) {
    // A device is not even opened ("NUL.1" is the device NUL), nor a folder.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (names_a_device(path) ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
      return InputOpen::kNotRegular;
    }
  }
  // A directory does not open without FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return InputOpen::kCannotOpen;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER file_size;
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
      GetFileSizeEx(h, &file_size)) {
    identity = identity_from(info);
    size = static_cast<std::uint64_t>(file_size.QuadPart);
  } else if (rules.regular_only) {
    CloseHandle(h);
    return InputOpen::kNotRegular;
  } else {
    identity = FileIdentity{};  // a pipe or a device: no file to protect
    size = 0;
  }
  file = file_of(h);
  return InputOpen::kOpened;
}

std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size) {
  DWORD got = 0;
  const auto ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (ReadFile(handle_of(file), into, ask, &got, nullptr)) return static_cast<std::ptrdiff_t>(got);
  // The writer of a pipe has closed it: the end of the input.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

OutputOpen open_for_writing(const std::string& name, const OutputRules& rules, SystemFile& file) {
  std::wstring path;
  if (!system_name(name, path)) return OutputOpen::kCannotOpen;
  if (rules.regular_only && names_a_device(path)) return OutputOpen::kNotRegular;
  // A file that did not exist cannot be an input or a reparse point, and
  // needs no truncation: the usual case, with a split encoding's many
  // sections, costs one call.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    file = file_of(h);
    return OutputOpen::kOpened;
  }
  if (GetLastError() != ERROR_FILE_EXISTS) return OutputOpen::kCannotOpen;

  // A name from the data opens a link or junction itself, never its target.
  const DWORD flags = rules.regular_only ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
  h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags,
                  nullptr);
  if (h == INVALID_HANDLE_VALUE) return OutputOpen::kCannotOpen;
  const auto refuse = [h](OutputOpen why) {
    CloseHandle(h);
    return why;
  };
  BY_HANDLE_FILE_INFORMATION info;
  const bool is_file = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info);
  // A second name of the file (a hard link) may stand anywhere: writing
  // would change a file outside the directory the name says.
  if (rules.regular_only &&
      (!is_file || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
       info.nNumberOfLinks > 1)) {
    return refuse(OutputOpen::kNotRegular);
  }
  if (is_file && rules.is_input && rules.is_input(identity_from(info))) {
    return refuse(OutputOpen::kIsAnInput);
  }
  // Truncated only now, after the checks: a refused file keeps its bytes.
  if (is_file && !SetEndOfFile(h)) return refuse(OutputOpen::kCannotOpen);
  file = file_of(h);
  return OutputOpen::kOpened;
}

NameRules system_name_rules() { return {"\\/:", '\\', true}; }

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
    visit({rest, whole, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(found, &entry));
  FindClose(found);
}

bool write_to(SystemFile file, const void* data, std::size_t size) {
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
