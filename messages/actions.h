#ifndef MESSAGES_ACTIONS_H_
#define MESSAGES_ACTIONS_H_

#include <string>
#include <vector>

#include "common/settings.h"
#include "decode/decoder.h"
#include "encode/encoder.h"
#include "platform/file_system.h"

// The program's two actions as the batch driver and the main menu run them:
// the encoder or the decoder, with everything it tells said in the
// program's words and the key waits of the mode.

// How an action ended, as a batch run's exit status tells a script; the
// run's status is the worst of its actions'. These values are promised to
// scripts (README, man page), so that `pelkan -dx.uue && rm x.uue` never
// removes the only copy after a failure.
enum class ActionEnd {
  kWhole = 0,   // the action did its work, and nothing was reported
  kWarned = 1,  // the outputs were written, but something was reported that the
                // data cannot vouch for: damage, a missing end line, sections
                // of the series left unread, or older ones left beside it
  kFailed = 2,  // an input that could not be opened or read, no begin line, a
                // name or an output refused, a write that failed
};

// What the actions of one run share.
class RunRecord {
 public:
  // The files the run's decodings have written, by identity, and the names
  // its actions read: a name taken from the data must not replace one of
  // them, as a later encoding in one input may not replace an earlier's.
  RunFiles& files() { return files_; }

  void ended(ActionEnd end) {
    if (static_cast<int>(end) > static_cast<int>(worst_)) worst_ = end;
  }
  // The exit status of a batch run: the worst end of its actions, 0 with
  // none.
  int exit_status() const { return static_cast<int>(worst_); }

 private:
  RunFiles files_;
  ActionEnd worst_ = ActionEnd::kWhole;
};

// encode_file, with its messages said; how it ended goes into `run`.
[[nodiscard]] EncodeOutcome encode_and_report(const Settings& settings,
                                              const std::string& input_name,
                                              std::string& output_name, RunRecord& run);

// decode_file, with its messages said; how it ended goes into `run`. In
// the menu, a warning waits for a key before the menu comes back over it.
[[nodiscard]] DecodeOutcome decode_and_report(const Settings& settings,
                                              const std::string& input_name,
                                              std::string& output_name, RunRecord& run);

#endif  // MESSAGES_ACTIONS_H_
