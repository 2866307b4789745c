/*
 * Turns the encoder's events into console text: a handler prints its own line or hands the wording
 * to the shared reporters, which put the system's reason below. File names pass through shown()
 * first, so a NUL byte in one appears as \x00. Two flags outlive a call: after_key_wait_ tells
 * sections_unwritten that the cursor still stands behind a prompt, and warned_ keeps the news of
 * leftover sections for warned().
 */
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
      // The prefix takes 10 characters of the line, so a name of kMaxBeginLine - 9 is one too
      // long.
      what = "more than " + std::to_string(kMaxBeginLine - kBeginLinePrefix.size()) + " characters";
      break;
  }
  print("Refusing input file name ", shown(name), ": the begin line cannot hold ", what, "!\r\n");
}

void EncodeMessages::input_unopened(const std::string& name, const std::string& reason) {
  print("Error opening input file ", shown(name), "\r\n");
  report_reason(reason);
}

void EncodeMessages::writing_section(const std::string& name) {
  print("    Writing uuencoded file ", shown(name), "...\r\n");
}

void EncodeMessages::section_unopened(const std::string& name, OutputOpen why,
                                      const std::string& reason) {
  report_output_open_error(name);
  if (why == OutputOpen::kIsAnInput) {
    write_text("    It is the input file, which writing would destroy.\r\n");
  } else if (why == OutputOpen::kNotRegular) {
    write_text("    It is not a regular file of its own, so it is not written through.\r\n");
  } else {
    // The system's reason is printed only here; the two refusals above carry their own explanation
    // and ignore `reason`.
    report_reason(reason);
  }
  // The sections written so far stay: the message must not scroll away.
  wait_for_key(settings_, KeyWait::kAlways, "Press any key to continue...");
  // The prompt has no line break, so whatever is printed next must first end its line.
  after_key_wait_ = true;
}

void EncodeMessages::section_is_earlier_output(const std::string& name, EarlierOutput which) {
  report_output_open_error(name);
  report_earlier_output(which);
  // The sections written so far stay: the message must not scroll away.
  wait_for_key(settings_, KeyWait::kAlways, "Press any key to continue...");
  after_key_wait_ = true;
}

void EncodeMessages::read_failed(const std::string& name, const std::string& reason) {
  report_read_error(name, reason);
}

void EncodeMessages::write_failed(const std::string& name, const std::string& reason) {
  report_write_error(name, reason);
}

void EncodeMessages::not_put_in_place(const std::string& name, const std::string& reason) {
  report_replace_error(name, reason);
}

void EncodeMessages::sections_unwritten(const std::string& first) {
  // The key wait of a section that could not be opened ends its line.
  if (after_key_wait_) write_text("\r\n");
  // Cleared once the line is ended, so a second call adds no stray empty line.
  after_key_wait_ = false;
  print("    Sections from ", shown(first),
        " on were not written: the encoding is incomplete.\r\n");
}

void EncodeMessages::older_sections_left(const std::string& first, const std::string& last,
                                         std::int64_t count) {
  // One leftover is named alone and `last` goes unused; w.3 to w.9 comes with a count of 7. A
  // count of 0 would take the plural wording, so call this only when something was left.
  if (count == 1) {
    print("    An older section, ", shown(first),
          ", is left from an earlier encoding: it is no part of this one.\r\n");
  } else {
    print("    Older sections ", shown(first), " to ", shown(last), " (", std::to_string(count),
          " files) are left from an earlier encoding: they are no part of this one.\r\n");
  }
  // Never reset, so it covers every encoding reported through this object.
  warned_ = true;
}
