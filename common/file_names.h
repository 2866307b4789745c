#ifndef COMMON_FILE_NAMES_H_
#define COMMON_FILE_NAMES_H_

#include <cstdint>
#include <string>

// Cuts `name` after its first "." (writing one at its end when it has none):
// "FILE.EXE" and "FILE" both become "FILE.", "A.B.C" becomes "A." and
// "..\X.EXE" becomes ".". The caller then appends "uue" or a section number.
void cut_extension(std::string& name);

// The name of section `section_number` of a series: `name` cut after its
// first "." with the number appended in decimal ("big.zip", 2 -> "big.2").
std::string section_name(std::string name, std::int64_t section_number);

#endif  // COMMON_FILE_NAMES_H_
