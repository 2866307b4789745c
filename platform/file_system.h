#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The system's files, as the rest of the program reaches them. Every file
// name goes to the system through these calls and no others, so the rules
// for names hold for every caller: a name that holds a NUL byte names no
// file (the system would read it only up to that byte, and the program would
// announce one file and touch another), so it opens nothing and has no
// identity.

// An open file of the system; kNoFile when there is none.
using SystemFile = std::intptr_t;
inline constexpr SystemFile kNoFile = -1;

// Which file a name or an open file is, whatever the name it was reached by.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `name` leads to now, following links; false when
// there is none.
bool identity_of(const std::string& name, FileIdentity& out);

// Opens `name` for reading and fills `identity`, and `size` with the size
// of a regular file (0 when the system cannot tell one: a device, a pipe,
// an empty file). kNoFile when it cannot be opened or is a directory
// (which, as on the program's home system, is no input).
SystemFile open_for_reading(const std::string& name, FileIdentity& identity,
                            std::uint64_t& size);

// Reads up to `size` bytes into `into`: the count read, 0 at the end of the
// file, -1 on a read error.
std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size);

// How an output file is allowed to be opened.
struct OutputRules {
  // The files this output must not be, since they are still to be read.
  // Asked only when a file already stands at the name (a file made new can
  // be none of them), so a long series of sections is not looked up for
  // nothing. None when empty.
  std::function<std::vector<FileIdentity>()> inputs;
  // The name came from the data, not from the user: only a regular file of
  // its own may be written. A link, FIFO or device standing at the name, or
  // a name the system takes for a device, is refused instead of written
  // through.
  bool regular_only = false;
};

enum class OutputOpen { kOpened, kCannotOpen, kIsAnInput, kNotRegular };

// Whether the file `existing` is one of the inputs that `rules` protect.
inline bool is_an_input(const OutputRules& rules, const FileIdentity& existing) {
  if (!rules.inputs) return false;
  const std::vector<FileIdentity> inputs = rules.inputs();
  return std::find(inputs.begin(), inputs.end(), existing) != inputs.end();
}

// Opens `name` for writing and truncates it, unless the rules refuse it; a
// refused file is left untouched. On kOpened, `file` is the open file.
OutputOpen open_for_writing(const std::string& name, const OutputRules& rules,
                            SystemFile& file);

// Writes all `size` bytes of `data`; false when the system refused any.
bool write_to(SystemFile file, const void* data, std::size_t size);

// Closes `file`; false when the system reports that what was written to it
// is lost.
bool close_file(SystemFile file);

#endif  // PLATFORM_FILE_SYSTEM_H_
