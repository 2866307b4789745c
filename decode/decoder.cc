#include "decode/decoder.h"

#include <algorithm>
#include <cstring>

#include "codec/cell_codec.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "common/file_names.h"
#include "common/messages.h"
#include "common/printing.h"
#include "console/console.h"
#include "console/shown_names.h"
#include "decode/damage.h"
#include "decode/decoder_testing.h"
#include "io/binary_file.h"
#include "io/output_file.h"
#include "io/text_file.h"
#include "platform/file_system.h"

static_assert(TextFile::kReadSlack >= kBulkSlack);

namespace {

// How the decoding of one section file ended.
enum class SectionEnd {
  kDataRanOut,  // the next section of a series may go on with the data
  kEndLine,     // the decoding is complete
  kFailed,      // reported; the decoding stops
};

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads `piece`, a line that starts with "begin ", as "begin %o %s": the
// mode may carry a sign and must have an octal digit; it stops at the first
// other byte, so "begin 689 x" names "89". False, with no name, when it has
// no mode or no name: "begin with this one..." above the data is mail text.
bool read_begin_line(std::string_view piece, std::string& name_out) {
  std::size_t i = kBeginMark.size();
  while (i < piece.size() && is_space(piece[i])) ++i;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '7') ++i;
  if (i == digits) return false;
  while (i < piece.size() && is_space(piece[i])) ++i;
  const std::size_t name_start = i;
  while (i < piece.size() && !is_space(piece[i])) ++i;
  name_out.assign(piece.substr(name_start, i - name_start));
  return !name_out.empty();
}

