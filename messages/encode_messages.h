#ifndef MESSAGES_ENCODE_MESSAGES_H_
#define MESSAGES_ENCODE_MESSAGES_H_

#include <string>

#include "common/settings.h"
#include "encode/encoder.h"

// encode_file, with its messages said: what the batch driver and the main
// menu run.
EncodeOutcome encode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name);

#endif  // MESSAGES_ENCODE_MESSAGES_H_
