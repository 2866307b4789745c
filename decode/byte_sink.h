#ifndef DECODE_BYTE_SINK_H_
#define DECODE_BYTE_SINK_H_

#include <cstddef>
#include <string>

// Where decoded bytes go: the output file, or a string in tests. The data
// of a line is written into room the sink lends, so that a run of lines
// costs one call.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Room for `size` bytes. REQUIRES: size <= kMaxRequest (io/input_file.h).
  // commit() then takes `used` of them.
  virtual unsigned char* reserve(std::size_t size) = 0;
  virtual void commit(std::size_t used) = 0;
  // True once a write failed; every later write is dropped.
  virtual bool failed() const = 0;

  void write(const void* data, std::size_t size);
};

// The bytes in memory.
class StringSink : public ByteSink {
 public:
  unsigned char* reserve(std::size_t size) override;
  void commit(std::size_t used) override { size_ += used; }
  bool failed() const override { return false; }

  // What was written.
  std::string bytes() const { return buffer_.substr(0, size_); }

 private:
  std::string buffer_;
  std::size_t size_ = 0;
};

// Bytes nobody keeps: an encoding read only for where it ends.
class DiscardSink : public ByteSink {
 public:
  unsigned char* reserve(std::size_t size) override;
  void commit(std::size_t) override {}
  bool failed() const override { return false; }

 private:
  std::string room_;
};

#endif  // DECODE_BYTE_SINK_H_
