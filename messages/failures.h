#ifndef MESSAGES_FAILURES_H_
#define MESSAGES_FAILURES_H_

#include <string>
#include <string_view>

#include "common/settings.h"
#include "io/output_file.h"

// The failure messages that encoding and decoding share, and the one rule
// for when a message waits for a key.

// When a message waits for a key before the program goes on. Batch files
// that run the program rely on which failures stop them, so the wait of
// each kind is fixed here, with its reason.
enum class KeyWait {
  // Always, in a batch run too: part of the work is left behind, so the
  // message must not scroll away unseen. An encoding that cannot open a
  // section file leaves the sections before it; a file that holds no data
  // leaves an output with what came before, and the user has to trim the
  // mail around the data by hand.
  kAlways,
  // Only in the menu-driven mode; a batch run goes straight on to its next
  // action. A decoding that cannot open its output has written nothing yet,
  // and a merge that finds no next section has met the ordinary end of a
  // series whose last section carries no end line.
  kWhenInteractive,
};

// Writes `prompt` and waits for a key when `when` calls for it with these
// settings; otherwise writes `otherwise`.
void wait_for_key(const Settings& settings, KeyWait when, std::string_view prompt,
                  std::string_view otherwise = "");

// The system's reason for a failure, on a line of its own below the
// failure's message: "    No space left on device". Nothing when the
// system gave none.
void report_reason(const std::string& reason);

// "Error opening output file NAME"; the caller adds why and the key wait.
void report_output_open_error(const std::string& name);
// Why an output is not opened when an earlier action of the run put in
// place the file at its name (`which` is not kNone), on a line of its own.
void report_earlier_output(EarlierOutput which);
// "Error reading input file NAME", with two bells, and the reason.
void report_read_error(const std::string& name, const std::string& reason);
// "Error writing to output file NAME", with two bells, and the reason.
void report_write_error(const std::string& name, const std::string& reason);
// "Error putting output file NAME in place", with two bells, and the
// reason: the file was written whole, but could not take the place of what
// stands at its name.
void report_replace_error(const std::string& name, const std::string& reason);

#endif  // MESSAGES_FAILURES_H_
