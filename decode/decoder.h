#ifndef DECODE_DECODER_H_
#define DECODE_DECODER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "decode/decode_events.h"
#include "io/output_file.h"
#include "platform/file_system.h"

// What a decoding ended in.
enum class [[nodiscard]] DecodeOutcome{
    kComplete,       // the data ended with its end line
    kIncomplete,     // the data ran out before the end line (a missing section, a cut mail)
    kNoData,         // a file held no data where data was expected
    kInputUnopened,  // the input, or a merge's first section, cannot be opened
    kNoBeginLine,    // nothing written
    kOutputRefused,  // the first encoding's output: nothing written
    kReadFailed,     // what was decoded before stays
    kWriteFailed,    // the output is short
};

struct [[nodiscard]] DecodeResult {
  DecodeOutcome outcome;
  std::int64_t files_written = 0;  // outputs opened, the last perhaps short
};

// Decodes the encoded data in the text file `input_name`, or with merging on
// in the section files NAME.1, NAME.2, ... (NAME cut after the first "." of
// the file's own name; or NAME.001, NAME.002, ..., the width of the numbers
// that of the first section found), into one binary file, from this
// program's form, the forms of other encoders or base64 ("begin-base64"),
// whatever mailers did to them (decode/encoding_reader.h). An empty
// `output_name` means
// the name in the begin line, of which only the last path component is
// used, so that a message cannot choose where its file lands; on return
// `output_name` holds the name used. Without merging, the encodings that
// follow the first in the same file (a mailbox saved whole) are decoded in
// turn, each into the file its begin line names. Tells `events` what
// happens as it happens.
DecodeResult decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, DecodeEvents& events);
// As above, within a run of several actions: no file of `run` is replaced,
// and each output put in place is added to its decoded outputs.
DecodeResult decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, DecodeEvents& events, RunFiles& run);

#endif  // DECODE_DECODER_H_
