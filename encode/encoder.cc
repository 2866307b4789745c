#include "encode/encoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "codec/cell_codec.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "common/file_names.h"
#include "io/binary_file.h"
#include "io/output_file.h"
#include "platform/file_system.h"

static_assert(BinaryReader::kReadSlack >= kBulkSlack);

namespace {

// How a section ended.
enum class SectionEnd {
  kBudgetSpent,  // more input may follow, in the next section
  kLast,         // the input is exhausted, or a read or write failed
};

// Writes one section's contents between its cut lines: the begin line for
// section 1, data lines until the budget is spent or the input ends, and the
// terminator and end lines when it ended.
SectionEnd encode_section(const Settings& settings, BinaryReader& input, BinaryWriter& output,
                          std::string_view carried_name, std::int64_t section_number) {
  if (section_number == 1) {
    output.write(kBeginLinePrefix.data(), kBeginLinePrefix.size());
    output.write(carried_name.data(), carried_name.size());
    output.write("\r\n", 2);
  }
  const auto cells = static_cast<std::size_t>(settings.cells_per_line);
  const std::size_t line_bytes = kBytesPerCell * cells;
  // A full line with its CR LF; full lines go in bulk, as many at a time as
  // the writer takes at once.
  const auto full_length = static_cast<std::int64_t>(kCharsPerCell * cells + 3);
  const std::int64_t lines_at_a_time =
      static_cast<std::int64_t>(kMaxRequest - kBulkSlack) / full_length;
  const bool split = settings.split_large_files;
  const std::int64_t budget = settings.max_output_size;
  // Counted in 64 bits: a budget near the 32-bit limit must still trip.
  // Nothing written yet in this section while it is 0: every line counts.
  std::int64_t running_count = 0;
  for (;;) {
    // After each line the length of the line just written estimates the
    // next: the section ends once running_count + length > budget. So full
    // lines run until (budget - running_count) / full_length of them are
    // written, and at least one.
    const std::int64_t lines =
        split ? std::clamp<std::int64_t>((budget - running_count) / full_length, 1, lines_at_a_time)
              : lines_at_a_time;
    const std::size_t wanted = static_cast<std::size_t>(lines) * line_bytes;
    const unsigned char* data = nullptr;
    const std::size_t got = input.next(wanted, line_bytes, data);
    // A failed read is not the end of the input: no terminator is written,
    // so nobody can take the truncated encoding for a whole one.
    if (input.read_failed()) return SectionEnd::kLast;

    const std::size_t full = got / line_bytes;
    if (full > 0) {
      char* out = reinterpret_cast<char*>(
          output.reserve(full * static_cast<std::size_t>(full_length) + kBulkSlack));
      output.commit(encode_data_lines(data, cells, full, out));
      if (output.failed()) return SectionEnd::kLast;
      running_count += static_cast<std::int64_t>(full) * full_length;
      if (split && running_count + full_length > budget) return SectionEnd::kBudgetSpent;
    }
    const std::size_t rest = got - full * line_bytes;
    if (rest > 0) {
      const unsigned char* source = data + full * line_bytes;
      unsigned char padded[kMaxCellsPerLine * kBytesPerCell];
      if (rest % kBytesPerCell != 0) {
        // The last cell's missing bytes are those the previous line of this
        // section left at the same positions, zero on a section's first line.
        if (running_count == 0) {
          std::memset(padded, 0, sizeof padded);
        } else {
          std::memcpy(padded, source - line_bytes, line_bytes);
        }
        std::memcpy(padded, source, rest);
        source = padded;
      }
      char* line = reinterpret_cast<char*>(output.reserve(kMaxDataLine));
      const std::int16_t length = encode_line(source, line, static_cast<std::int16_t>(rest));
      output.commit(static_cast<std::size_t>(length));
      if (output.failed()) return SectionEnd::kLast;
      running_count += length;
      if (split && running_count + length > budget) return SectionEnd::kBudgetSpent;
    }
    if (got < wanted) break;  // the input is exhausted
  }
  output.write(kTerminatorAndEnd.data(), kTerminatorAndEnd.size());
  return SectionEnd::kLast;
}

}  // namespace

EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events) {
  RunFiles run;
  return encode_file(settings, input_name, output_name, events, run);
}

EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events, RunFiles& run) {
  std::int64_t section_number = 1;
  events.opening_input(input_name);
  // The begin line carries the file's own name, without the folders it
  // stands in: those are the sender's, and a decoder that kept them would
  // write the file elsewhere than the receiver's folder, or fail.
  const std::string_view carried = own_name(input_name);
  // A line break in the name would end the begin line early, and the rest
  // of the name would read as data; a name of blanks alone leaves a begin
  // line with no name, which no decoder takes for one, so the encoding
  // could never be decoded. A decoder keeps kMaxBeginLine characters of a
  // begin line; no system takes so long a name, but an encoding that cannot
  // be decoded is never written.
  std::optional<NameFault> fault;
  if (carried.find_first_of("\r\n") != std::string_view::npos) {
    fault = NameFault::kLineBreak;
  } else if (!carried.empty() && carried.find_first_not_of(" \t\v\f") == std::string::npos) {
    fault = NameFault::kBlanksAlone;
  } else if (kBeginLinePrefix.size() + carried.size() > kMaxBeginLine) {
    fault = NameFault::kTooLong;
  }
  if (fault) {
    events.input_name_refused(input_name, *fault);
    return {EncodeOutcome::kNameRefused};
  }
  BinaryReader input;
  if (!input.open(input_name)) {
    events.input_unopened(input_name, input.failure_reason());
    return {EncodeOutcome::kInputUnopened};
  }
  // Only the exact name the user typed is theirs to point anywhere. A name
  // the program makes ("big.uue", "big.3") gets a regular file of its own or
  // nothing: a link, FIFO or device planted at it is never written over.
  const bool made_here = output_name.empty() || settings.split_large_files;
  if (output_name.empty()) {
    output_name = input_name;
    cut_extension(output_name);
    output_name += "uue";
  }
  const std::string series = output_name;
  // With splitting, what the series now holds besides this encoding's
  // sections: a merge of it would run on into older ones.
  const auto ended = [&](EncodeOutcome outcome, std::int64_t whole) -> EncodeResult {
    if (settings.split_large_files && whole > 0) {
      if (outcome != EncodeOutcome::kEncoded) {
        events.sections_unwritten(section_name(series, whole + 1));
      }
      // What stands at the name of a section that could not be opened has
      // been told of already.
      const SectionsFound older =
          sections_after(series, whole + (outcome == EncodeOutcome::kSectionUnopened ? 1 : 0));
      if (older.count > 0) {
        events.older_sections_left(section_name(series, older.first),
                                   section_name(series, older.last), older.count);
      }
    }
    return {outcome, whole};
  };
  // "notes.1" encoded with splitting on would otherwise replace itself.
  const FileIdentity input_identity = input.identity();
  EarlierOutput earlier = EarlierOutput::kNone;  // what the section refused is
  const OutputRules rules{[input_identity, &earlier, &run](const FileIdentity& existing) {
                            earlier = run.earlier_output(existing);
                            return earlier != EarlierOutput::kNone || existing == input_identity;
                          },
                          made_here};
  BinaryWriter output;
  for (std::int64_t written = 0;; ++written) {
    if (settings.split_large_files) output_name = section_name(output_name, section_number);
    events.writing_section(output_name);
    earlier = EarlierOutput::kNone;
    const OutputOpen opened = output.open(output_name, rules);
    if (opened == OutputOpen::kIsAnInput && earlier != EarlierOutput::kNone) {
      events.section_is_earlier_output(output_name, earlier);
      return ended(EncodeOutcome::kSectionUnopened, written);
    }
    if (opened != OutputOpen::kOpened) {
      events.section_unopened(output_name, opened, output.failure_reason());
      return ended(EncodeOutcome::kSectionUnopened, written);
    }
    FileIdentity section;
    const bool section_known = output.identity(section);
    output.write(kSectionOpening.data(), kSectionOpening.size());
    const SectionEnd end = encode_section(settings, input, output, carried, section_number);
    output.write(kSectionClosing.data(), kSectionClosing.size());
    ++section_number;
    // A section cut short by a failed read never takes the place of what
    // stood at its name.
    if (input.read_failed()) {
      output.discard();
      events.read_failed(input_name, input.failure_reason());
      return ended(EncodeOutcome::kReadFailed, written);
    }
    if (!output.close()) {
      if (output.not_put_in_place()) {
        events.not_put_in_place(output_name, output.failure_reason());
      } else {
        events.write_failed(output_name, output.failure_reason());
      }
      return ended(EncodeOutcome::kWriteFailed, written);
    }
    // Put in place: no later action of the run replaces it.
    if (section_known) run.encoded_outputs.insert(section);
    if (end == SectionEnd::kLast) return ended(EncodeOutcome::kEncoded, written + 1);
  }
}
