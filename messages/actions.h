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

// How a run's menus came to an end.
enum class MenusEnd {
  kNotShown,     // a batch run: its actions tell
  kLeft,         // with the main menu's 0, or by ending the input at a terminal
                 // (Ctrl-D), as a person leaves
  kInputRanOut,  // standard input, a pipe or a file, ended before the menu was
                 // left: the script ran out, and what it asked may not be done
};

// What the actions of one run share.
class RunRecord {
 public:
  // The files the run's actions have put in place, by identity, which no
  // later action replaces, and the names its actions read, which no
  // decoding replaces (RunFiles).
  RunFiles& files() { return files_; }

  void ended(ActionEnd end) {
    if (static_cast<int>(end) > static_cast<int>(worst_)) worst_ = end;
  }
  void menus_ended(MenusEnd end) { menus_ = end; }

  // The run's exit status, decided here alone. A batch run's is the worst
  // end of its actions, 0 with none. The menus say each outcome on the
  // screen, so a menu run left as a person leaves it ends with 0; one whose
  // input ran out first ends as a failed action does, so that a script
  // that forgot -D (`pelkan x.uue && rm x.uue`) is never told "done".
  int exit_status() const {
    switch (menus_) {
      case MenusEnd::kNotShown:
        break;
      case MenusEnd::kLeft:
        return static_cast<int>(ActionEnd::kWhole);
      case MenusEnd::kInputRanOut:
        return static_cast<int>(ActionEnd::kFailed);
    }
    return static_cast<int>(worst_);
  }

 private:
  RunFiles files_;
  ActionEnd worst_ = ActionEnd::kWhole;
  MenusEnd menus_ = MenusEnd::kNotShown;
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
