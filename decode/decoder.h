#ifndef DECODE_DECODER_H_
#define DECODE_DECODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"

// Decodes the encoded data in the text file `input_name`, or with merging on
// in the section files NAME.1, NAME.2, ... (NAME cut after its first "."),
// into one binary file. An empty `output_name` means the name in the begin
// line, of which only the last path component is used, so that a message
// cannot choose where its file lands; on return `output_name` holds the name
// used. Without merging, the encodings that follow the first in the same
// file (a mailbox saved whole) are decoded in turn, each into the file its
// begin line names. Returns 0 when the data ended (end line, end of file,
// or a missing next section), -1 on the failures it reports.
std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name);

#endif  // DECODE_DECODER_H_
