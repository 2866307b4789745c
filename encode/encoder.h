#ifndef ENCODE_ENCODER_H_
#define ENCODE_ENCODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "encode/encode_events.h"
#include "io/output_file.h"

// What an encoding ended in. A section that could not be written whole
// never takes the place of what stood at its name.
enum class [[nodiscard]] EncodeOutcome{
    kEncoded,          // every section written, the last with the end line
    kNameRefused,      // the begin line cannot carry the input's name
    kInputUnopened,    // nothing written
    kSectionUnopened,  // the sections before it stay
    kReadFailed,       // the sections before the one being written stay
    kWriteFailed,      // likewise
};

struct [[nodiscard]] EncodeResult {
  EncodeOutcome outcome;
  std::int64_t sections = 0;  // section files written whole
};

// Encodes the file `input_name` into one section file, or with splitting on
// into numbered section files of at most `max_output_size` counted
// characters each, framed by cut lines. The begin line carries the file's
// own name, after its last folder separator. An empty `output_name` is
// derived from the input name ("big.zip" -> "big.uue"); on return it holds
// the name of the last section file written or tried. Tells `events` what
// happens as it happens.
EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events);
// As above, within a run of several actions: no file an earlier action of
// `run` put in place is replaced, and each section put in place is added to
// its encoded outputs.
EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events, RunFiles& run);

#endif  // ENCODE_ENCODER_H_
