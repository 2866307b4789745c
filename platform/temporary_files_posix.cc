// Temporary files on POSIX: their names in a fixed table that a signal
// handler can read, and SIGHUP, SIGINT and SIGTERM caught to remove them.
#include "platform/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

namespace {

constexpr int kSlots = 16;
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Each slot holds a name of its own or null. A name is complete before it
// is published and unpublished before it is freed; the handler runs on the
// thread that does both (the only one that takes the signals), so it never
// sees a name half made or freed.
std::atomic<char*> slots[kSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

// Set while an EndingSignalsWait lives, and the signal that came meanwhile.
volatile std::sig_atomic_t waiting = 0;
volatile std::sig_atomic_t came = 0;

void remove_and_end_now(int signal_number) {
  remove_temporary_files();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // in the handler, held until it returns; then it ends the program
}

extern "C" void remove_and_end(int signal_number) {
  if (waiting) {
    came = signal_number;
    return;
  }
  remove_and_end_now(signal_number);
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void remove_temporary_files_when_ended() {
  struct sigaction handler = {};
  handler.sa_handler = remove_and_end;
  handler.sa_mask = ending_signals();
  // A signal that waits lets the call it met go on.
  handler.sa_flags = SA_RESTART;
  for (const int s : kEndingSignals) {
    struct sigaction before;
    if (sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(s, &handler, nullptr);
  }
}

void remove_temporary_files() {
  for (std::atomic<char*>& slot : slots) {
    if (const char* name = slot.load()) ::unlink(name);
  }
}

TemporaryFile::TemporaryFile(const std::string& name) {
  if (name.find('\0') != std::string::npos) return;
  char* copy = new char[name.size() + 1];
  std::memcpy(copy, name.c_str(), name.size() + 1);
  for (int i = 0; i < kSlots; ++i) {
    char* empty = nullptr;
    if (slots[i].compare_exchange_strong(empty, copy)) {
      slot_ = i;
      return;
    }
  }
  delete[] copy;
}

TemporaryFile::~TemporaryFile() {
  if (slot_ >= 0) delete[] slots[slot_].exchange(nullptr);
}

EndingSignalsWait::EndingSignalsWait() { waiting = 1; }

EndingSignalsWait::~EndingSignalsWait() {
  waiting = 0;
  // One that came after this takes effect in the handler.
  if (const int signal_number = came) {
    came = 0;
    remove_and_end_now(signal_number);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  static_assert(sizeof(sigset_t) <= sizeof saved_ && alignof(sigset_t) <= 8);
  const sigset_t held = ending_signals();
  pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(saved_));
}

EndingSignalsHeld::~EndingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}
