/*
 * Answers the events of one decoding with fixed lines of text and keeps two flags about them.
 * Names are put through shown() before they are printed here, so an ESC byte in a begin line's
 * name comes out as \x1B and cannot steer the terminal. Failures set failed_ and doubts about the
 * data set warned_; nothing here clears either, so both can hold at the end and an early refusal
 * still counts after a later encoding decodes well. The key waits depend on settings_, which is
 * held by reference and must outlive the object.
 */
#include "messages/decode_messages.h"

#include "common/file_names.h"
#include "common/shown_names.h"
#include "console/printing.h"
#include "messages/failures.h"

namespace {

// "1 line" or "2 lines".
std::string count_of(std::int64_t count, std::string_view what) {
  // Only exactly 1 stays singular, so 0 reads "0 lines". The plural is a bare "s" at the end, so
  // the last word of what must be one that takes it.
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

}  // namespace

// Said before it is known whether the file opens: for a missing file this line still comes first,
// then that of input_unopened().
void DecodeMessages::opening_section(const std::string& name) {
  print("Opening input file ", shown(name), " for decoding...\r\n");
}

void DecodeMessages::input_unopened(const std::string& name, const std::string& reason) {
  failed_ = true;
  print("Unable to open input file ", shown(name), "!\r\n");
  report_reason(reason);
}

void DecodeMessages::no_begin_line() {
  failed_ = true;
  write_text("Unable to find begin line!\r\n");
}

// Only a warning, since the search for a begin line goes on. If none is found, no_begin_line()
// follows and sets failed_ as well.
void DecodeMessages::begin_line_without_data(const std::string& section, const std::string& name,
                                             std::int64_t line) {
  print("    ", shown(section), ": no data follows the begin line of ", shown(name), " (line ",
        std::to_string(line), "): nothing is decoded from it.\r\n");
  warned_ = true;
}

// The encoding that was read may still be complete, so warned_ is what records the data left out.
void DecodeMessages::data_passed_over(const std::string& section, std::int64_t line) {
  print("    ", shown(section), ": the data at line ", std::to_string(line),
        " belongs to no encoding read: nothing is decoded from it.\r\n");
  warned_ = true;
}

// Takes the place of output_named(): a refused name is never announced as the output.
void DecodeMessages::begin_name_refused(const std::string& name) {
  failed_ = true;
  print("Refusing output file name ", shown(name), " from the begin line!\r\n");
}

void DecodeMessages::output_named(const std::string& name) {
  print("    uudecoded output file will be named ", shown(name), "\r\n");
}

void DecodeMessages::output_refused(const std::string& name, OutputRefusal why,
                                    const std::string& reason) {
  failed_ = true;
  // This case has its own wording and returns early, so it skips both the general open error and
  // the key wait, even in the menu.
  if (why == OutputRefusal::kNotRegular) {
    print("Refusing to write through ", shown(name), ", which is not a regular file!\r\n");
    return;
  }
  report_output_open_error(name);
  if (why == OutputRefusal::kEarlierOutput) {
    report_earlier_output(EarlierOutput::kDecoded);
  } else if (why == OutputRefusal::kEarlierEncoding) {
    report_earlier_output(EarlierOutput::kEncoded);
  } else if (why == OutputRefusal::kIsAnInput) {
    write_text("    It is an input file, which writing would destroy.\r\n");
  } else {
    // The system's reason is used only here; the cases above explain themselves and ignore it.
    report_reason(reason);
  }
  wait_for_key(settings_, KeyWait::kWhenInteractive, "Press any key to continue...\r\n");
}

// Sets neither flag: a missing section is also how a merge finds that the series is over. The line
// number matters only for kAnotherEncoding.
void DecodeMessages::series_ends(const std::string& section, SeriesEnd why, std::int64_t line) {
  const std::string name = shown(section);
  std::string said;
  switch (why) {
    case SeriesEnd::kMissing:
      said = "    Unable to open next file (" + name + ")\r\n";
      break;
    case SeriesEnd::kIsTheOutput:
      said = "    Not reading next file (" + name + "): it is the output file\r\n";
      break;
    case SeriesEnd::kNotRegular:
      said = "    Not reading next file (" + name + "): it is not a regular file\r\n";
      break;
    case SeriesEnd::kAnotherEncoding:
      said = "    Not merging next file (" + name + "): line " + std::to_string(line) +
             " begins another encoding\r\n";
      break;
  }
  // The text stops without a line end because the wait supplies it: the prompt when interactive,
  // else the bare "\r\n" passed as its last argument.
  print(said, "    ...assuming no more sections.");
  wait_for_key(settings_, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n",
               "\r\n");
}

// Unlike the other waits here, this one does not depend on the mode, so its prompt appears in
// batch runs too.
void DecodeMessages::no_data(bool merging) {
  wait_for_key(settings_, KeyWait::kAlways,
               "\aNo legitimate data found!   Press any key to continue...");
  // With merging, what the merge leaves behind is said below the prompt.
  if (merging) write_text("\r\n");
}

void DecodeMessages::read_failed(const std::string& name, const std::string& reason) {
  failed_ = true;
  report_read_error(name, reason);
}

void DecodeMessages::write_failed(const std::string& name, const std::string& reason) {
  failed_ = true;
  report_write_error(name, reason);
}

// Kept apart from write_failed() because here the data was written, but the finished file could
// not take its name.
void DecodeMessages::not_put_in_place(const std::string& name, const std::string& reason) {
  failed_ = true;
  report_replace_error(name, reason);
}

void DecodeMessages::damage_found(const std::string& section, const std::string& output,
                                  const DamageReport& damage) {
  const std::string file = shown(section);
  const std::string out = shown(output);
  if (damage.damaged().count > 0) {
    print("    ", file, ": ", count_of(damage.damaged().count, "damaged data line"),
          " skipped, the first at line ", std::to_string(damage.damaged().first), ": ", out,
          " is likely corrupt.\r\n");
  }
  if (damage.doubtful().count > 0) {
    const bool one = damage.doubtful().count == 1;
    print(
        "    ", file, ": ", count_of(damage.doubtful().count, "doubtful line"),
        " skipped, the first at line ", std::to_string(damage.doubtful().first), ": ",
        one ? "it may be a data line stripped of its" : "they may be data lines stripped of their",
        " trailing blanks, so ", out, " may be corrupt.\r\n");
  }
  // The opposite risk to the lines skipped above: these were decoded, so the output may hold bytes
  // made from mail text.
  if (damage.doubtful_decoded().count > 0) {
    const bool one = damage.doubtful_decoded().count == 1;
    print("    ", file, ": ", count_of(damage.doubtful_decoded().count, "doubtful line"),
          " decoded, the first at line ", std::to_string(damage.doubtful_decoded().first), ": ",
          one ? "it stands where mail text may stand, so "
              : "they stand where mail text may stand, so ",
          out, " may be corrupt.\r\n");
  }
  // Quoted-printable writes some characters as "=" and two hex digits, so such a line taken
  // literally would decode to other bytes.
  if (damage.escapes_doubtful().count > 0) {
    print("    ", file, ": ", count_of(damage.escapes_doubtful().count, "line"),
          " decoded as it stands, the first at line ",
          std::to_string(damage.escapes_doubtful().first),
          ", which may have been sent as quoted-printable: ", out, " may be corrupt.\r\n");
  }
  if (damage.unclosed().count > 0) {
    print("    ", file, ": the section before line ", std::to_string(damage.unclosed().first),
          " ends without its closing cut line: a mailer may have cut it short, so ", out,
          " may be corrupt.\r\n");
  }
  if (damage.end_apart().count > 0) {
    print("    ", file, ": the data's end at line ", std::to_string(damage.end_apart().first),
          " stands in a later mail than its last line: a mailer may have cut the data short, so ",
          out, " may be corrupt.\r\n");
  }
  if (damage.odd().count > 0) {
    print("    ", file, ": ", count_of(damage.odd().count, "line"),
          " that no encoder writes decoded as data, the first at line ",
          std::to_string(damage.odd().first), ": ", out, " is likely corrupt.\r\n");
  }
  // Set whatever the counts are, so a call with an empty report would print nothing yet still
  // count as a warning.
  warned_ = true;
}

void DecodeMessages::section_cut_short(const std::string& section, const std::string& output,
                                       std::int64_t lines, std::int64_t most_lines) {
  // Fewer lines than the fullest section is firm evidence: 20 where others hold 45 is "likely
  // corrupt". With 45 of 45 only the cut line is known to be missing, so the wording is weaker.
  if (lines < most_lines) {
    print("    ", shown(section), " was cut short: it ends without its closing cut line and ",
          "holds ", std::to_string(lines), " data lines where other sections hold ",
          std::to_string(most_lines), ", so ", shown(output), " is likely corrupt.\r\n");
  } else {
    print("    ", shown(section), " ends without its closing cut line: a mailer may have cut ",
          "it short, so ", shown(output), " may be corrupt.\r\n");
  }
  warned_ = true;
}

void DecodeMessages::incomplete(const std::string& output) {
  print("    No end line found: ", shown(output), " may be incomplete.\r\n");
  warned_ = true;
}

// Tells where the doubtful output went when a file already stood at its name; the old file is left
// untouched.
void DecodeMessages::put_beside(const std::string& output, const std::string& beside) {
  print("    ", shown(output), " is kept as it was: what was decoded is in ", shown(beside),
        ".\r\n");
  warned_ = true;
}

void DecodeMessages::later_sections_unread(const std::string& first, const std::string& last,
                                           std::int64_t count, const std::string& output) {
  // The count is of files found, not of the span of numbers: with only y.4 and y.7 present it says
  // "y.4 to y.7 (2 files)". For a single file, last is not used.
  if (count == 1) {
    print("    A later section, ", shown(first), ", was not read: its data is not in ",
          shown(output), ".\r\n");
  } else {
    print("    Later sections ", shown(first), " to ", shown(last), " (", std::to_string(count),
          " files) were not read: their data is not in ", shown(output), ".\r\n");
  }
  warned_ = true;
}
