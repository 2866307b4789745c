/*
 * Copies byte runs into room a sink lends, in pieces no larger than reserve() allows, and supplies
 * that room for the in-memory sinks.
 */
#include "decode/byte_sink.h"

#include <algorithm>
#include <cstring>

#include "io/input_file.h"

void ByteSink::write(const void* data, std::size_t size) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const std::size_t part = std::min(size, kMaxRequest);
    std::memcpy(reserve(part), from, part);
    commit(part);
    from += part;
    size -= part;
  }
}

unsigned char* StringSink::reserve(std::size_t size) {
  // With 100 bytes held, asking for 60 in a 128-byte buffer grows it to 320; pointers lent earlier
  // then dangle.
  if (buffer_.size() < size_ + size) buffer_.resize(2 * (size_ + size));
  return reinterpret_cast<unsigned char*>(buffer_.data()) + size_;
}

unsigned char* DiscardSink::reserve(std::size_t size) {
  if (room_.size() < size) room_.resize(size);
  return reinterpret_cast<unsigned char*>(room_.data());
}
