#include "decode/decoder.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/file_names.h"
#include "common/shown_names.h"
#include "decode/begin_line.h"
#include "decode/byte_sink.h"
#include "decode/decoder_testing.h"
#include "decode/encoding_reader.h"
#include "decode/line_reader.h"
#include "io/binary_file.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "io/text_file.h"
#include "platform/file_system.h"

namespace {

// The most digits of a series' first number looked for: "big.0001".
constexpr int kWidestNumber = 4;

// The last path component of a begin-line name: after the last "/", "\" or
// ":", so "../../.profile" gives ".profile" and "C:\DATA\X.EXE" gives "X.EXE".
std::string last_component(const std::string& name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The output file as the reader's byte sink.
class OutputSink : public ByteSink {
 public:
  explicit OutputSink(BinaryWriter& writer) : writer_(writer) {}
  unsigned char* reserve(std::size_t size) override { return writer_.reserve(size); }
  void commit(std::size_t used) override { writer_.commit(used); }
  bool failed() const override { return writer_.failed(); }

 private:
  BinaryWriter& writer_;
};

// A section of a framed encoding that ended without its closing cut line
// while the data went on in the next section.
struct UnclosedSection {
  std::string name;
  std::int64_t data_lines = 0;
};

// One decoding: what its steps share, set once at its start.
struct Decoding {
  Decoding(const Settings& settings, const std::string& input_name_in, std::string& output_name_in,
           DecodeEvents& events_in, RunFiles& run_in, LineReading reading_in)
      : input_name(input_name_in),
        output_name(output_name_in),
        events(events_in),
        merging(settings.merge_multiple_files),
        reading(reading_in),
        run(run_in) {
    lines.texts_go_on(merging);
  }

  const std::string& input_name;
  std::string& output_name;  // the caller's; the begin line's name when empty
  DecodeEvents& events;
  const bool merging;
  const LineReading reading;
  // With merging, the digits of the series' numbers: "big.1" or, as other
  // encoders number their parts, "big.001".
  int width = 1;
  // With merging, the sections the folder held when the merge began, by
  // number.
  std::unordered_map<std::int64_t, ListedSection> listed;

  TextFile input;
  LineReader lines{input};
  std::string section;      // the name of the file being read
  std::int64_t number = 1;  // its number in the series
  BinaryWriter output;
  OutputSink sink{output};
  std::int64_t files_written = 0;
  FileIdentity first_input;  // the file named, or the series' first section
  FileIdentity output_identity;
  bool output_identity_known = false;
  // The outputs of the encodings decoded before this one, from the same
  // input or by the run's earlier decodings, which a later one must not
  // replace.
  RunFiles& run;
  EarlierOutput earlier = EarlierOutput::kNone;  // which of them the output refused is
  // What was told of the encoding being decoded leaves its output in doubt:
  // its data ended without the end line, or damage was seen.
  bool doubtful = false;
  // Tells of a begin line with no data after it, met in the file being read.
  const std::function<void(const BeginLine&)> no_data_after = [this](const BeginLine& begin) {
    events.begin_line_without_data(section, begin.name, begin.line);
  };
  // Data that no encoding read takes (a section that came before its begin
  // line or after its end line, another encoding between two sections of
  // one): the file and line of each, told once the file is read.
  std::vector<std::pair<std::string, std::int64_t>> passed_over;
  const std::function<void(std::int64_t)> data_passed_over = [this](std::int64_t line) {
    passed_over.emplace_back(section, line);
  };
};

// The file that section `number` of a decoding is read from: the input
// itself, or with merging its name cut after the first "." of the file's
// own name with the number appended.
std::string section_file(const Decoding& d, std::int64_t number) {
  return d.merging ? section_name(d.input_name, number, d.width) : d.input_name;
}

// Whether `existing`, a file standing at the output's name, is one the
// decoding still reads: its first file, or with merging any section of the
// series that exists now; or a file another action of the run reads. Asked only when a file already
// stands there; the sections are looked up one at a time, so a series of any length costs no
// memory.
bool is_an_input(const Decoding& d, const FileIdentity& existing) {
  if (existing == d.first_input) return true;
  FileIdentity id;
  for (const std::string& name : d.run.inputs) {
    if (identity_of(name, id) && id == existing) return true;
  }
  // The sections the merge will read, up to the first gap: looked up only
  // where the folder's listing leaves it open that one is the file.
  for (std::int64_t number = 2; d.merging; ++number) {
    const auto listed = d.listed.find(number);
    if (listed == d.listed.end()) break;
    const std::uint64_t index = listed->second.index;
    if ((index == 0 || index == existing.index) && identity_of(section_file(d, number), id) &&
        id == existing) {
      return true;
    }
  }
  return false;
}

// Picks the output name for an encoding and opens the output: the caller's
// name for the first encoding, unless it is empty, else the begin line's.
// Returns false after telling why it cannot be written.
bool start_output(Decoding& d, const BeginLine& begin, bool first_encoding) {
  OutputRules rules;
  if (d.output_name.empty() || !first_encoding) {
    const std::string name = last_component(begin.name);
    // A NUL byte would cut the name short on its way to the system, so the
    // file written would not be the one announced; other controls (an ESC
    // or a C1 CSI starting a terminal sequence, a right-to-left override
    // turning "txt.exe" round) would make the messages lie about the name.
    // A name longer than the begin line kept is no name any system takes.
    // A name the system takes for another file's (a short name on Windows)
    // would replace that file under a name no message showed.
    if (name.empty() || name == "." || name == ".." || begin.name_cut ||
        refused_from_begin_line(begin.name) || names_a_file_spelled_otherwise(name)) {
      d.events.begin_name_refused(begin.name);
      return false;
    }
    d.output_name = name;
    // A name from the data must not lead the write through a planted link,
    // nor hang on a FIFO.
    rules.regular_only = true;
  }
  d.events.output_named(d.output_name);
  d.doubtful = false;
  // Asked again when the output is put in place: what it refers to lives
  // as long as the decoding.
  d.earlier = EarlierOutput::kNone;
  rules.is_input = [&d](const FileIdentity& existing) {
    d.earlier = d.run.earlier_output(existing);
    return d.earlier != EarlierOutput::kNone || is_an_input(d, existing);
  };
  switch (d.output.open(d.output_name, rules)) {
    case OutputOpen::kOpened:
      ++d.files_written;
      d.output_identity_known = d.output.identity(d.output_identity);
      return true;
    case OutputOpen::kNotRegular:
      d.events.output_refused(d.output_name, OutputRefusal::kNotRegular, "");
      return false;
    case OutputOpen::kIsAnInput:
      d.events.output_refused(d.output_name,
                              d.earlier == EarlierOutput::kDecoded ? OutputRefusal::kEarlierOutput
                              : d.earlier == EarlierOutput::kEncoded
                                  ? OutputRefusal::kEarlierEncoding
                                  : OutputRefusal::kIsAnInput,
                              "");
      return false;
    case OutputOpen::kCannotOpen:
      break;
  }
  d.events.output_refused(d.output_name, OutputRefusal::kCannotOpen, d.output.failure_reason());
  return false;
}

// Closes the output of an encoding; false after telling of a failed write.
// An output in doubt replaces no file: it is put beside one standing at its
// name.
bool close_output(Decoding& d) {
  if (!d.output.is_open()) return true;
  std::string beside;
  if (!(d.doubtful ? d.output.close_beside(beside) : d.output.close())) {
    if (d.output.not_put_in_place()) {
      d.events.not_put_in_place(d.output_name, d.output.failure_reason());
    } else {
      d.events.write_failed(d.output_name, d.output.failure_reason());
    }
    return false;
  }
  if (!beside.empty()) d.events.put_beside(d.output_name, beside);
  // Known only now: a file thrown away may leave its number to another.
  if (d.output_identity_known) d.run.decoded_outputs.insert(d.output_identity);
  return true;
}

// With merging: the sections of the series after number `stopped_at` that
// exist, which the decoding did not read.
void report_later_sections(Decoding& d, std::int64_t stopped_at) {
  const SectionsFound later = sections_after(d.input_name, stopped_at, d.width);
  if (later.count > 0) {
    d.events.later_sections_unread(section_name(d.input_name, later.first, d.width),
                                   section_name(d.input_name, later.last, d.width), later.count,
                                   d.output_name);
  }
}

// Opens section `number` of a merge; false after telling why the merge
// ends before it.
bool open_next_section(Decoding& d) {
  d.input.close();
  ++d.number;
  d.section = section_file(d, d.number);
  d.events.opening_section(d.section);
  d.lines.start_text();
  // A section's name was made here, not typed: only a regular file is
  // read, so a FIFO planted at "big.3" cannot hang the merge, nor a device
  // feed it.
  const auto listed = d.listed.find(d.number);
  const InputOpen opened = d.input.open(
      d.section, InputRules{.regular_only = true,
                            .listed_regular = listed != d.listed.end() && listed->second.regular});
  if (opened != InputOpen::kOpened) {
    d.events.series_ends(
        d.section, opened == InputOpen::kNotRegular ? SeriesEnd::kNotRegular : SeriesEnd::kMissing,
        0);
    return false;
  }
  // A name in the data (a begin line naming "big.2") or a link made
  // meanwhile can lead to the output, and reading it would feed the output
  // back into itself.
  if (d.output_identity_known && d.input.identity() == d.output_identity) {
    d.input.close();
    d.events.series_ends(d.section, SeriesEnd::kIsTheOutput, 0);
    return false;
  }
  return true;
}

// How the decoding of one encoding ended.
struct EncodingEnd {
  SectionEnd how;
  std::optional<DecodeOutcome> failure = {};  // a failure that ends the whole decoding
  std::optional<BeginLine> next = {};         // with kBeginLine: the encoding that begins
};

// With merging, after an encoding: the sections the data went on after
// that ended without their closing cut line, which a mailer that clips a
// mail cuts off first.
void report_cut_short(Decoding& d, const std::vector<UnclosedSection>& unclosed,
                      std::int64_t most_lines) {
  for (const UnclosedSection& section : unclosed) {
    d.events.section_cut_short(section.name, d.output_name, section.data_lines, most_lines);
    d.doubtful = true;
  }
}

// Decodes one encoding, from the section holding its begin line through
// every later section, into the output already opened.
EncodingEnd decode_encoding(Decoding& d, const BeginLine& begin) {
  EncodingReader reader(begin, d.reading);
  std::vector<UnclosedSection> unclosed;
  std::int64_t most_lines = 0;  // of the sections the data went on after
  for (bool first = true;; first = false) {
    const SectionEnd end = reader.read_section(d.lines, d.sink, first);
    const SectionFacts& facts = reader.section();
    if (end == SectionEnd::kWriteFailed) {
      // What was written cannot be whole: the file it would replace stays.
      d.output.discard();
      d.events.write_failed(d.output_name, d.output.failure_reason());
      return {end, DecodeOutcome::kWriteFailed};
    }
    if (d.input.read_failed()) {
      d.events.read_failed(d.section, d.input.failure_reason());
      d.output.discard();
      return {end, DecodeOutcome::kReadFailed};
    }
    if (!facts.found_data && end != SectionEnd::kBeginLine) {
      d.doubtful = true;
      d.events.no_data(d.merging);
      // With merging, what the section held, and what the merge leaves
      // unread, are told too.
      if (d.merging) {
        if (facts.damage.any()) d.events.damage_found(d.section, d.output_name, facts.damage);
        report_cut_short(d, unclosed, most_lines);
        d.events.incomplete(d.output_name);
        report_later_sections(d, d.number);
      }
      return {end, DecodeOutcome::kNoData};
    }
    if (facts.damage.any()) {
      d.events.damage_found(d.section, d.output_name, facts.damage);
      d.doubtful = true;
    }
    for (const auto& [name, line] : facts.begin_lines_without_data) {
      d.events.begin_line_without_data(d.section, name, line);
    }
    for (const std::int64_t line : facts.encodings_passed_over) d.data_passed_over(line);
    const UnclosedSection ended{d.section, facts.data_lines};
    const bool went_on = d.merging && end == SectionEnd::kEndOfText && open_next_section(d);
    if (!went_on) {
      report_cut_short(d, unclosed, most_lines);
      if (end == SectionEnd::kBeginLine) return {end, std::nullopt, reader.next_begin()};
      return {end, std::nullopt};
    }
    // The data goes on in the next section: a section that ended without
    // its closing cut line may have been cut short, which the sections
    // around it tell.
    if (facts.opened && !facts.closed) unclosed.push_back(ended);
    most_lines = std::max(most_lines, ended.data_lines);
  }
}

}  // namespace

DecodeResult decode_file_reading(const Settings& settings, const std::string& input_name,
                                 std::string& output_name, DecodeEvents& events, RunFiles& run,
                                 LineReading reading) {
  Decoding d(settings, input_name, output_name, events, run, reading);
  const auto result = [&d](DecodeOutcome outcome) -> DecodeResult {
    return {outcome, d.files_written};
  };
  // The width of the series' numbers is that of the first section found.
  for (int width = 1; d.merging && width <= kWidestNumber; ++width) {
    FileIdentity found;
    if (identity_of(section_name(input_name, 1, width), found)) {
      d.width = width;
      break;
    }
  }
  if (d.merging) {
    for_each_section(input_name, d.width,
                     [&d](const ListedSection& section) { d.listed[section.number] = section; });
  }
  d.section = section_file(d, 1);
  events.opening_section(d.section);
  const auto listed = d.listed.find(1);
  const InputOpen opened = d.input.open(
      d.section, InputRules{.regular_only = d.merging,
                            .listed_regular = listed != d.listed.end() && listed->second.regular});
  if (opened != InputOpen::kOpened) {
    // The first section is named as the one input is.
    if (!d.merging || opened == InputOpen::kCannotOpen) {
      events.input_unopened(d.section, d.input.failure_reason());
      return result(DecodeOutcome::kInputUnopened);
    }
    events.series_ends(
        d.section, opened == InputOpen::kNotRegular ? SeriesEnd::kNotRegular : SeriesEnd::kMissing,
        0);
    return result(DecodeOutcome::kInputUnopened);
  }
  d.first_input = d.input.identity();
  d.lines.start_text();
  std::optional<BeginLine> begin = find_begin_line(d.lines, d.no_data_after, d.data_passed_over);
  if (!begin) {
    if (d.input.read_failed()) {
      events.read_failed(d.section, d.input.failure_reason());
      return result(DecodeOutcome::kReadFailed);
    }
    events.no_begin_line();
    return result(DecodeOutcome::kNoBeginLine);
  }
  // Each encoding in turn: with merging the one the series holds; without,
  // every one the file holds (a mailbox saved whole), each into the file
  // its begin line names.
  DecodeOutcome outcome = DecodeOutcome::kComplete;
  bool decoded_any = false;
  for (bool first = true; begin; first = false) {
    if (!start_output(d, *begin, first)) {
      // A mailbox's decoding goes on past an encoding it refused, the first
      // too; a series is that one encoding. The refused one is read to its
      // end all the same, its bytes dropped: where it ends, the next mail
      // may start, as after any other.
      if (d.merging) return result(DecodeOutcome::kOutputRefused);
      EncodingReader refused(*begin, d.reading);
      DiscardSink nowhere;
      const SectionEnd end = refused.read_section(d.lines, nowhere, true);
      begin = end == SectionEnd::kBeginLine
                  ? refused.next_begin()
                  : find_begin_line(d.lines, d.no_data_after, d.data_passed_over,
                                    end == SectionEnd::kEndLine);
      continue;
    }
    decoded_any = true;
    const EncodingEnd end = decode_encoding(d, *begin);
    if (end.failure) {
      if (*end.failure == DecodeOutcome::kNoData) {
        if (!close_output(d)) return result(DecodeOutcome::kWriteFailed);
      }
      return result(*end.failure);
    }
    // With merging, another encoding's begin line ends the series there.
    if (d.merging && end.how == SectionEnd::kBeginLine) {
      d.events.series_ends(d.section, SeriesEnd::kAnotherEncoding, end.next->line);
    }
    if (end.how != SectionEnd::kEndLine) {
      d.events.incomplete(d.output_name);
      d.doubtful = true;
      outcome = DecodeOutcome::kIncomplete;
    }
    if (d.merging) report_later_sections(d, d.number);
    if (!close_output(d)) return result(DecodeOutcome::kWriteFailed);
    if (d.merging) break;
    d.output_identity_known = false;
    begin = end.how == SectionEnd::kBeginLine
                ? end.next
                : find_begin_line(d.lines, d.no_data_after, d.data_passed_over,
                                  end.how == SectionEnd::kEndLine);
  }
  for (const auto& [section, line] : d.passed_over) events.data_passed_over(section, line);
  d.input.close();
  return result(decoded_any ? outcome : DecodeOutcome::kOutputRefused);
}

DecodeResult decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, DecodeEvents& events, RunFiles& run) {
  return decode_file_reading(settings, input_name, output_name, events, run, LineReading::kBulk);
}

DecodeResult decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, DecodeEvents& events) {
  RunFiles run;
  return decode_file(settings, input_name, output_name, events, run);
}
