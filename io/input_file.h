#ifndef IO_INPUT_FILE_H_
#define IO_INPUT_FILE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/file_system.h"

// The size of every file buffer: large enough that system calls cost
// little, small enough that the pages stay warm in the cache. A fuzzing
// build makes it small, so that refills and the background writer are met
// every few lines.
#ifdef PELKAN_SMALL_BUFFERS
inline constexpr std::size_t kFileBufferSize = 4u << 10;
#else
inline constexpr std::size_t kFileBufferSize = 512u << 10;
#endif

// The most that one call may ask of a file buffer at once (a line, and the
// line before it): far below kFileBufferSize, so a refill always makes room.
inline constexpr std::size_t kMaxRequest = std::min<std::size_t>(4096, kFileBufferSize / 2);
static_assert(2 * kMaxRequest <= kFileBufferSize);

// Where a file buffer places what it reads: at the same offset within a
// page of 4 KiB (the smallest page the systems use) as the bytes have in
// the file, so that the system copies page onto page. On some processors
// its copy to a place 1 to 31 bytes past the bytes' own offset within the
// page takes some three times as long; a buffer the heap hands out starts
// 16 bytes into a page, and a decoding whose every read went there spent
// more time in its reads than in all else. A file buffer holds
// kFileBufferPlacing bytes before its kFileBufferSize for the placing.
inline constexpr std::size_t kFileBufferPlacing = 4096;

// Moves the `kept` bytes at `from` before the next read (the unread ones,
// and any kept before them) to where in the file buffer `buffer` that read,
// from `position` in the file, is placed as above, and returns where they
// start now: below kFileBufferPlacing.
template <typename Byte>
Byte* place_kept(Byte* buffer, const Byte* from, std::size_t kept, std::uint64_t position) {
  Byte* const start = buffer + static_cast<std::size_t>((position - kept) % kFileBufferPlacing);
  std::memmove(start, from, kept);
  return start;
}

struct FileBufferFree {
  void operator()(void* bytes) const {
    ::operator delete[](bytes, std::align_val_t{kFileBufferPlacing});
  }
};
// A file buffer of chars or unsigned chars.
template <typename Byte>
using FileBuffer = std::unique_ptr<Byte[], FileBufferFree>;

// A file buffer of `size` zeroed bytes that starts on a page.
template <typename Byte>
FileBuffer<Byte> make_file_buffer(std::size_t size) {
  static_assert(sizeof(Byte) == 1);
  return FileBuffer<Byte>(new (std::align_val_t{kFileBufferPlacing}) Byte[size]());
}

// How an input file is allowed to be opened.
struct InputRules {
  // The name was not typed by the user but made by the program (a section
  // of a series): only a regular file is read. A FIFO, a device, a folder or
  // a name the system takes for a device is refused, without waiting for a
  // FIFO's writer and, where the system tells what stands at the name before
  // opening it, without opening it at all.
  bool regular_only = false;
  // With regular_only: the folder's listing has just shown a regular file
  // at the name, so it is opened without a look first; what was opened is
  // looked at all the same. A merge of thousands of sections saves a call
  // for each.
  bool listed_regular = false;
};

enum class [[nodiscard]] InputOpen{kOpened, kCannotOpen, kNotRegular};

// A file opened for reading, read in large chunks: what the binary reader
// and the text-mode reader share.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `name` as the rules allow. Without regular_only, a folder cannot
  // be opened (it holds no text to read, so it is no input) and
  // anything else opens as the system opens it: a FIFO waits for its
  // writer, since the user named it.
  InputOpen open(const std::string& name, const InputRules& rules);
  // Opens `name`; false when it cannot be opened or is a directory.
  bool open(const std::string& name) { return open(name, InputRules{}) == InputOpen::kOpened; }
  void close();
  FileIdentity identity() const { return identity_; }

  // Reads up to `size` bytes into `into`; 0 at the end of the file or after
  // a read error. A regular file ends at the size it had when opened, with
  // no read to find that out: a section of 16 KB takes one read, not two.
  // One that ends sooner (it was cut short while being read) is a read
  // error.
  std::size_t read(void* into, std::size_t size);
  // The bytes read() has given since the open: where the next read starts.
  std::uint64_t read_so_far() const { return read_so_far_; }

  // True once a read failed for another reason than the end of the file,
  // or the file ended before the size it had when opened.
  bool read_failed() const { return read_failed_; }
  // Why the last open() or read failed, in the system's words; "" when the
  // system gave none (a file cut short while read, one refused by the rules).
  std::string failure_reason() const { return system_reason(error_); }

 private:
  SystemFile file_ = kNoFile;
  FileIdentity identity_;
  std::uint64_t size_ = 0;  // 0 when not known
  std::uint64_t read_so_far_ = 0;
  bool read_failed_ = false;
  SystemError error_ = 0;
};

#endif  // IO_INPUT_FILE_H_
