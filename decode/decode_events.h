#ifndef DECODE_DECODE_EVENTS_H_
#define DECODE_DECODE_EVENTS_H_

#include <cstdint>
#include <string>

#include "decode/damage.h"

// Why a merge ends before a section file.
enum class SeriesEnd {
  kMissing,          // it cannot be opened: the ordinary end of a series without end line
  kIsTheOutput,      // it is the file being written
  kNotRegular,       // a FIFO, device or folder stands at its name
  kAnotherEncoding,  // it holds the begin line of another encoding
};

// Why an output is not written.
enum class OutputRefusal {
  kNotRegular,       // a link, FIFO or device stands at a name from the data
  kCannotOpen,       // the system refused
  kIsAnInput,        // writing would destroy a file still to be read
  kEarlierOutput,    // a file decoded from an earlier encoding in the run
  kEarlierEncoding,  // a file an earlier encoding of the run wrote
};

// What a decoding tells as it goes, for the caller to put into words; the
// decoder itself writes nothing on the screen and waits for no key.
class DecodeEvents {
 public:
  virtual ~DecodeEvents() = default;
  // A section file (or the one input) is about to be read.
  virtual void opening_section(const std::string& name) = 0;
  // Without merging: the input cannot be opened. A `reason` is the
  // system's, "" when it gave none.
  virtual void input_unopened(const std::string& name, const std::string& reason) = 0;
  virtual void no_begin_line() = 0;
  // Line `line` of `section` is a begin line as encoders write it, naming
  // `name`, but no data follows it: nothing is made of it.
  virtual void begin_line_without_data(const std::string& section, const std::string& name,
                                       std::int64_t line) = 0;
  // The data at line `line` of `section` belongs to no encoding read (a
  // section that came before its begin line or after its end line, another
  // encoding between two sections of one): nothing is decoded from it.
  virtual void data_passed_over(const std::string& section, std::int64_t line) = 0;
  // The begin line's name is no name to write (".", a control byte, ...).
  virtual void begin_name_refused(const std::string& name) = 0;
  virtual void output_named(const std::string& name) = 0;
  // With kCannotOpen, `reason` is the system's ("" when it gave none); ""
  // with the others.
  virtual void output_refused(const std::string& name, OutputRefusal why,
                              const std::string& reason) = 0;
  // A merge ends before section file `section`; with kAnotherEncoding,
  // `line` is the begin line's number in it.
  virtual void series_ends(const std::string& section, SeriesEnd why, std::int64_t line) = 0;
  // A file holds neither a data line nor the end line where data was
  // expected; with merging, the merge ends there.
  virtual void no_data(bool merging) = 0;
  // `reason` is the system's, "" when it gave none. A failed write leaves
  // what stood at the output's name as it was.
  virtual void read_failed(const std::string& name, const std::string& reason) = 0;
  virtual void write_failed(const std::string& name, const std::string& reason) = 0;
  // The output was written whole but could not take the place of what
  // stands at its name, which is left as it was.
  virtual void not_put_in_place(const std::string& name, const std::string& reason) = 0;
  // After a section file (or, without merging, an encoding): what it showed
  // of damage, when it showed any.
  virtual void damage_found(const std::string& section, const std::string& output,
                            const DamageReport& damage) = 0;
  // A section of a merge ended without its closing cut line, the data going
  // on in the next: a mailer may have cut it short. It holds `lines` data
  // lines where the sections before it hold up to `most_lines`.
  virtual void section_cut_short(const std::string& section, const std::string& output,
                                 std::int64_t lines, std::int64_t most_lines) = 0;
  // The data ended without its end line.
  virtual void incomplete(const std::string& output) = 0;
  // Sections of the series that exist past where the merge ended: `count`
  // of them, numbered `first` to `last`.
  virtual void later_sections_unread(const std::string& first, const std::string& last,
                                     std::int64_t count, const std::string& output) = 0;
  // The output could not be vouched for (told before) and a file stood at
  // its name: that file is kept as it was, and the output stands beside it
  // at `beside`.
  virtual void put_beside(const std::string& output, const std::string& beside) = 0;
};

#endif  // DECODE_DECODE_EVENTS_H_
