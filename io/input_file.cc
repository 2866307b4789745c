#include "io/input_file.h"

InputOpen InputFile::open(const std::string& name, const InputRules& rules) {
  close();
  read_failed_ = false;
  read_so_far_ = 0;
  return open_for_reading(name, rules, file_, identity_, size_);
}

void InputFile::close() {
  if (file_ != kNoFile) close_file(file_);
  file_ = kNoFile;
}

std::size_t InputFile::read(void* into, std::size_t size) {
  if (file_ == kNoFile || read_failed_ || (size_ > 0 && read_so_far_ >= size_)) return 0;
  const std::ptrdiff_t got = read_from(file_, into, size);
  // A regular file that ends before the size it had when opened was cut
  // short meanwhile: what was read is not the whole file.
  if (got > 0 || (got == 0 && read_so_far_ >= size_)) {
    read_so_far_ += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }
  read_failed_ = true;
  return 0;
}
