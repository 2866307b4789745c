#include "decode/decoder.h"

#include <algorithm>
#include <vector>

#include "common/file_names.h"
#include "common/messages.h"
#include "common/printing.h"
#include "console/console.h"
#include "console/shown_names.h"
#include "decode/begin_line.h"
#include "decode/damage.h"
#include "decode/decoder_testing.h"
#include "decode/line_source.h"
#include "decode/section_reader.h"
#include "io/binary_file.h"
#include "io/output_file.h"
#include "io/text_file.h"
#include "platform/file_system.h"

namespace {

// The last path component of a begin-line name: after the last "/", "\" or
// ":", so "../../.profile" gives ".profile" and "C:\DATA\X.EXE" gives "X.EXE".
std::string last_component(const std::string& name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The file that section `number` of a decoding is read from: the input
// itself, or with merging its name cut after the first "." with the number
// appended.
std::string section_file(const std::string& input_name, bool merging, std::int64_t number) {
  return merging ? section_name(input_name, number) : input_name;
}

// One decoding: what its steps share, set once at its start.
struct Decoding {
  Decoding(const Settings& settings_in, const std::string& input_name_in,
           std::string& output_name_in, LineReading reading)
      : settings(settings_in),
        input_name(input_name_in),
        output_name(output_name_in),
        merging(settings_in.merge_multiple_files != 0),
        reader(lines, merging, reading) {}

  const Settings& settings;
  const std::string& input_name;
  std::string& output_name;  // the caller's; the begin line's name when empty
  const bool merging;

  TextFile input;
  LineSource lines{input};
  SectionReader reader;
  std::string section;  // the name of the section file being read
  BinaryWriter output;
  bool output_made = false;  // an output was opened for the encoding being decoded
  FileIdentity output_identity;
  bool output_identity_known = false;
  // Without merging, the outputs of the encodings decoded before this one
  // from the same file, which a later one must not overwrite.
  std::vector<FileIdentity> earlier_outputs;

  bool read_end_line = false;
  bool warned = false;
};

// Whether `existing`, a file standing at the output's name, is one the
// decoding still reads: its first file, or with merging any section of the
// series that exists now. Asked only when a file already stands there; the
// sections are looked up one at a time, so a series of any length costs no
// memory.
bool is_an_input(const Decoding& d, const FileIdentity& first, const FileIdentity& existing) {
  if (existing == first) return true;
  FileIdentity id;
  for (std::int64_t number = 2;
       d.merging && identity_of(section_file(d.input_name, d.merging, number), id); ++number) {
    if (id == existing) return true;
  }
  return false;
}

// Picks the output name for an encoding and opens the output: the caller's
// name, unless it is empty or `from_begin_line`, else the begin line's.
// Returns false after reporting why it cannot be written.
bool open_output(Decoding& d, const BeginLine& begin, bool from_begin_line) {
  OutputRules rules;
  if (d.output_name.empty() || from_begin_line) {
    const std::string name = last_component(begin.name);
    // A NUL byte would cut the name short on its way to the system, so the
    // file written would not be the one announced; other controls (an ESC
    // or a C1 CSI starting a terminal sequence, a right-to-left override
    // turning "txt.exe" round) would make the messages lie about the name.
    // A name longer than the begin line kept is no name any system takes.
    if (name.empty() || name == "." || name == ".." || begin.name_cut ||
        holds_control(begin.name)) {
      print("Refusing output file name ", shown(begin.name), " from the begin line!\r\n");
      return false;
    }
    d.output_name = name;
    // A name from the data must not lead the write through a planted link,
    // nor hang on a FIFO.
    rules.regular_only = true;
  }
  print("    uudecoded output file will be named ", shown(d.output_name), "\r\n");
  bool earlier_output = false;
  rules.is_input = [&d, &earlier_output, first = d.input.identity()](const FileIdentity& existing) {
    earlier_output = std::find(d.earlier_outputs.begin(), d.earlier_outputs.end(), existing) !=
                     d.earlier_outputs.end();
    return earlier_output || is_an_input(d, first, existing);
  };
  const OutputOpen opened = d.output.open(d.output_name, rules);
  if (opened == OutputOpen::kOpened) {
    d.output_made = true;
    d.output_identity_known = d.output.identity(d.output_identity);
    if (d.output_identity_known) d.earlier_outputs.push_back(d.output_identity);
    return true;
  }
  if (opened == OutputOpen::kNotRegular) {
    print("Refusing to write through ", shown(d.output_name), ", which is not a regular file!\r\n");
    return false;
  }
  report_output_open_error(d.output_name);
  if (earlier_output) {
    write_text("    It holds a file decoded from an earlier encoding in the same input.\r\n");
  } else if (opened == OutputOpen::kIsAnInput) {
    write_text("    It is an input file, which writing would destroy.\r\n");
  }
  wait_for_key(d.settings, KeyWait::kWhenInteractive, "Press any key to continue...\r\n");
  return false;
}

// Whether the section file just opened is the output being written: a name
// in the data (a begin line naming "big.2") or a link made meanwhile can
// lead there, and reading it would feed the output back into itself.
bool is_the_output(const Decoding& d) {
  return d.output_identity_known && d.input.identity() == d.output_identity;
}

// "1 line" or "2 lines".
std::string count_of(std::int64_t count, std::string_view what) {
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// After a section file: the lines in it that the data cannot vouch for.
void report_damage(Decoding& d) {
  const DamageReport& damage = d.reader.damage();
  const std::string output = shown(d.output_name);
  if (damage.damaged().count > 0) {
    print("    ", shown(d.section), ": ", count_of(damage.damaged().count, "damaged data line"),
          " skipped, the first at line ", std::to_string(damage.damaged().first), ": ", output,
          " is likely corrupt.\r\n");
    d.warned = true;
  }
  if (damage.doubtful().count > 0) {
    const bool one = damage.doubtful().count == 1;
    print(
        "    ", shown(d.section), ": ", count_of(damage.doubtful().count, "doubtful line"),
        " skipped, the first at line ", std::to_string(damage.doubtful().first), ": ",
        one ? "it may be a data line stripped of its" : "they may be data lines stripped of their",
        " trailing blanks, so ", output, " may be corrupt.\r\n");
    d.warned = true;
  }
  if (damage.stray().count > 0) {
    print("    ", shown(d.section), ": ", count_of(damage.stray().count, "line"),
          " that no encoder writes decoded as data, the first at line ",
          std::to_string(damage.stray().first), ": ", output, " is likely corrupt.\r\n",
          "    If it holds several mails, save each as a numbered section (",
          shown(section_name(d.input_name, 1)), ", ", shown(section_name(d.input_name, 2)),
          ", ...) and decode them with -m.\r\n");
    d.warned = true;
  }
}

// With merging: the sections of the series after number `stopped_at` that
// exist, which the decoding did not read.
void report_later_sections(Decoding& d, std::int64_t stopped_at) {
  std::string prefix = d.input_name;
  cut_extension(prefix);
  std::int64_t later = 0, first = 0, last = 0;
  for_each_name_after(prefix, [&](const NameAfter& entry) {
    const std::string_view rest = entry.rest;
    // The names the series gives its sections: digits with no leading 0.
    if (rest.empty() || rest.size() > 18 || rest[0] == '0' ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return;
    }
    const std::int64_t number = std::stoll(std::string(rest));
    if (number <= stopped_at) return;
    first = later == 0 ? number : std::min(first, number);
    last = std::max(last, number);
    ++later;
  });
  const std::string output = shown(d.output_name);
  if (later == 1) {
    print("    A later section, ", shown(section_name(d.input_name, first)),
          ", was not read: its data is not in ", output, ".\r\n");
  } else if (later > 1) {
    print("    Later sections ", shown(section_name(d.input_name, first)), " to ",
          shown(section_name(d.input_name, last)), " (", std::to_string(later),
          " files) were not read: their data is not in ", output, ".\r\n");
  }
  if (later > 0) d.warned = true;
}

// After an encoding whose data ended without its end line: the output may
// lack its end, and with merging, sections after the one it stopped at
// (number `stopped_at`) that exist were not read.
void report_incomplete(Decoding& d, std::int64_t stopped_at) {
  if (d.read_end_line || !d.output_made) return;
  print("    No end line found: ", shown(d.output_name), " may be incomplete.\r\n");
  d.warned = true;
  if (d.merging) report_later_sections(d, stopped_at);
}

// Says that a merge ends before section `d.section`, after `why`, and waits
// for a key in the menu-driven mode.
void end_of_series(const Decoding& d, std::string_view why) {
  print(why, "    ...assuming no more sections.");
  wait_for_key(d.settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n",
               "\r\n");
}

// How the data of one section file ended.
enum class SectionEnd {
  kDataRanOut,  // the next section of a series may go on with the data
  kEndLine,     // the encoding is complete
  kBeginLine,   // a later section starts another encoding
  kNoData,      // neither data nor the end line: reported; the decoding stops
  kFailed,      // reported; the decoding stops
};

// Decodes the data lines of the section file being read into the output.
SectionEnd decode_section(Decoding& d) {
  const SectionStop stop = d.reader.read(d.output);
  if (stop == SectionStop::kWriteFailed) {
    report_write_error(d.output_name);
    return SectionEnd::kFailed;
  }
  if (d.input.read_failed()) {
    report_read_error(d.section);
    d.output.close();
    return SectionEnd::kFailed;
  }
  if (stop == SectionStop::kBeginLine) {
    report_damage(d);
    return SectionEnd::kBeginLine;
  }
  if (!d.reader.found_data()) {
    wait_for_key(d.settings, KeyWait::kAlways,
                 "\aNo legitimate data found!   Press any key to continue...");
    // With merging, what the section held and the rest of the series is
    // said below the prompt.
    if (d.merging) {
      write_text("\r\n");
      report_damage(d);
    }
    if (!d.output.close()) report_write_error(d.output_name);
    return SectionEnd::kNoData;
  }
  report_damage(d);
  return stop == SectionStop::kEndLine ? SectionEnd::kEndLine : SectionEnd::kDataRanOut;
}

// Closes the output of an encoding; false after reporting a failed write.
bool close_output(Decoding& d) {
  if (d.output.is_open() && !d.output.close()) {
    report_write_error(d.output_name);
    return false;
  }
  return true;
}

// Without merging, after an encoding that ended with its end line: the
// encodings that follow it in the same file (a mailbox saved whole), each
// decoded in turn into the file its begin line names. Returns false after a
// failure that ends the decoding.
bool decode_further_encodings(Decoding& d) {
  while (const std::optional<BeginLine> begin = find_begin_line(d.lines, true)) {
    d.output_made = false;
    d.output_identity_known = false;
    d.read_end_line = false;
    if (!open_output(d, *begin, true)) continue;
    d.reader.start_encoding();
    const SectionEnd end = decode_section(d);
    if (end == SectionEnd::kFailed || end == SectionEnd::kNoData) return false;
    // The file ended inside it: that is said when the decoding ends.
    if (end != SectionEnd::kEndLine) return true;
    d.read_end_line = true;
    if (!close_output(d)) return false;
  }
  if (d.input.read_failed()) {
    report_read_error(d.section);
    return false;
  }
  return true;
}

}  // namespace

std::int16_t decode_file_reading(const Settings& settings, const std::string& input_name,
                                 std::string& output_name, LineReading reading) {
  Decoding d(settings, input_name, output_name, reading);
  std::int64_t number = 1;
  for (;; ++number) {
    d.section = section_file(input_name, d.merging, number);
    print("Opening input file ", shown(d.section), " for decoding...\r\n");
    d.lines.clear();
    // A section's name was made here, not typed: only a regular file is
    // read, so a FIFO planted at "big.3" cannot hang the merge, nor a
    // device feed it.
    const InputOpen opened = d.input.open(d.section, InputRules{.regular_only = d.merging});
    if (opened != InputOpen::kOpened) {
      if (!d.merging) {
        print("Unable to open input file ", shown(d.section), "!\r\n");
        return -1;
      }
      end_of_series(d, opened == InputOpen::kNotRegular
                           ? "    Not reading next file (" + shown(d.section) +
                                 "): it is not a regular file\r\n"
                           : "    Unable to open next file (" + shown(d.section) + ")\r\n");
      break;
    }
    if (number == 1) {
      const std::optional<BeginLine> begin = find_begin_line(d.lines, false);
      if (!begin) {
        if (d.input.read_failed()) {
          report_read_error(d.section);
        } else {
          write_text("Unable to find begin line!\r\n");
        }
        return -1;
      }
      if (!open_output(d, *begin, false)) return -1;
      d.reader.start_encoding();
    } else if (is_the_output(d)) {
      d.input.close();
      end_of_series(
          d, "    Not reading next file (" + shown(d.section) + "): it is the output file\r\n");
      break;
    } else {
      d.reader.start_later_section();
    }
    const SectionEnd end = decode_section(d);
    if (end == SectionEnd::kFailed) return -1;
    if (end == SectionEnd::kNoData) {
      // A merge that stops at a section without data leaves the rest of
      // the series unread.
      if (d.merging) report_incomplete(d, number);
      if (d.warned) {
        wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n");
      }
      return -1;
    }
    if (end == SectionEnd::kBeginLine) {
      d.input.close();
      end_of_series(d, "    Not merging next file (" + shown(d.section) + "): line " +
                           std::to_string(d.reader.begin_line()) + " begins another encoding\r\n");
      break;
    }
    if (end == SectionEnd::kEndLine) {
      d.read_end_line = true;
      if (d.merging) {
        d.input.close();
        report_later_sections(d, number);
      } else {
        if (!close_output(d)) return -1;
        const bool went_on = decode_further_encodings(d);
        d.input.close();
        if (!went_on) return -1;
      }
      break;
    }
    d.input.close();
    if (!d.merging) break;
  }
  report_incomplete(d, number);
  if (!close_output(d)) return -1;
  // A warning must not scroll away under the menu unread.
  if (d.warned)
    wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n");
  return 0;
}

std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name) {
  return decode_file_reading(settings, input_name, output_name, LineReading::kBulk);
}
