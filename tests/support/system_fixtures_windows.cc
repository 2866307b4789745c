#include "tests/support/system_fixtures.h"

#include <windows.h>

#include "platform/utf16.h"

// Symbolic links need a privilege that tests do not have (and Wine only
// pretends to make them); there are no FIFOs in the file system and no
// limit on the size of a process's files.
bool make_link(const std::string&, const std::string&) { return false; }
bool make_fifo(const std::string&) { return false; }
bool limit_file_size(std::uint64_t) { return false; }

bool make_hard_link(const std::string& target, const std::string& name) {
  std::wstring wide_target, wide_name;
  return utf8_to_utf16(target, wide_target) && utf8_to_utf16(name, wide_name) &&
         CreateHardLinkW(wide_name.c_str(), wide_target.c_str(), nullptr) != 0;
}

bool device_name(std::string& name) {
  name = "NUL";
  return true;
}

bool device_series(std::string& name) {
  name = "NUL";
  return true;
}

// No device fails every write.
bool full_disk_file(std::string&) { return false; }

// A file whose every byte is locked by a handle that stays open for the rest
// of the test program: it opens for reading, and its first read fails with a
// lock violation.
bool unreadable_file(std::string& name) {
  name = "locked.bin";
  const HANDLE h =
      CreateFileW(L"locked.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const char bytes[16] = "locked contents";
  if (!WriteFile(h, bytes, sizeof bytes, &written, nullptr) ||
      !LockFile(h, 0, 0, sizeof bytes, 0)) {
    CloseHandle(h);
    return false;
  }
  // Where the system does not hold a process's reads to its own locks (as
  // under Wine), there is no such file.
  const HANDLE reader = CreateFileW(L"locked.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  char first;
  DWORD got = 0;
  const bool refused =
      reader != INVALID_HANDLE_VALUE && !ReadFile(reader, &first, 1, &got, nullptr);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  if (!refused) {
    CloseHandle(h);
    return false;
  }
  return true;  // The handle stays open, and the file locked, for the test.
}

bool short_name_of(const std::string& name, std::string& alias) {
  std::wstring wide;
  if (!utf8_to_utf16(name, wide)) return false;
  wchar_t short_name[MAX_PATH];
  const DWORD length = GetShortPathNameW(wide.c_str(), short_name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring found(short_name, length);
  if (CompareStringOrdinal(found.data(), static_cast<int>(found.size()), wide.data(),
                           static_cast<int>(wide.size()), TRUE) == CSTR_EQUAL) {
    return false;
  }
  alias = utf16_to_utf8(found);
  return true;
}

namespace {

HANDLE held = INVALID_HANDLE_VALUE;

}  // namespace

bool hold_open(const std::string& name, bool sharing) {
  std::wstring wide;
  if (!utf8_to_utf16(name, wide)) return false;
  release_held();
  held = CreateFileW(wide.c_str(), GENERIC_READ, sharing ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return held != INVALID_HANDLE_VALUE;
}

void release_held() {
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  held = INVALID_HANDLE_VALUE;
}
