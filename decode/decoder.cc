#include "decode/decoder.h"

#include <cstring>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "common/file_names.h"
#include "common/messages.h"
#include "common/screen.h"
#include "platform/binary_file.h"
#include "platform/text_file.h"

static_assert(TextFile::kReadSlack >= kBulkSlack);

namespace {

// How the decoding of one section file ended.
enum class SectionEnd {
  kDataRanOut,  // the next section of a series may go on with the data
  kEndLine,     // the decoding is complete
  kFailed,      // reported; the decoding stops
};

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// The files a decoding must not write to because it reads them: the input,
// or with merging every section of the series that exists now.
std::vector<FileIdentity> inputs_of(const std::string& input_name, bool merging,
                                    const TextFile& first) {
  std::vector<FileIdentity> inputs{first.identity()};
  FileIdentity id;
  for (std::int64_t number = 2;
       merging && identity_of(section_file(input_name, merging, number), id); ++number) {
    inputs.push_back(id);
  }
  return inputs;
}

// Picks the output name for a decoding and opens the output. Returns false
// after reporting why it cannot be written.
bool open_output(const Settings& settings, const std::string& input_name,
                 const TextFile& input, const std::string& begin_name,
                 std::string& output_name, BinaryWriter& output) {
  OutputRules rules;
  if (output_name.empty()) {
    if (begin_name.empty()) {
      write_text("Unable to read a file name in the begin line!\r\n");
      return false;
    }
    output_name = last_component(begin_name);
    // A NUL byte would cut the name short on its way to the system, so the
    // file written would not be the one announced.
    if (output_name.empty() || output_name == "." || output_name == ".." ||
        output_name.find('\0') != std::string::npos) {
      print("Refusing output file name ", begin_name, " from the begin line!\r\n");
      return false;
    }
    // A name from the data must not lead the write through a planted link,
    // nor hang on a FIFO.
    rules.regular_only = true;
  }
  print("    uudecoded output file will be named ", output_name, "\r\n");
  const bool merging = settings.merge_multiple_files != 0;
  rules.inputs = [&] { return inputs_of(input_name, merging, input); };
  const OutputOpen opened = output.open(output_name, rules);
  if (opened == OutputOpen::kOpened) return true;
  if (opened == OutputOpen::kNotRegular) {
    print("Refusing to write through ", output_name, ", which is not a regular file!\r\n");
    return false;
  }
  report_output_open_error(output_name);
  if (opened == OutputOpen::kIsAnInput) {
    write_text("    It is an input file, which writing would destroy.\r\n");
  }
  wait_for_key(settings, KeyWait::kWhenInteractive, "Press any key to continue...\r\n");
  return false;
}

// Finds the begin line in the first section file and opens the output it
// names. Returns false after reporting why the decoding cannot start.
bool start_output(const Settings& settings, const std::string& input_name,
                  const std::string& section, TextFile& input, std::string& output_name,
                  BinaryWriter& output) {
  std::string begin_name;
  if (find_begin_line(input, begin_name) != 0) {
    if (input.read_failed()) {
      report_read_error(section);
    } else {
      write_text("Unable to find begin line!\r\n");
    }
    return false;
  }
  return open_output(settings, input_name, input, begin_name, output_name, output);
}

// Decodes the run of plain data lines at the front of the input's buffer
// straight into the output's; returns whether there was one.
bool decode_run(TextFile& input, BinaryWriter& output) {
  bool any = false;
  for (;;) {
    const std::string_view text = input.buffered();
    unsigned char* out = output.reserve(kMaxRequest);
    std::size_t written = 0;
    const std::size_t taken =
        decode_data_lines(text.data(), text.size(), out, kMaxRequest - kBulkSlack, written);
    output.commit(written);
    input.skip(taken);
    if (taken == 0) return any;
    any = true;
  }
}

// Decodes the data lines of one section file into the output.
SectionEnd decode_section(const Settings& settings, LineReading reading, TextFile& input,
                          const std::string& section, BinaryWriter& output,
                          const std::string& output_name) {
  const bool merging = settings.merge_multiple_files != 0;
  bool found = false;  // a data line or the end line
  std::int16_t result;
  for (;;) {
    if (reading == LineReading::kBulk && decode_run(input, output)) found = true;
    std::string_view line;
    result = next_data_line(input, merging, line);
    if (result != -1) found = true;
    if (result == 0) {
      unsigned char* out = output.reserve(kMaxLineCount);
      output.commit(decode_piece(line, out));
    }
    if (output.failed()) {
      report_write_error(output_name);
      return SectionEnd::kFailed;
    }
    if (result != 0) break;
  }
  if (!found && !input.read_failed()) {
    wait_for_key(settings, KeyWait::kAlways,
                 "\aNo legitimate data found!   Press any key to continue...");
    if (!output.close()) report_write_error(output_name);
    return SectionEnd::kFailed;
  }
  if (input.read_failed()) {
    report_read_error(section);
    output.close();
    return SectionEnd::kFailed;
  }
  input.close();
  return result == 1 ? SectionEnd::kEndLine : SectionEnd::kDataRanOut;
}

}  // namespace

std::int16_t find_begin_line(TextFile& file, std::string& name_out) {
  std::string_view piece;
  do {
    if (!file.next_piece(piece)) return -1;
  } while (!piece.starts_with(kBeginMark));

  // Read as "begin %o %s": the mode may carry a sign and must have an octal
  // digit; it stops at the first other byte, so "begin 689 x" names "89".
  name_out.clear();
  std::size_t i = kBeginMark.size();
  while (i < piece.size() && is_space(piece[i])) ++i;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < piece.size() && piece[i] >= '0' && piece[i] <= '7') ++i;
  if (i == digits) return 0;
  while (i < piece.size() && is_space(piece[i])) ++i;
  const std::size_t name_start = i;
  while (i < piece.size() && !is_space(piece[i])) ++i;
  name_out.assign(piece.substr(name_start, i - name_start));
  return 0;
}

std::int16_t next_data_line(TextFile& file, bool merging, std::string_view& line_out) {
  std::string_view piece;
  while (file.next_piece(piece)) {
    // "endpoints\n" has exactly the length its count character calls for,
    // so it is data, not an end line.
    if (piece.size() == data_line_length(six_bit_value(piece.front()))) {
      line_out = piece;
      return 0;
    }
    if (piece.starts_with(kEndMark)) return 1;
    if (!merging) {
      line_out = piece;
      return 0;
    }
  }
  return -1;
}

std::int16_t decode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, LineReading reading) {
  const bool merging = settings.merge_multiple_files != 0;
  TextFile input;
  BinaryWriter output;
  for (std::int64_t number = 1;; ++number) {
    const std::string section = section_file(input_name, merging, number);
    print("Opening input file ", section, " for decoding...\r\n");
    if (!input.open(section)) {
      if (!merging) {
        print("Unable to open input file ", section, "!\r\n");
        return -1;
      }
      print("    Unable to open next file (", section, ")\r\n",
            "    ...assuming no more sections.");
      wait_for_key(settings, KeyWait::kWhenInteractive, "    Press any key to continue...\r\n",
                   "\r\n");
      break;
    }
    if (number == 1 &&
        !start_output(settings, input_name, section, input, output_name, output)) {
      return -1;
    }
    const SectionEnd end =
        decode_section(settings, reading, input, section, output, output_name);
    if (end == SectionEnd::kFailed) return -1;
    if (end == SectionEnd::kEndLine || !merging) break;
  }
  if (output.is_open() && !output.close()) {
    report_write_error(output_name);
    return -1;
  }
  return 0;
}
