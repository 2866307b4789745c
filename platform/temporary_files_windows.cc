// Temporary files on Windows: their names in a table under a lock, and a
// console control handler, which the system runs on a thread of its own,
// to remove them and end the program.
#include "platform/temporary_files.h"

#include <windows.h>

#include <array>
#include <mutex>

#include "platform/utf16.h"

namespace {

constexpr int kSlots = 16;
// What a program ended by Ctrl-C returns, as the system's own handling does.
constexpr UINT kEndedByControlC = 0xC000013A;

struct Table {
  std::recursive_mutex lock;               // held by EndingSignalsWait, and again to register
  std::array<std::wstring, kSlots> names;  // empty: a free slot
};

Table& table() {
  static Table instance;
  return instance;
}

BOOL WINAPI remove_and_end(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // The lock is kept to the end: the program's own thread cannot put a new
  // file in place meanwhile.
  table().lock.lock();
  for (const std::wstring& name : table().names) {
    // A file still open is removed once the program ends and closes it.
    if (!name.empty()) DeleteFileW(name.c_str());
  }
  ExitProcess(kEndedByControlC);
}

}  // namespace

void remove_temporary_files_when_ended() { SetConsoleCtrlHandler(remove_and_end, TRUE); }

void remove_temporary_files() {
  std::lock_guard<std::recursive_mutex> held(table().lock);
  for (const std::wstring& name : table().names) {
    if (!name.empty()) DeleteFileW(name.c_str());
  }
}

TemporaryFile::TemporaryFile(const std::string& name) {
  std::wstring wide;
  if (name.find('\0') != std::string::npos || !utf8_to_utf16(name, wide) || wide.empty()) return;
  std::lock_guard<std::recursive_mutex> held(table().lock);
  for (int i = 0; i < kSlots; ++i) {
    if (table().names[static_cast<std::size_t>(i)].empty()) {
      table().names[static_cast<std::size_t>(i)] = std::move(wide);
      slot_ = i;
      return;
    }
  }
}

TemporaryFile::~TemporaryFile() {
  if (slot_ < 0) return;
  std::lock_guard<std::recursive_mutex> held(table().lock);
  table().names[static_cast<std::size_t>(slot_)].clear();
}

// The console's handler waits for the table.
EndingSignalsWait::EndingSignalsWait() { table().lock.lock(); }
EndingSignalsWait::~EndingSignalsWait() { table().lock.unlock(); }

// The console's handler runs on a thread of its own, whatever the others
// hold back.
EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() = default;
