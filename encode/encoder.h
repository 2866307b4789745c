#ifndef ENCODE_ENCODER_H_
#define ENCODE_ENCODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"

class BinaryReader;
class BinaryWriter;

// Encodes the file `input_name` into one section file, or with splitting on
// into numbered section files of at most `max_output_size` counted
// characters each, framed by cut lines. An empty `output_name` is derived
// from the input name ("big.zip" -> "big.uue"); on return it holds the name
// of the last section file written. Returns -1 when a file cannot be opened
// or the input cannot be read, else 0 (also after a reported write failure).
std::int16_t encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name);

// How a section ended; the values are the ones encode_section has always
// returned.
enum class SectionEnd : std::int16_t {
  kBudgetSpent = 0,  // more input may follow, in the next section
  kLast = -1,        // the input is exhausted, or a read or write failed
};

// Writes one section's contents between its cut lines: the begin line for
// section 1, data lines until the budget is spent or the input ends, and the
// terminator and end lines when it ended.
SectionEnd encode_section(const Settings& settings, BinaryReader& input, BinaryWriter& output,
                          const std::string& input_name, std::int64_t section_number);

#endif  // ENCODE_ENCODER_H_