// The last path component of a begin-line name: after the last "/", "\" or
// ":", so "../../.profile" gives ".profile" and "C:\DATA\X.EXE" gives "X.EXE".
std::string last_component(const std::string& name) {
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Decodes one line into `out` (room for 63 bytes) and returns its count. A
// line shorter than its count character calls for (only ever taken as data
// without merging) reads the characters it lacks as value 0, so a line that
// lost its trailing spaces gives its bytes back; nothing past its end is read.
std::size_t decode_piece(std::string_view piece, unsigned char* out) {
  const int count = six_bit_value(piece.front());
  // The characters the line needs before its LF.
  const std::size_t needed = data_line_length(count) - 1;
  std::string_view text = piece;
  if (text.back() == '\n') text.remove_suffix(1);
  if (text.size() >= needed) {
    decode_line(text.data(), out);
  } else {
    // The count character stays, even when it is the LF of an empty line.
    char padded[1 + kCharsPerCell * kMaxLineCells];
    std::memset(padded, '`', sizeof padded);
    padded[0] = piece.front();
    if (!text.empty()) std::memcpy(padded + 1, text.data() + 1, text.size() - 1);
    decode_line(padded, out);
  }
  return static_cast<std::size_t>(count);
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
           std::string& output_name_in, LineReading reading_in)
      : settings(settings_in),
        input_name(input_name_in),
        output_name(output_name_in),
        merging(settings_in.merge_multiple_files != 0),
        reading(reading_in) {}

  const Settings& settings;
  const std::string& input_name;
  std::string& output_name;  // the caller's; the begin line's name when empty
  const bool merging;
  const LineReading reading;

  TextFile input;
  std::string section;  // the name of the section file being read
  BinaryWriter output;
  FileIdentity output_identity;
  bool output_identity_known = false;

  // What the decoding can tell of damage (decode/damage.h).
  bool read_end_line = false;
  DamagedLines damaged;      // of the section file being read, with merging
  std::int64_t foreign = 0;  // lines no encoder writes, decoded without merging
  std::int64_t first_foreign = 0;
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

// Picks the output name for a decoding and opens the output. Returns false
// after reporting why it cannot be written.
bool open_output(Decoding& d, const std::string& begin_name) {
  OutputRules rules;
  if (d.output_name.empty()) {
    const std::string name = last_component(begin_name);
    // A NUL byte would cut the name short on its way to the system, so the
    // file written would not be the one announced; other controls (an ESC
    // or a C1 CSI starting a terminal sequence, a right-to-left override
    // turning "txt.exe" round) would make the messages lie about the name.
    if (name.empty() || name == "." || name == ".." || holds_control(begin_name)) {
      print("Refusing output file name ", shown(begin_name), " from the begin line!\r\n");
      return false;
    }
    d.output_name = name;
    // A name from the data must not lead the write through a planted link,
    // nor hang on a FIFO.
    rules.regular_only = true;
  }
  print("    uudecoded output file will be named ", shown(d.output_name), "\r\n");
  rules.is_input = [&d, first = d.input.identity()](const FileIdentity& existing) {
    return is_an_input(d, first, existing);
  };
  const OutputOpen opened = d.output.open(d.output_name, rules);
  if (opened == OutputOpen::kOpened) {
    d.output_identity_known = d.output.identity(d.output_identity);
    return true;
  }
  if (opened == OutputOpen::kNotRegular) {
    print("Refusing to write through ", shown(d.output_name), ", which is not a regular file!\r\n");
    return false;
  }
  report_output_open_error(d.output_name);
  if (opened == OutputOpen::kIsAnInput) {
    write_text("    It is an input file, which writing would destroy.\r\n");
  }
  wait_for_key(d.settings, KeyWait::kWhenInteractive, "Press any key to continue...\r\n");
  return false;
}

// Finds the begin line in the first section file and opens the output it
// names. Returns false after reporting why the decoding cannot start.
bool start_output(Decoding& d) {
  std::string begin_name;
  if (find_begin_line(d.input, begin_name) != 0) {
    if (d.input.read_failed()) {
      report_read_error(d.section);
    } else {
      write_text("Unable to find begin line!\r\n");
    }
    return false;
  }
  return open_output(d, begin_name);
}

// Whether the section file just opened is the output being written: a name
// in the data (a begin line naming "big.2") or a link made meanwhile can
// lead there, and reading it would feed the output back into itself.
bool is_the_output(const Decoding& d) {
  return d.output_identity_known && d.input.identity() == d.output_identity;
}

// Decodes the run of plain data lines at the front of the input's buffer
// straight into the output's; returns whether there was one.
bool decode_run(TextFile& input, BinaryWriter& output) {
  bool any = false;
  for (;;) {
    const std::string_view text = input.buffered();
    unsigned char* out = output.reserve(kMaxRequest);
    std::size_t written = 0;
    std::size_t lines = 0;
    const std::size_t taken =
        decode_data_lines(text.data(), text.size(), out, kMaxRequest - kBulkSlack, written, lines);
    output.commit(written);
    input.skip(taken, lines);
    if (taken == 0) return any;
    any = true;
  }
}

// "1 line" or "2 lines".
std::string count_of(std::int64_t count, std::string_view what) {
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// After a section file: the lines in it that the data cannot vouch for.
void report_damage(Decoding& d) {
  const std::string output = shown(d.output_name);
  if (d.damaged.count() > 0) {
    print("    ", shown(d.section), ": ", count_of(d.damaged.count(), "damaged data line"),
          " skipped, the first at line ", std::to_string(d.damaged.first_line()), ": ", output,
          " is likely corrupt.\r\n");
    d.warned = true;
  }
  if (d.foreign > 0) {
    print("    ", shown(d.section), ": ", count_of(d.foreign, "line"),
          " that no encoder writes decoded as data, the first at line ",
          std::to_string(d.first_foreign), ": ", output, " is likely corrupt.\r\n",
          "    If it holds several mails, save each as a numbered section (",
          shown(section_name(d.input_name, 1)), ", ", shown(section_name(d.input_name, 2)),
          ", ...) and decode them with -m.\r\n");
    d.warned = true;
  }
}

// After a decoding that ended without its end line: the output may lack its
// end, and with merging, sections after the one it stopped at (number
// `stopped_at`) that exist were not read.
void report_incomplete(Decoding& d, std::int64_t stopped_at) {
  if (d.read_end_line || !d.output.is_open()) return;
  const std::string output = shown(d.output_name);
  print("    No end line found: ", output, " may be incomplete.\r\n");
  d.warned = true;
  if (!d.merging) return;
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
  if (later == 1) {
    print("    A later section, ", shown(section_name(d.input_name, first)),
          ", was not read: its data is not in ", output, ".\r\n");
  } else if (later > 1) {
    print("    Later sections ", shown(section_name(d.input_name, first)), " to ",
          shown(section_name(d.input_name, last)), " (", std::to_string(later),
          " files) were not read: their data is not in ", output, ".\r\n");
  }
}

// Decodes the data lines of one section file into the output.
SectionEnd decode_section(Decoding& d) {
  bool found = false;  // a data line or the end line
  d.damaged = DamagedLines();
  // Made once, not at every line that next_data_line is asked for.
  const std::function<void(std::string_view piece)> skipped = [&d](std::string_view piece) {
    d.damaged.foreign_line(piece, d.input.line_number());
  };
  DataLine result;
  for (;;) {
    if (d.reading == LineReading::kBulk && decode_run(d.input, d.output)) {
      found = true;
      d.damaged.data_line();
    }
    std::string_view line;
    result = next_data_line(d.input, d.merging, line, skipped);
    if (result != DataLine::kEndOfFile) found = true;
    if (result == DataLine::kData) {
      if (d.merging) {
        d.damaged.data_line();
      } else if (!could_be_encoded(line) && d.foreign++ == 0) {
        d.first_foreign = d.input.line_number();
      }
      unsigned char* out = d.output.reserve(kMaxLineCount);
      d.output.commit(decode_piece(line, out));
    }
    if (d.output.failed()) {
      report_write_error(d.output_name);
      return SectionEnd::kFailed;
    }
    if (result != DataLine::kData) break;
  }
  if (!found && !d.input.read_failed()) {
    wait_for_key(d.settings, KeyWait::kAlways,
                 "\aNo legitimate data found!   Press any key to continue...");
    if (!d.output.close()) report_write_error(d.output_name);
    return SectionEnd::kFailed;
  }
  if (d.input.read_failed()) {
    report_read_error(d.section);
    d.output.close();
    return SectionEnd::kFailed;
  }
  d.input.close();
  report_damage(d);
  if (result == DataLine::kEndLine) {
    d.read_end_line = true;
    return SectionEnd::kEndLine;
  }
  return SectionEnd::kDataRanOut;
}

// Says that a merge ends before section `d.section`, after `why`, and waits
// for a key in the menu-driven mode.
void end_of_series(const Decoding& d, std::string_view why) {
  print(why, "    ...assuming no more sections.");
  wait_for_key(d.settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n",
               "\r\n");
}

}  // namespace

std::int16_t find_begin_line(TextFile& file, std::string& name_out) {
  std::string_view piece;
  while (file.next_piece(piece)) {
    if (piece.starts_with(kBeginMark) && read_begin_line(piece, name_out)) return 0;
  }
  return -1;
}

DataLine next_data_line(TextFile& file, bool merging, std::string_view& line_out,
                        const std::function<void(std::string_view piece)>& skipped) {
  std::string_view piece;
  while (file.next_piece(piece)) {
    // "endpoints\n" has exactly the length its count character calls for,
    // so it is data, not an end line.
    if (piece.size() == data_line_length(six_bit_value(piece.front()))) {
      line_out = piece;
      return DataLine::kData;
    }
    if (piece.starts_with(kEndMark)) return DataLine::kEndLine;
    if (!merging) {
      line_out = piece;
      return DataLine::kData;
    }
    if (skipped) skipped(piece);
  }
  return DataLine::kEndOfFile;
}

std::int16_t decode_file_reading(const Settings& settings, const std::string& input_name,
                                 std::string& output_name, LineReading reading) {
  Decoding d(settings, input_name, output_name, reading);
  std::int64_t number = 1;
  for (;; ++number) {
    d.section = section_file(input_name, d.merging, number);
    print("Opening input file ", shown(d.section), " for decoding...\r\n");
    if (!d.input.open(d.section)) {
      if (!d.merging) {
        print("Unable to open input file ", shown(d.section), "!\r\n");
        return -1;
      }
      end_of_series(d, "    Unable to open next file (" + shown(d.section) + ")\r\n");
      break;
    }
    if (number == 1) {
      if (!start_output(d)) return -1;
    } else if (is_the_output(d)) {
      d.input.close();
      end_of_series(
          d, "    Not reading next file (" + shown(d.section) + "): it is the output file\r\n");
      break;
    }
    const SectionEnd end = decode_section(d);
    if (end == SectionEnd::kFailed) return -1;
    if (end == SectionEnd::kEndLine || !d.merging) break;
  }
  report_incomplete(d, number);
  if (d.output.is_open() && !d.output.close()) {
    report_write_error(d.output_name);
    return -1;
  }
  // A warning must not scroll away under the menu unread.
  if (d.warned)
    wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n");
  return 0;
}

std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name) {
  return decode_file_reading(settings, input_name, output_name, LineReading::kBulk);
}
