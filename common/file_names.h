#ifndef COMMON_FILE_NAMES_H_
#define COMMON_FILE_NAMES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// Cuts `name` after the first "." of the file's own name, the part after
// its last folder separator (one of `separators`), writing a "." at its end
// when that part has none: "FILE.EXE" and "FILE" both become "FILE.",
// "A.B.C" becomes "A.", "v1.2/file.zip" becomes "v1.2/file." and ".profile"
// becomes ".". A dot in a folder never counts: the name made from the cut
// stays in the file's folder. The caller then appends "uue" or a section
// number.
void cut_extension(std::string& name, std::string_view separators = system_name_rules().separators);

// The name of section `section_number` of a series: `name` cut as
// cut_extension cuts it, with the number appended in decimal, of `width`
// digits at least ("big.zip", 2 -> "big.2"; "../mail/big", 2 ->
// "../mail/big.2"; "big", 2, width 3 -> "big.002", as other encoders number
// their parts).
std::string section_name(std::string name, std::int64_t section_number, int width = 1);

// The file's own name in `name`: what follows its last folder separator
// (one of `separators`): "/home/user/plan.bin" gives "plan.bin".
std::string_view own_name(std::string_view name,
                          std::string_view separators = system_name_rules().separators);

// The sections of the series that `name` names (as section_name() makes
// them, numbered with `width` digits or more) which stand there now with a
// number above `number`: how many, and the lowest and the highest number
// (for_each_section tells which names are sections).
struct SectionsFound {
  std::int64_t count = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
};
SectionsFound sections_after(const std::string& name, std::int64_t number, int width = 1);

// A section of a series as its folder's listing shows it.
struct ListedSection {
  std::int64_t number = 0;
  bool regular = false;     // a regular file itself, no link to one
  std::uint64_t index = 0;  // its number within its volume (FileIdentity's index); 0 unknown
};

// Calls `visit` for each section of the series of `name` (as section_name
// names them, numbered with `width` digits or more) that stands in its
// folder now: digits, as many as `width`, or more with no leading 0, and no
// folder. One listing of the folder, whatever the number of sections.
void for_each_section(const std::string& name, int width,
                      const std::function<void(const ListedSection&)>& visit);

#endif  // COMMON_FILE_NAMES_H_
