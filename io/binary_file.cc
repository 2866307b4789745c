/*
 * Reads and writes files through large buffers, the writing shared with a background thread. The
 * reader hands out pointers into its buffer and refills it when a request outruns the unread
 * bytes. The writer fills one buffer, swaps it with the spare when full and signals the thread
 * through pending_, which the mutex guards. Closing waits for the thread before it writes the last
 * partial buffer, so bytes reach the file in order.
 */
#include "io/binary_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/temporary_files.h"

BinaryReader::BinaryReader()
    : buffer_(make_file_buffer<unsigned char>(kFileBufferPlacing + kFileBufferSize + kReadSlack)),
      bytes_(buffer_.get()) {}
BinaryReader::~BinaryReader() = default;

bool BinaryReader::open(const std::string& name) {
  bytes_ = buffer_.get();
  pos_ = end_ = 0;
  at_end_ = false;
  return file_.open(name);
}

std::size_t BinaryReader::next(std::size_t count, std::size_t history, const unsigned char*& data) {
  while (end_ - pos_ < count && !at_end_) {
    if (end_ == kFileBufferSize) {
      // Move the unread bytes, and the history before them, to the front,
      // placed for the next read.
      const std::size_t keep_from = pos_ - std::min(pos_, history);
      const std::size_t kept = end_ - keep_from;
      bytes_ = place_kept(buffer_.get(), bytes_ + keep_from, kept, file_.read_so_far());
      // With pos_ 1000 and history 300, keep_from was 700, so pos_ becomes 300 and the history
      // still lies just before it. Were keep_from 0, no room would be gained and the read below
      // would ask for zero bytes, which is why count + history is bounded.
      pos_ -= keep_from;
      end_ = kept;
    }
    const std::size_t got = file_.read(bytes_ + end_, kFileBufferSize - end_);
    // Zero stands for a failed read too; read_failed() tells the two apart.
    if (got == 0) at_end_ = true;
    end_ += got;
  }
  const std::size_t got = std::min(count, end_ - pos_);
  data = bytes_ + pos_;
  pos_ += got;
  return got;
}

BinaryWriter::BinaryWriter() : buffer_(make_file_buffer<unsigned char>(kFileBufferSize)) {}

BinaryWriter::~BinaryWriter() {
  discard();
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
  // Comes before the resets: a write still running for the old file could otherwise set failed_
  // for the new one.
  discard();
  failed_.store(false, std::memory_order_relaxed);
  write_error_.store(0, std::memory_order_relaxed);
  replace_failed_ = false;
  end_ = 0;
  return output_.open(name, rules);
}

bool BinaryWriter::identity(FileIdentity& out) const {
  FileFacts facts;
  if (!is_open() || !describe(output_.file(), facts) || !facts.identity_known) return false;
  out = facts.identity;
  return true;
}

void BinaryWriter::write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // Tested only while bytes remain, so an exactly full buffer waits for the next write or for
    // close().
    if (end_ == kFileBufferSize) hand_over();
    const std::size_t part = std::min(size, kFileBufferSize - end_);
    std::memcpy(buffer_.get() + end_, bytes, part);
    end_ += part;
    bytes += part;
    size -= part;
  }
}

void BinaryWriter::write_all(const unsigned char* data, std::size_t size) {
  if (size == 0 || failed() || !output_.is_open()) return;
  if (!write_to(output_.file(), data, size)) {
    write_error_.store(last_system_error(), std::memory_order_relaxed);
    failed_.store(true, std::memory_order_relaxed);
  }
}

void BinaryWriter::writer_loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ > 0 || stopping_; });
    // Looks at pending_, not stopping_, so a buffer already handed over is written before the
    // thread ends.
    if (pending_ == 0) return;
    const std::size_t size = pending_;
    lock.unlock();
    write_all(spare_.get(), size);
    lock.lock();
    // Cleared only after the write, since zero lets the caller swap and refill spare_.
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
    spare_ = make_file_buffer<unsigned char>(kFileBufferSize);
    try {
      // The ending signals go to the caller's thread, which registers the
      // temporary files, never to this one.
      EndingSignalsHeld held;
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

bool BinaryWriter::close() { return close_into(nullptr); }

bool BinaryWriter::close_beside(std::string& beside) { return close_into(&beside); }

bool BinaryWriter::close_into(std::string* beside) {
  if (beside != nullptr) beside->clear();
  if (!output_.is_open()) return !failed();
  wait_for_writer();
  // The thread is idle by now, so this thread alone uses the file; after an earlier failure the
  // call writes nothing.
  write_all(buffer_.get(), end_);
  end_ = 0;
  if (failed()) {
    output_.discard();
  } else if (!(beside != nullptr ? output_.finish_beside(*beside) : output_.finish())) {
    replace_failed_ = true;
    failed_.store(true, std::memory_order_relaxed);
  }
  return !failed();
}

void BinaryWriter::discard() {
  if (!output_.is_open()) return;
  wait_for_writer();
  end_ = 0;
  output_.discard();
}

std::string BinaryWriter::failure_reason() const {
  // A failed replacing sets failed_ as well but leaves write_error_ at 0, so it is tested first.
  if (replace_failed_ || !failed()) return output_.failure_reason();
  return system_reason(write_error_.load(std::memory_order_relaxed));
}
