#ifndef COMMON_FILE_NAMES_H_
#define COMMON_FILE_NAMES_H_

#include <cstdint>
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

#endif  // COMMON_FILE_NAMES_H_
