#ifndef PLATFORM_INPUT_FILE_H_
#define PLATFORM_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The size of every file buffer: large enough that system calls cost
// little, small enough that the pages stay warm in the cache.
inline constexpr std::size_t kFileBufferSize = 512u << 10;

// Which file a name or an open file is, whatever the name it was reached by.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `name` leads to now, following links; false when
// there is none.
bool identity_of(const std::string& name, FileIdentity& out);

// A file opened for reading, read in large chunks: what the binary reader
// and the text-mode reader share.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `name`; false when it cannot be opened or is a directory (which,
  // as on the program's home system, is no input).
  bool open(const std::string& name);
  void close();
  FileIdentity identity() const { return identity_; }

  // Reads up to `size` bytes into `into`; 0 at the end of the file or after
  // a read error.
  std::size_t read(void* into, std::size_t size);

  // True once a read failed for another reason than the end of the file.
  bool read_failed() const { return read_failed_; }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  FileIdentity identity_;
  bool read_failed_ = false;
  int error_ = 0;
};

#endif  // PLATFORM_INPUT_FILE_H_
