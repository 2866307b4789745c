/*
 * Moves file data through fixed-size buffers. BinaryReader refills one buffer and hands out
 * pointers into it. BinaryWriter collects bytes in buffer_ and, when more arrive than fit, swaps
 * it with spare_ for a background thread to write. pending_ passes spare_ between the threads:
 * nonzero lends it to the writer thread, zero gives it back. close writes the remainder on the
 * caller's thread, so a small file needs no second thread.
 */
#include "platform/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

BinaryReader::BinaryReader() : buffer_(new unsigned char[kFileBufferSize]) {}
BinaryReader::~BinaryReader() = default;

bool BinaryReader::open(const std::string& name) {
  pos_ = end_ = 0;
  at_end_ = false;
  return file_.open(name);
}

// `data` points into the buffer and holds only until the following call, which may move or
// overwrite those bytes. `count` plus `history` must fit in kFileBufferSize: otherwise the buffer
// can stay full, and the read of zero bytes then counts as the end.
std::size_t BinaryReader::next(std::size_t count, std::size_t history,
                               const unsigned char*& data) {
  while (end_ - pos_ < count && !at_end_) {
    if (end_ == kFileBufferSize) {
      // Move the unread bytes, and the history before them, to the front.
      const std::size_t keep_from = pos_ - std::min(pos_, history);
      std::memmove(buffer_.get(), buffer_.get() + keep_from, end_ - keep_from);
      // With pos_ at 1000 and a history of 200, keep_from is 800 and pos_ becomes 200, so the 200
      // bytes before it stay readable.
      pos_ -= keep_from;
      end_ -= keep_from;
    }
    const std::size_t got = file_.read(buffer_.get() + end_, kFileBufferSize - end_);
    if (got == 0) at_end_ = true;
    end_ += got;
  }
  const std::size_t got = std::min(count, end_ - pos_);
  data = buffer_.get() + pos_;
  pos_ += got;
  return got;
}

BinaryWriter::BinaryWriter()
    : buffer_(new unsigned char[kFileBufferSize]) {}

BinaryWriter::~BinaryWriter() {
  // Once this returns nothing is pending, so the woken loop sees stopping_ and ends, which lets
  // join return.
  close();
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
  }
}

OutputOpen BinaryWriter::open(const std::string& name, const OutputRules& rules) {
  // The result is dropped and the failure flag cleared next: a caller that needs the previous
  // file's outcome must call close itself first.
  close();
  failed_.store(false, std::memory_order_relaxed);
  end_ = 0;
  // A file that did not exist cannot be an input, a link or a device, and
  // needs no truncation: the usual case, with a split encoding's many
  // sections, costs one system call.
  fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ >= 0) return OutputOpen::kOpened;
  if (errno != EEXIST) return OutputOpen::kCannotOpen;

  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  // O_NONBLOCK keeps a FIFO with no reader from hanging the open.
  if (rules.regular_only) flags |= O_NOFOLLOW | O_NONBLOCK;
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) {
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK makes a FIFO without a
    // reader fail with ENXIO.
    return rules.regular_only && (errno == ELOOP || errno == ENXIO)
               ? OutputOpen::kNotRegular
               : OutputOpen::kCannotOpen;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return OutputOpen::kCannotOpen;
  }
  if (rules.regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return OutputOpen::kNotRegular;
  }
  const FileIdentity id{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
  // Device and inode numbers also match an input reached by another path or a hard link, which
  // comparing names would miss.
  if (std::find(rules.inputs.begin(), rules.inputs.end(), id) != rules.inputs.end()) {
    ::close(fd);
    return OutputOpen::kIsAnInput;
  }
  // Truncated only now, after the checks: a refused file keeps its bytes.
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return OutputOpen::kCannotOpen;
  }
  if (rules.regular_only) ::fcntl(fd, F_SETFL, 0);  // Blocking writes again.
  fd_ = fd;
  return OutputOpen::kOpened;
}

void BinaryWriter::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // A full buffer waits here until more bytes come, so end_ may rest at kFileBufferSize.
    if (end_ == kFileBufferSize) hand_over();
    const std::size_t part = std::min(size, kFileBufferSize - end_);
    std::memcpy(buffer_.get() + end_, bytes, part);
    end_ += part;
    bytes += part;
    size -= part;
  }
}

void BinaryWriter::write_all(const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size && !failed() && fd_ >= 0) {
    // A short write is continued: if 100 of 300 bytes went out, the next call offers the other
    // 200.
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_.store(true, std::memory_order_relaxed);
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
}

void BinaryWriter::writer_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ > 0 || stopping_; });
    if (pending_ == 0) return;
    const std::size_t size = pending_;
    // Written without the lock; the nonzero pending_ keeps the caller away from spare_ meanwhile.
    lock.unlock();
    write_all(spare_.get(), size);
    lock.lock();
    // Cleared only after the write, since wait_for_writer takes zero to mean that spare_ is free.
    pending_ = 0;
    changed_.notify_all();
  }
}

void BinaryWriter::wait_for_writer() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return pending_ == 0; });
}

void BinaryWriter::hand_over() {
  if (!writer_.joinable() && !writer_refused_) {
    spare_.reset(new unsigned char[kFileBufferSize]);
    try {
      writer_ = std::thread(&BinaryWriter::writer_loop, this);
    } catch (const std::system_error&) {
      writer_refused_ = true;  // No thread to be had: write in place.
    }
  }
  if (writer_refused_) {
    write_all(buffer_.get(), end_);
    end_ = 0;
    return;
  }
  // The swap must not take spare_ while the thread still reads it, so at most one buffer is under
  // way.
  wait_for_writer();
  if (end_ == 0) return;
  buffer_.swap(spare_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = end_;
  }
  changed_.notify_all();
  end_ = 0;
}

bool BinaryWriter::close() {
  if (fd_ < 0) return !failed();
  // The earlier buffer must be out before the remainder, or the file's bytes would change order.
  wait_for_writer();
  write_all(buffer_.get(), end_);
  end_ = 0;
  // Some file systems report a failed write only at close, so this result counts too.
  if (::close(fd_) != 0) failed_.store(true, std::memory_order_relaxed);
  fd_ = -1;
  return !failed();
}
