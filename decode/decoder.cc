#include "decode/decoder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/file_names.h"
#include "common/shown_names.h"
#include "decode/begin_line.h"
#include "decode/decoder_testing.h"
#include "decode/line_source.h"
#include "decode/section_reader.h"
#include "io/binary_file.h"
#include "io/input_file.h"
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
// itself, or with merging its name cut after the first "." of the file's
// own name with the number appended.
std::string section_file(const std::string& input_name, bool merging, std::int64_t number) {
  return merging ? section_name(input_name, number) : input_name;
}

// One decoding: what its steps share, set once at its start.
struct Decoding {
  Decoding(const Settings& settings, const std::string& input_name_in, std::string& output_name_in,
           DecodeEvents& events_in, LineReading reading)
      : input_name(input_name_in),
        output_name(output_name_in),
        events(events_in),
        merging(settings.merge_multiple_files),
        reader(lines, merging, reading) {}

  const std::string& input_name;
  std::string& output_name;  // the caller's; the begin line's name when empty
  DecodeEvents& events;
  const bool merging;

  TextFile input;
  LineSource lines{input};
  SectionReader reader;
  std::string section;  // the name of the section file being read
  BinaryWriter output;
  std::int64_t files_written = 0;
  bool output_made = false;  // an output was opened for the encoding being decoded
  FileIdentity output_identity;
  bool output_identity_known = false;
  // Without merging, the outputs of the encodings decoded before this one
  // from the same file, which a later one must not overwrite.
  std::vector<FileIdentity> earlier_outputs;
  bool earlier_output = false;  // the output refused is one of earlier_outputs
  bool read_end_line = false;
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
// Returns false after telling why it cannot be written.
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
        refused_from_begin_line(begin.name)) {
      d.events.begin_name_refused(begin.name);
      return false;
    }
    d.output_name = name;
    // A name from the data must not lead the write through a planted link,
    // nor hang on a FIFO.
    rules.regular_only = true;
  }
  d.events.output_named(d.output_name);
  // Asked again when the output is put in place: what it refers to lives
  // as long as the decoding.
  d.earlier_output = false;
  rules.is_input = [&d, first = d.input.identity()](const FileIdentity& existing) {
    d.earlier_output = std::find(d.earlier_outputs.begin(), d.earlier_outputs.end(), existing) !=
                       d.earlier_outputs.end();
    return d.earlier_output || is_an_input(d, first, existing);
  };
  switch (d.output.open(d.output_name, rules)) {
    case OutputOpen::kOpened:
      d.output_made = true;
      ++d.files_written;
      d.output_identity_known = d.output.identity(d.output_identity);
      if (d.output_identity_known) d.earlier_outputs.push_back(d.output_identity);
      return true;
    case OutputOpen::kNotRegular:
      d.events.output_refused(d.output_name, OutputRefusal::kNotRegular);
      return false;
    case OutputOpen::kIsAnInput:
      d.events.output_refused(d.output_name, d.earlier_output ? OutputRefusal::kEarlierOutput
                                                              : OutputRefusal::kIsAnInput);
      return false;
    case OutputOpen::kCannotOpen:
      break;
  }
  d.events.output_refused(d.output_name, OutputRefusal::kCannotOpen);
  return false;
}

// Whether the section file just opened is the output being written: a name
// in the data (a begin line naming "big.2") or a link made meanwhile can
// lead there, and reading it would feed the output back into itself.
bool is_the_output(const Decoding& d) {
  return d.output_identity_known && d.input.identity() == d.output_identity;
}

