#ifndef ENCODE_ENCODER_H_
#define ENCODE_ENCODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"

// Encodes the file `input_name` into one section file, or with splitting on
// into numbered section files of at most `max_output_size` counted
// characters each, framed by cut lines. An empty `output_name` is derived
// from the input name ("big.zip" -> "big.uue"); on return it holds the name
// of the last section file written. Returns -1 when a file cannot be opened
// or the input cannot be read, else 0 (also after a reported write failure).
std::int16_t encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name);

#endif  // ENCODE_ENCODER_H_
