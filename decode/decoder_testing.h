#ifndef DECODE_DECODER_TESTING_H_
#define DECODE_DECODER_TESTING_H_

#include <string>

#include "common/settings.h"
#include "decode/decoder.h"
#include "decode/encoding_reader.h"

// For tests only: the decoder's two ways of taking data lines (LineReading),
// which must give the same files and say the same things.

// decode_file, taking lines as `reading` says.
DecodeResult decode_file_reading(const Settings& settings, const std::string& input_name,
                                 std::string& output_name, DecodeEvents& events, RunFiles& run,
                                 LineReading reading);

#endif  // DECODE_DECODER_TESTING_H_
