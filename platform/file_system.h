#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The system's files, as the rest of the program reaches them. Every file
// name goes to the system through these calls and no others, so the rules
// for names hold for every caller: a name that holds a NUL byte names no
// file (the system would read it only up to that byte, and the program would
// announce one file and touch another), so it opens nothing and has no
// identity. These are the system's primitives alone: what an output may be
// opened over is decided once, above them, in io/output_file.h.

// The system's code for why a call failed: errno, or GetLastError() on
// Windows; 0 for none.
using SystemError = std::uint32_t;

// The code of the call that just failed on this thread. REQUIRES: called
// right after that call, before any other can change it.
SystemError last_system_error();

// The system's own words for `error`, on one line without its end: "No
// space left on device", or on Windows "There is not enough space on the
// disk."; "" for 0.
std::string system_reason(SystemError error);

// An open file of the system; kNoFile when there is none.
using SystemFile = std::intptr_t;
inline constexpr SystemFile kNoFile = -1;

// Which file a name or an open file is, whatever the name it was reached by.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file `name` leads to now, following links; false when
// there is none.
bool identity_of(const std::string& name, FileIdentity& out);

// Reads up to `size` bytes into `into`: the count read, 0 at the end of the
// file, -1 on a read error.
std::ptrdiff_t read_from(SystemFile file, void* into, std::size_t size);

// What kind of file an open file is.
enum class FileKind { kRegular, kDirectory, kLink, kPipe, kDevice, kOther };

// What the system tells of an open file.
struct FileFacts {
  FileKind kind = FileKind::kOther;
  std::uint64_t links = 1;      // how many names the file has in the file system
  bool identity_known = false;  // false where the system has none to give (a pipe on Windows)
  FileIdentity identity;
  std::uint32_t permissions = 0;  // who may read and write it (POSIX mode bits); 0 on Windows
  std::uint64_t owner = 0;        // the user who owns it (POSIX); 0 on Windows
};

// Describes the open `file`; false when the system cannot tell.
bool describe(SystemFile file, FileFacts& out);

// What a look at a name found.
enum class [[nodiscard]] NameLook{
    kFound,    // `facts` tell what stands there
    kNothing,  // nothing stands at the name (or a folder on its way is missing)
    kFailed,   // the system cannot tell (a folder on the way that may not be read)
};

// Tells what stands at `name` now, without opening it for reading or
// writing. With `follow_links`, a link is followed to what it leads to;
// without, a link is told as kLink, and a dangling one is found too.
NameLook look_at(const std::string& name, bool follow_links, FileFacts& facts);

// The name that the links standing at `name` lead to in the end, as the
// system spells it (an absolute name); false when there is none (a dangling
// link).
bool final_name(const std::string& name, std::string& out);

// Whether the program may write the file standing at `name`, of which
// look_at told `facts`: false for a read-only file, whoever the user (root
// too, whom the system would let write it), or one the user may not write;
// the reason is then last_system_error(). A file is read-only when its
// owner has no write permission (POSIX) or it has the read-only attribute
// (Windows). The user's own file with the write permission costs no system
// call.
bool writable(const std::string& name, const FileFacts& facts);

// Opens `name` for reading and fills `facts` (as describe() does) and
// `size` with the size of a regular file (0 when the system cannot tell
// one: a device, a pipe, an empty file). kNoFile when it cannot be opened
// or is a folder (a folder is never an input: it holds no text to read).
// With `without_waiting` a FIFO opens at once, with no writer to wait for,
// and reads as any file after; without, the open is the system's own.
SystemFile open_for_reading(const std::string& name, bool without_waiting, FileFacts& facts,
                            std::uint64_t& size);

// What kind of file stands at `name` now, following links, without opening
// it; false when nothing does or the system cannot tell.
bool kind_at(const std::string& name, FileKind& kind);

// What an open for writing ended in.
enum class [[nodiscard]] WriteOpen{
    kOpened,     // `file` is open
    kNameTaken,  // create_new_file: something stands at the name already
    kRefused,    // open_existing_file as it stands: a link, or a FIFO nobody reads
    kFailed,     // anything else the system refused
};

// Makes `name` a new, empty file open for writing; kNameTaken, with nothing
// opened, when any file, link or device stands at the name already: it
// never follows a link. Given `permissions` (of FileFacts), the file gets
// them exactly (on POSIX the mode bits 0777, never set-user-ID and its kin);
// without, those of a new file, as the user's umask makes them. Windows has
// none to give. The file may be removed while it is open (on Windows too),
// so that an ending run can take it away.
WriteOpen create_new_file(const std::string& name, SystemFile& file,
                          std::optional<std::uint32_t> permissions = std::nullopt);

// Opens the file standing at `name` for writing, its contents untouched.
// With `as_it_stands`, the open neither follows a link standing at the name
// nor waits for a reader of a FIFO: either is kRefused, or opens the link
// itself where the system can (Windows), for describe() to tell.
WriteOpen open_existing_file(const std::string& name, bool as_it_stands, SystemFile& file);

// Empties the open `file`; false when the system refuses.
bool truncate_file(SystemFile file);

// Puts the file `from` in the place of `to` in one step: whatever stood at
// `to` (a file, a link) is gone, and a process that looks at `to` sees
// either the old file or the new one, never a mix. Both names are in one
// folder. False, with both left as they were, when the system refuses.
bool replace_file(const std::string& from, const std::string& to);

// What place_file ended in.
enum class [[nodiscard]] Placed{kPlaced, kNameTaken, kFailed};

// Gives the file `from` the name `to` in one step, only where nothing
// stands at `to`: kNameTaken, with both left as they were, when anything
// does.
Placed place_file(const std::string& from, const std::string& to);

// Removes the file `name`; false when the system refuses.
bool remove_file(const std::string& name);

// Whether the system takes `name` for a device whatever stands on disk:
// "nul.txt", "CON", "aux.c." and "COM1" on Windows; no name on POSIX.
bool names_a_device(const std::string& name);

// Whether the system takes `name` for an existing file whose own name is
// spelled otherwise, other than by case: on Windows the short name
// "LONGFI~1.TXT" of "longfilename.txt", so that writing "LONGFI~1.TXT"
// would replace a file under a name no message showed. No name on POSIX,
// where a name is the file's own.
bool names_a_file_spelled_otherwise(const std::string& name);

// How the system spells a name.
struct NameRules {
  std::string_view separators;  // each ends a folder part: "/", or "\\/:" on Windows
  char separator;               // what a completed folder gets at its end
  bool ignore_case;             // "BI" begins "big.zip" where the system ignores case
  // The system makes a file whose name ends in "." or " " under the name
  // without them (Windows): "x.bin." is made as "x.bin".
  bool drops_trailing_dots_and_blanks;
};

// The rules of the system the program runs on.
NameRules system_name_rules();

// An entry of a folder, as for_each_name_after hands it out; valid for the
// call only.
struct NameAfter {
  std::string_view rest;  // the name after the beginning asked for
  std::string_view name;  // the whole name, as the system spells it
  bool is_folder;         // a folder, or a link that leads to one
  bool regular;           // the listing shows a regular file itself, no link to one
  std::uint64_t index;    // the file's number within its volume, as FileIdentity's; 0 unknown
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

// Writes all `size` bytes of `data`; false when the system refused any (the
// reason is then last_system_error()).
bool write_to(SystemFile file, const void* data, std::size_t size);

// Closes `file`; false when the system reports that what was written to it
// is lost.
bool close_file(SystemFile file);

#endif  // PLATFORM_FILE_SYSTEM_H_
