#ifndef IO_BINARY_FILE_H_
#define IO_BINARY_FILE_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "io/input_file.h"
#include "io/output_file.h"
#include "platform/file_system.h"

// Binary files: bytes pass unchanged both ways, read and written through
// large buffers so that no line costs a system call.

// Reads a file front to back. REQUIRES: open() succeeded before next().
class BinaryReader {
 public:
  // How far past the bytes it returns a reader may read: bulk conversions
  // load whole blocks.
  static constexpr std::size_t kReadSlack = 64;

  BinaryReader();
  ~BinaryReader();
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  // Opens `name` for reading; false when it cannot be opened or is a
  // directory.
  bool open(const std::string& name);
  FileIdentity identity() const { return file_.identity(); }

  // Points `data` at the next min(count, bytes left) bytes and consumes them;
  // fewer than `count` only at the end of the file or on a read error, 0 when
  // nothing is left. The `history` bytes before `data` that were returned
  // earlier stay readable there, and kReadSlack bytes past the returned ones
  // may be read (what they hold is no data). REQUIRES: count + history <=
  // kMaxRequest.
  std::size_t next(std::size_t count, std::size_t history, const unsigned char*& data);

  // True once a read failed for another reason than the end of the file.
  bool read_failed() const { return file_.read_failed(); }

 private:
  InputFile file_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
};

// Writes a file through two large buffers: while a background thread hands
// one full buffer to the system, the caller fills the other, so the kernel's
// copy overlaps the caller's work. The thread starts only once a file
// outgrows one buffer, and serves every later file of the same writer. A
// failed write is remembered and every later write is dropped, so callers
// test failed() once per line; it may show a buffer after the write that
// failed.
class BinaryWriter {
 public:
  BinaryWriter();
  ~BinaryWriter();
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  // Opens `name` for writing and truncates it, unless the rules refuse it;
  // a refused file is left untouched.
  OutputOpen open(const std::string& name, const OutputRules& rules);

  // Room for `size` bytes at the end of the buffer (flushing first when
  // needed). REQUIRES: size <= kMaxRequest. commit() then takes `used` of them.
  unsigned char* reserve(std::size_t size) {
    if (kFileBufferSize - end_ < size) hand_over();
    return buffer_.get() + end_;
  }
  void commit(std::size_t used) { end_ += used; }
  void write(const void* data, std::size_t size);

  // Flushes and closes; false if anything written to this file failed.
  bool close();
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  bool is_open() const { return file_ != kNoFile; }
  // Which file is open; false when none is, or the system cannot tell.
  bool identity(FileIdentity& out) const;

 private:
  // Gives the full buffer to the background thread and takes the other.
  void hand_over();
  // Waits until the background thread has written what it was given.
  void wait_for_writer();
  void write_all(const unsigned char* data, std::size_t size);
  void writer_loop();

  SystemFile file_ = kNoFile;
  std::unique_ptr<unsigned char[]> buffer_;
  std::unique_ptr<unsigned char[]> spare_;
  std::size_t end_ = 0;
  std::atomic<bool> failed_{false};

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t pending_ = 0;  // bytes of spare_ the thread is to write
  bool stopping_ = false;
  bool writer_refused_ = false;
};

#endif  // IO_BINARY_FILE_H_
