#include "messages/actions.h"

#include "messages/decode_messages.h"
#include "messages/encode_messages.h"
#include "messages/failures.h"

namespace {

// How an action ended, from its outcome and what its words said: the one
// place where the exit status is decided.
ActionEnd end_of(EncodeOutcome outcome, const EncodeMessages& said) {
  if (outcome != EncodeOutcome::kEncoded) return ActionEnd::kFailed;
  return said.warned() ? ActionEnd::kWarned : ActionEnd::kWhole;
}

ActionEnd end_of(DecodeOutcome outcome, const DecodeMessages& said) {
  switch (outcome) {
    case DecodeOutcome::kComplete:
      break;
    case DecodeOutcome::kIncomplete:
    case DecodeOutcome::kNoData:
      // The output is written, with what the data held.
      return said.failed() ? ActionEnd::kFailed : ActionEnd::kWarned;
    case DecodeOutcome::kInputUnopened:
    case DecodeOutcome::kNoBeginLine:
    case DecodeOutcome::kOutputRefused:
    case DecodeOutcome::kReadFailed:
    case DecodeOutcome::kWriteFailed:
      return ActionEnd::kFailed;
  }
  // A mailbox's decoding goes on past an encoding it refused.
  return said.failed()   ? ActionEnd::kFailed
         : said.warned() ? ActionEnd::kWarned
                         : ActionEnd::kWhole;
}

}  // namespace

EncodeOutcome encode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name, RunRecord& run) {
  EncodeMessages messages(settings);
  const EncodeOutcome outcome =
      encode_file(settings, input_name, output_name, messages, run.files()).outcome;
  run.ended(end_of(outcome, messages));
  return outcome;
}

DecodeOutcome decode_and_report(const Settings& settings, const std::string& input_name,
                                std::string& output_name, RunRecord& run) {
  DecodeMessages messages(settings);
  const DecodeOutcome outcome =
      decode_file(settings, input_name, output_name, messages, run.files()).outcome;
  // A warning must not scroll away under the menu unread; a failure that
  // ends a decoding says its last word itself.
  if (messages.warned() && outcome != DecodeOutcome::kReadFailed &&
      outcome != DecodeOutcome::kWriteFailed) {
    wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n");
  }
  run.ended(end_of(outcome, messages));
  return outcome;
}
