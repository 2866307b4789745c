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

// Writes one section's contents between its cut lines: the begin line for
// section 1, data lines until the budget is spent or the input ends, and the
// terminator and end lines when it ended. Returns 0 when the budget ended the
// section and more input may follow, -1 when the input is exhausted or a
// read or write failed.
std::int16_t encode_section(const Settings& settings, BinaryReader& input, BinaryWriter& output,
                            const std::string& input_name, std::int64_t section_number);

#endif  // ENCODE_ENCODER_H_
