#ifndef ENCODE_ENCODER_H_
#define ENCODE_ENCODER_H_

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "io/output_file.h"

// Why the begin line cannot carry an input's name.
enum class NameFault {
  kLineBreak,    // a CR or LF would end the begin line early
  kBlanksAlone,  // the begin line would carry no name
  kTooLong,      // longer than a decoder keeps of a begin line
};

// What an encoding tells as it goes, for the caller to put into words; the
// encoder itself writes nothing on the screen and waits for no key.
class EncodeEvents {
 public:
  virtual ~EncodeEvents() = default;
  // The encoding of `name` starts.
  virtual void opening_input(const std::string& name) = 0;
  virtual void input_name_refused(const std::string& name, NameFault why) = 0;
  virtual void input_unopened(const std::string& name) = 0;
  // A section file (or the one output) is about to be written.
  virtual void writing_section(const std::string& name) = 0;
  // It could not be; the sections before it stay.
  virtual void section_unopened(const std::string& name, OutputOpen why) = 0;
  virtual void read_failed(const std::string& name) = 0;
  virtual void write_failed(const std::string& name) = 0;
};

// What an encoding ended in.
enum class [[nodiscard]] EncodeOutcome{
    kEncoded,     kNameRefused, kInputUnopened, kSectionUnopened,
    kReadFailed,  // the encoding was cut short, and carries no end line
    kWriteFailed,
};

struct [[nodiscard]] EncodeResult {
  EncodeOutcome outcome;
  std::int64_t sections = 0;  // section files written whole
};

// Encodes the file `input_name` into one section file, or with splitting on
// into numbered section files of at most `max_output_size` counted
// characters each, framed by cut lines. An empty `output_name` is derived
// from the input name ("big.zip" -> "big.uue"); on return it holds the name
// of the last section file written. Tells `events` what happens as it
// happens.
EncodeResult encode_file(const Settings& settings, const std::string& input_name,
                         std::string& output_name, EncodeEvents& events);

#endif  // ENCODE_ENCODER_H_
