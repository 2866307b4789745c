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
  // Why the open or the read failed, in the system's words; "" when the
  // system gave none (a file cut short while read).
  std::string failure_reason() const { return file_.failure_reason(); }

 private:
  InputFile file_;
  FileBuffer<unsigned char> buffer_;
  // Where the buffered bytes start in buffer_: below kFileBufferPlacing,
  // with room for kFileBufferSize bytes and the slack behind it. pos_ and
  // end_ count from here.
  unsigned char* bytes_;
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
// failed. The file is an OutputFile: written beside its target, it takes
// the target's place only at close().
class BinaryWriter {
 public:
  BinaryWriter();
  // Discards a file still open: only close() puts a file in place.
  ~BinaryWriter();
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  // Starts the output `name` (OutputFile::open), unless the rules refuse
  // it; a refused file is left untouched. A file still open from before is
  // discarded.
  OutputOpen open(const std::string& name, const OutputRules& rules);

  // Room for `size` bytes at the end of the buffer (flushing first when
  // needed). REQUIRES: size <= kMaxRequest. commit() then takes `used` of them.
  unsigned char* reserve(std::size_t size) {
    if (kFileBufferSize - end_ < size) hand_over();
    return buffer_.get() + end_;
  }
  void commit(std::size_t used) { end_ += used; }
  void write(const void* data, std::size_t size);

  // Flushes, closes, and puts the file in its target's place; false if
  // anything written to this file failed, or the replacing did, and then
  // the target is untouched and nothing of the new file is left.
  bool close();
  // As close(), for an output that cannot be vouched for: a file standing
  // at the name stays, and the output is put beside it, under the name
  // `beside` gets (OutputFile::finish_beside).
  bool close_beside(std::string& beside);
  // Abandons the file: nothing more is written, the target is untouched and
  // nothing of the new file is left. After a failed read, say, so that a
  // file cut short never stands in place of a whole one.
  void discard();
  bool failed() const { return failed_.load(std::memory_order_relaxed); }
  // Whether the last close() failed only at putting the file in place: it
  // was written whole (OutputFile::not_put_in_place).
  bool not_put_in_place() const { return replace_failed_ && output_.not_put_in_place(); }
  bool is_open() const { return output_.is_open(); }
  // Which file is open (the one that takes the target's place); false when
  // none is, or the system cannot tell.
  bool identity(FileIdentity& out) const;
  // Why the last open(), write or close() failed, in the system's words
  // ("No space left on device"); "" when the system gave none.
  std::string failure_reason() const;

 private:
  // Gives the full buffer to the background thread and takes the other.
  void hand_over();
  // close(), or with `beside` close_beside().
  bool close_into(std::string* beside);
  // Waits until the background thread has written what it was given.
  void wait_for_writer();
  void write_all(const unsigned char* data, std::size_t size);
  void writer_loop();

  OutputFile output_;
  FileBuffer<unsigned char> buffer_;
  FileBuffer<unsigned char> spare_;
  std::size_t end_ = 0;
  std::atomic<bool> failed_{false};
  std::atomic<SystemError> write_error_{0};  // set by whichever thread's write failed
  bool replace_failed_ = false;

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t pending_ = 0;  // bytes of spare_ the thread is to write
  bool stopping_ = false;
  bool writer_refused_ = false;
};

#endif  // IO_BINARY_FILE_H_
