#ifndef IO_OUTPUT_FILE_H_
#define IO_OUTPUT_FILE_H_

#include <functional>
#include <string>

#include "platform/file_system.h"

// The one rule for opening an output, the same on every system: what may be
// written over, and what is refused untouched.

// How an output file is allowed to be opened.
struct OutputRules {
  // Whether `existing`, the file already standing at the name, is one of the
  // files this output must not be, since they are still to be read. Asked
  // only when a file already stands at the name (a file made new can be
  // none of them), so a long series of sections is not looked up for
  // nothing. None when empty.
  std::function<bool(const FileIdentity& existing)> is_input;
  // The name was not typed by the user but came from the data or was made
  // by the program: only a regular file of its own may be written. A link,
  // FIFO or device standing at the name, a file with more than one name (a
  // hard link, which may stand in any directory), or a name the system
  // takes for a device, is refused instead of written through.
  bool regular_only = false;
};

enum class [[nodiscard]] OutputOpen{kOpened, kCannotOpen, kIsAnInput, kNotRegular};

// Opens `name` for writing and truncates it, unless the rules refuse it; a
// refused file is left untouched. On kOpened, `file` is the open file.
OutputOpen open_output(const std::string& name, const OutputRules& rules, SystemFile& file);

#endif  // IO_OUTPUT_FILE_H_
