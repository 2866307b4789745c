#ifndef MESSAGES_DECODE_MESSAGES_H_
#define MESSAGES_DECODE_MESSAGES_H_

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "decode/decoder.h"

// decode_file, with its messages said: what the batch driver and the main
// menu run. In the menu, a warning waits for a key before the menu comes
// back over it.
DecodeOutcome decode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name);

#endif  // MESSAGES_DECODE_MESSAGES_H_
