#ifndef PLATFORM_TEMPORARY_FILES_H_
#define PLATFORM_TEMPORARY_FILES_H_

#include <string>

// Files that the run writes under a temporary name, to be put in their
// place once whole: when the run is ended from outside (Ctrl-C, SIGTERM, a
// terminal closed: SIGHUP; on Windows Ctrl-C, Ctrl-Break and the console
// window closed), they are removed first, so that an ended run leaves no
// trace. A run killed outright (SIGKILL, a crash, a power loss) cannot
// remove them: it leaves at most such a file.

// Makes the ending signals remove the files registered below, then end the
// program as the signal would have. The program calls it once at its
// start; a signal that was ignored when the program started stays ignored.
void remove_temporary_files_when_ended();

// Removes every registered file now. Safe in a signal handler: the
// terminal's own handler calls it too.
void remove_temporary_files();

// `name` registered for removal for the life of the object. At most 16
// files are registered at once; a further one is not (the program writes
// one at a time).
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& name);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

 private:
  int slot_ = -1;
};

// An ending signal that comes during the life of the object waits for its
// end, and then ends the run: a file made meanwhile is registered first.
// Costs no system call (the signal handler, or on Windows the console's,
// sees the wait). REQUIRES: made by the thread that takes the signals.
class EndingSignalsWait {
 public:
  EndingSignalsWait();
  ~EndingSignalsWait();
  EndingSignalsWait(const EndingSignalsWait&) = delete;
  EndingSignalsWait& operator=(const EndingSignalsWait&) = delete;
};

// The ending signals held back from the calling thread for the life of the
// object; a thread started meanwhile never takes them. A signal then always
// reaches the thread that registers and removes the files, between two of
// its steps, never another thread in the middle of them.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  alignas(8) unsigned char saved_[128];  // the thread's signal mask before, as the system keeps it
};

#endif  // PLATFORM_TEMPORARY_FILES_H_
