#include "messages/encode_messages.h"

#include "codec/line_format.h"
#include "common/shown_names.h"
#include "console/printing.h"
#include "messages/failures.h"

void EncodeMessages::opening_input(const std::string& name) {
  print("\r\nOpening input file ", shown(name), " for encoding...\r\n");
}

void EncodeMessages::input_name_refused(const std::string& name, NameFault why) {
  std::string what;
  switch (why) {
    case NameFault::kLineBreak:
      what = "a line break";
      break;
    case NameFault::kBlanksAlone:
      what = "a name of blanks alone";
      break;
    case NameFault::kTooLong:
      what = "more than " + std::to_string(kMaxBeginLine - kBeginLinePrefix.size()) + " characters";
      break;
  }
  print("Refusing input file name ", shown(name), ": the begin line cannot hold ", what, "!\r\n");
}

void EncodeMessages::input_unopened(const std::string& name) {
  print("Error opening input file ", shown(name), "\r\n");
}

void EncodeMessages::writing_section(const std::string& name) {
  print("    Writing uuencoded file ", shown(name), "...\r\n");
}

void EncodeMessages::section_unopened(const std::string& name, OutputOpen why) {
  report_output_open_error(name);
  if (why == OutputOpen::kIsAnInput) {
    write_text("    It is the input file, which writing would destroy.\r\n");
  } else if (why == OutputOpen::kNotRegular) {
    write_text("    It is not a regular file of its own, so it is not written through.\r\n");
  }
  // The sections written so far stay: the message must not scroll away.
  wait_for_key(settings_, KeyWait::kAlways, "Press any key to continue...");
}

void EncodeMessages::read_failed(const std::string& name) { report_read_error(name); }

void EncodeMessages::write_failed(const std::string& name) { report_write_error(name); }
