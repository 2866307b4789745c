#ifndef ENCODE_ENCODER_H_
#define ENCODE_ENCODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "encode/encode_events.h"

// What an encoding ended in.
enum class [[nodiscard]] EncodeOutcome{
    kEncoded,          // every section written, the last with the end line
    kNameRefused,      // the begin line cannot carry the input's name
    kInputUnopened,    // nothing written
    kSectionUnopened,  // the sections before it stay
    kReadFailed,       // the encoding was cut short, and carries no end line
    kWriteFailed,      // the section being written is short
};

struct [[nodiscard]] EncodeResult {
  EncodeOutcome outcome;
  std::int64_t sections = 0;  // section files written whole
};

// Encodes the file `input_name` into one section file, or with splitting on
// into numbered section files of at most `max_output_size` counted
// characters each, framed by cut lines. An empty `output_name` is derived
// from the input name ("big.zip" -> "big.uue"); on return it holds the name
// of the last section file written. Tells `events` what happens as it
// happens.
EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events);

#endif  // ENCODE_ENCODER_H_
