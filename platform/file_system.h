#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

// How an input file is allowed to be opened.
struct InputRules {
  // The name was not typed by the user but made by the program (a section
  // of a series): only a regular file is read. A FIFO, a device, a folder or
  // a name the system takes for a device is refused, without waiting for a
  // FIFO's writer and, where the system tells what stands at the name before
  // opening it, without opening it at all.
  bool regular_only = false;
};

enum class InputOpen { kOpened, kCannotOpen, kNotRegular };

// Opens `name` for reading, unless the rules refuse it, and fills
// `identity`, and `size` with the size of a regular file (0 when the system
// cannot tell one: a device, a pipe, an empty file). Without regular_only, a
// folder cannot be opened (as on the program's home system, it is no input)
// and anything else opens as the system opens it: a FIFO waits for its
// writer, since the user named it. On kOpened, `file` is the open file.
InputOpen open_for_reading(const std::string& name, const InputRules& rules, SystemFile& file,
                           FileIdentity& identity, std::uint64_t& size);

// Reads up to `size` bytes into `into`: the count read, 0 at the end of the
// file, -1 on a read error.
std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size);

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

enum class OutputOpen { kOpened, kCannotOpen, kIsAnInput, kNotRegular };

// Opens `name` for writing and truncates it, unless the rules refuse it; a
// refused file is left untouched. On kOpened, `file` is the open file.
OutputOpen open_for_writing(const std::string& name, const OutputRules& rules, SystemFile& file);

// The identity of the open `file`; false when the system cannot tell it.
bool identity_of(SystemFile file, FileIdentity& out);

// How the system spells a name.
struct NameRules {
  std::string_view separators;  // each ends a folder part: "/", or "\\/:" on Windows
  char separator;               // what a completed folder gets at its end
  bool ignore_case;             // "BI" begins "big.zip" where the system ignores case
};

// The rules of the system the program runs on.
NameRules system_name_rules();

// An entry of a folder, as for_each_name_after hands it out; valid for the
// call only.
struct NameAfter {
  std::string_view rest;  // the name after the beginning asked for
  std::string_view name;  // the whole name, as the system spells it
  bool is_folder;         // a folder, or a link that leads to one
};

// Calls `visit` for each entry of the folder that `prefix` leads into whose
// name begins with the last component of `prefix`, "." and ".." left out:
// "../mail/big." visits big.1, big.2 and big.zip in ../mail, whose rests
// are "1", "2" and "zip", and "mail/" every entry of mail. Names are
// compared as the system compares them (on Windows, whatever their case).
// Nothing is kept between calls, so a folder of any size costs no memory;
// nothing is visited when the folder cannot be read.
void for_each_name_after(const std::string& prefix,
                         const std::function<void(const NameAfter& entry)>& visit);

// Writes all `size` bytes of `data`; false when the system refused any.
bool write_to(SystemFile file, const void* data, std::size_t size);

// Closes `file`; false when the system reports that what was written to it
// is lost.
bool close_file(SystemFile file);

#endif  // PLATFORM_FILE_SYSTEM_H_
