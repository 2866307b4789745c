#include "messages/actions.h"

#include "messages/decode_messages.h"
#include "messages/encode_messages.h"
#include "messages/failures.h"

EncodeOutcome encode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name) {
  EncodeMessages messages(settings);
  return encode_file(settings, input_name, output_name, messages).outcome;
}

DecodeOutcome decode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name) {
  DecodeMessages messages(settings);
  const DecodeOutcome outcome = decode_file(settings, input_name, output_name, messages).outcome;
  // A warning must not scroll away under the menu unread; a failure that
  // ends a decoding says its last word itself.
  if (messages.warned() && outcome != DecodeOutcome::kReadFailed &&
      outcome != DecodeOutcome::kWriteFailed) {
    wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n");
  }
  return outcome;
}