// After a section file: the lines in it that the data cannot vouch for.
void report_damage(Decoding& d) {
  const DamageReport& damage = d.reader.damage();
  if (damage.damaged().count > 0 || damage.doubtful().count > 0 || damage.stray().count > 0) {
    d.events.damage_found(d.section, d.input_name, d.output_name, damage);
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
  if (later > 0) {
    d.events.later_sections_unread(section_name(d.input_name, first),
                                   section_name(d.input_name, last), later, d.output_name);
  }
}

// After an encoding whose data ended without its end line: the output may
// lack its end, and with merging, sections after the one it stopped at
// (number `stopped_at`) that exist were not read.
void report_incomplete(Decoding& d, std::int64_t stopped_at) {
  if (d.read_end_line || !d.output_made) return;
  d.events.incomplete(d.output_name);
  if (d.merging) report_later_sections(d, stopped_at);
}

// How the data of one section file ended.
enum class SectionEnd {
  kDataRanOut,  // the next section of a series may go on with the data
  kEndLine,     // the encoding is complete
  kBeginLine,   // a later section starts another encoding
  kNoData,      // neither data nor the end line: told; the decoding stops
  kReadFailed,  // told; the decoding stops
  kWriteFailed,
};

// Decodes the data lines of the section file being read into the output.
SectionEnd decode_section(Decoding& d) {
  const SectionStop stop = d.reader.read(d.output);
  if (stop == SectionStop::kWriteFailed) {
    d.output.discard();
    d.events.write_failed(d.output_name, d.output.failure_reason());
    return SectionEnd::kWriteFailed;
  }
  if (d.input.read_failed()) {
    d.events.read_failed(d.section, d.input.failure_reason());
    d.output.discard();
    return SectionEnd::kReadFailed;
  }
  if (stop == SectionStop::kBeginLine) {
    report_damage(d);
    return SectionEnd::kBeginLine;
  }
  if (!d.reader.found_data()) {
    d.events.no_data(d.merging);
    // With merging, what the section held is told too.
    if (d.merging) report_damage(d);
    if (!d.output.close()) d.events.write_failed(d.output_name, d.output.failure_reason());
    return SectionEnd::kNoData;
  }
  report_damage(d);
  return stop == SectionStop::kEndLine ? SectionEnd::kEndLine : SectionEnd::kDataRanOut;
}

// Closes the output of an encoding; false after telling of a failed write.
bool close_output(Decoding& d) {
  if (d.output.is_open() && !d.output.close()) {
    d.events.write_failed(d.output_name, d.output.failure_reason());
    return false;
  }
  return true;
}

// What a section that stopped the decoding makes of its outcome.
DecodeOutcome outcome_of(SectionEnd end) {
  switch (end) {
    case SectionEnd::kNoData:
      return DecodeOutcome::kNoData;
    case SectionEnd::kReadFailed:
      return DecodeOutcome::kReadFailed;
    default:
      return DecodeOutcome::kWriteFailed;
  }
}

// Without merging, after an encoding that ended with its end line: the
// encodings that follow it in the same file (a mailbox saved whole), each
// decoded in turn into the file its begin line names. The last may end
// without its end line, which the caller tells. Returns the outcome of a
// failure that ends the decoding.
std::optional<DecodeOutcome> decode_further_encodings(Decoding& d) {
  while (const std::optional<BeginLine> begin = find_begin_line(d.lines, true)) {
    d.output_made = false;
    d.output_identity_known = false;
    d.read_end_line = false;
    if (!open_output(d, *begin, true)) continue;
    d.reader.start_encoding();
    const SectionEnd end = decode_section(d);
    if (end != SectionEnd::kEndLine && end != SectionEnd::kDataRanOut) return outcome_of(end);
    if (end == SectionEnd::kDataRanOut) return std::nullopt;
    d.read_end_line = true;
    if (!close_output(d)) return DecodeOutcome::kWriteFailed;
  }
  if (d.input.read_failed()) {
    d.events.read_failed(d.section, d.input.failure_reason());
    return DecodeOutcome::kReadFailed;
  }
  return std::nullopt;
}

}  // namespace

DecodeResult decode_file_reading(const Settings& settings, const std::string& input_name,
                                 std::string& output_name, DecodeEvents& events,
                                 LineReading reading) {
  Decoding d(settings, input_name, output_name, events, reading);
  const auto result = [&d](DecodeOutcome outcome) -> DecodeResult {
    return {outcome, d.files_written};
  };
  std::int64_t number = 1;
  for (;; ++number) {
    d.section = section_file(input_name, d.merging, number);
    events.opening_section(d.section);
    d.lines.clear();
    // A section's name was made here, not typed: only a regular file is
    // read, so a FIFO planted at "big.3" cannot hang the merge, nor a
    // device feed it.
    const InputOpen opened = d.input.open(d.section, InputRules{.regular_only = d.merging});
    if (opened != InputOpen::kOpened) {
      if (!d.merging) {
        events.input_unopened(d.section);
        return result(DecodeOutcome::kInputUnopened);
      }
      events.series_ends(
          d.section,
          opened == InputOpen::kNotRegular ? SeriesEnd::kNotRegular : SeriesEnd::kMissing, 0);
      break;
    }
    if (number == 1) {
      const std::optional<BeginLine> begin = find_begin_line(d.lines, false);
      if (!begin) {
        if (d.input.read_failed()) {
          events.read_failed(d.section, d.input.failure_reason());
          return result(DecodeOutcome::kReadFailed);
        }
        events.no_begin_line();
        return result(DecodeOutcome::kNoBeginLine);
      }
      if (!open_output(d, *begin, false)) return result(DecodeOutcome::kOutputRefused);
      d.reader.start_encoding();
    } else if (is_the_output(d)) {
      d.input.close();
      events.series_ends(d.section, SeriesEnd::kIsTheOutput, 0);
      break;
    } else {
      d.reader.start_later_section();
    }
    const SectionEnd end = decode_section(d);
    if (end == SectionEnd::kNoData) {
      // A merge that stops at a section without data leaves the rest of
      // the series unread.
      if (d.merging) report_incomplete(d, number);
      return result(DecodeOutcome::kNoData);
    }
    if (end == SectionEnd::kReadFailed || end == SectionEnd::kWriteFailed) {
      return result(outcome_of(end));
    }
    if (end == SectionEnd::kBeginLine) {
      d.input.close();
      events.series_ends(d.section, SeriesEnd::kAnotherEncoding, d.reader.begin_line());
      break;
    }
    if (end == SectionEnd::kEndLine) {
      d.read_end_line = true;
      if (d.merging) {
        d.input.close();
        report_later_sections(d, number);
      } else {
        if (!close_output(d)) return result(DecodeOutcome::kWriteFailed);
        const std::optional<DecodeOutcome> failed = decode_further_encodings(d);
        d.input.close();
        if (failed) return result(*failed);
      }
      break;
    }
    d.input.close();
    if (!d.merging) break;
  }
  report_incomplete(d, number);
  if (!close_output(d)) return result(DecodeOutcome::kWriteFailed);
  if (d.files_written == 0) return result(DecodeOutcome::kInputUnopened);
  return result(d.read_end_line || !d.output_made ? DecodeOutcome::kComplete
                                                  : DecodeOutcome::kIncomplete);
}

DecodeResult decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, DecodeEvents& events) {
  return decode_file_reading(settings, input_name, output_name, events, LineReading::kBulk);
}
