#include "io/input_file.h"

InputOpen InputFile::open(const std::string& name, const InputRules& rules) {
  close();
  read_failed_ = false;
  read_so_far_ = 0;
  error_ = 0;
  if (rules.regular_only && !rules.listed_regular) {
    // What stands at the name is looked at first: a device is not even
    // opened, since opening some (a tape, a modem line) already acts, and
    // "NUL.1" is the device NUL on Windows.
    FileKind kind;
    if (names_a_device(name) || (kind_at(name, kind) && kind != FileKind::kRegular)) {
      return InputOpen::kNotRegular;
    }
  }
  FileFacts facts;
  file_ = open_for_reading(name, rules.regular_only, facts, size_);
  if (file_ == kNoFile) {
    error_ = last_system_error();
    return InputOpen::kCannotOpen;
  }
  // Something else may have been put at the name since the look.
  if (rules.regular_only && facts.kind != FileKind::kRegular) {
    close();
    return InputOpen::kNotRegular;
  }
  identity_ = facts.identity_known ? facts.identity : FileIdentity{};
  return InputOpen::kOpened;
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
  if (got < 0) error_ = last_system_error();
  read_failed_ = true;
  return 0;
}
