#ifndef MESSAGES_ACTIONS_H_
#define MESSAGES_ACTIONS_H_

#include <string>

#include "common/settings.h"
#include "decode/decoder.h"
#include "encode/encoder.h"

// The program's two actions as the batch driver and the main menu run them:
// the encoder or the decoder, with everything it tells said in the
// program's words and the key waits of the mode.

// encode_file, with its messages said.
[[nodiscard]] EncodeOutcome encode_and_report(const Settings& settings,
                                              const std::string& input_name,
                                              std::string& output_name);

// decode_file, with its messages said. In the menu, a warning waits for a
// key before the menu comes back over it.
[[nodiscard]] DecodeOutcome decode_and_report(const Settings& settings,
                                              const std::string& input_name,
                                              std::string& output_name);

#endif  // MESSAGES_ACTIONS_H_
