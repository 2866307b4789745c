/*
 * Builds the failure texts as a headline with the system's reason indented on the line below,
 * which report_reason leaves out when it is empty. Only wait_for_key reads the keyboard.
 */
#include "messages/failures.h"

#include "common/shown_names.h"
#include "console/console.h"
#include "console/printing.h"

void wait_for_key(const Settings& settings, KeyWait when, std::string_view prompt,
                  std::string_view otherwise) {
  // kAlways outranks the settings, so it stops a batch run too. With kWhenInteractive a batch run
  // reads no key and gets `otherwise`, by default nothing.
  if (when == KeyWait::kAlways || settings.interactive) {
    write_text(prompt);
    wait_key();
  } else {
    write_text(otherwise);
  }
}

void report_output_open_error(const std::string& name) {
  print("Error opening output file ", shown(name), "\r\n");
}

void report_earlier_output(EarlierOutput which) {
  // kNone would land in the else branch and be reported as an encoding, so callers rule it out
  // first.
  if (which == EarlierOutput::kDecoded) {
    write_text("    It holds a file decoded from an earlier encoding in this run.\r\n");
  } else {
    write_text("    It holds an encoding written earlier in this run.\r\n");
  }
}

void report_reason(const std::string& reason) {
  if (!reason.empty()) print("    ", reason, "\r\n");
}

void report_read_error(const std::string& name, const std::string& reason) {
  print("\a\aError reading input file ", shown(name), "\r\n");
  report_reason(reason);
}

void report_write_error(const std::string& name, const std::string& reason) {
  print("\a\aError writing to output file ", shown(name), "\r\n");
  report_reason(reason);
}

void report_replace_error(const std::string& name, const std::string& reason) {
  print("\a\aError putting output file ", shown(name), " in place\r\n");
  report_reason(reason);
}
