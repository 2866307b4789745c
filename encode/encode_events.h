#ifndef ENCODE_ENCODE_EVENTS_H_
#define ENCODE_ENCODE_EVENTS_H_

#include <cstdint>
#include <string>

#include "io/output_file.h"

// Why the begin line cannot carry an input's name.
enum class NameFault {
  kLineBreak,    // a CR or LF would end the begin line early
  kBlanksAlone,  // the begin line would carry no name
  kTooLong,      // longer than a decoder keeps of a begin line
};

// What an encoding tells as it goes, for the caller to put into words; the
// encoder itself writes nothing on the screen and waits for no key. A
// `reason` is the system's, "" when it gave none.
class EncodeEvents {
 public:
  virtual ~EncodeEvents() = default;
  // The encoding of `name` starts.
  virtual void opening_input(const std::string& name) = 0;
  virtual void input_name_refused(const std::string& name, NameFault why) = 0;
  virtual void input_unopened(const std::string& name, const std::string& reason) = 0;
  // A section file (or the one output) is about to be written.
  virtual void writing_section(const std::string& name) = 0;
  // It could not be; the sections before it stay.
  virtual void section_unopened(const std::string& name, OutputOpen why,
                                const std::string& reason) = 0;
  // It is not written: a file an earlier action of the run put in place
  // stands at its name (`which` is not kNone). The sections before it stay.
  virtual void section_is_earlier_output(const std::string& name, EarlierOutput which) = 0;
  virtual void read_failed(const std::string& name, const std::string& reason) = 0;
  // The section file `name` could not be written whole: what stood at its
  // name is left as it was.
  virtual void write_failed(const std::string& name, const std::string& reason) = 0;
  // The section file `name` was written whole but could not take the place
  // of what stands at its name (the system refused the rename, or a file
  // another program holds stands there): that is left as it was, and the
  // new file is gone.
  virtual void not_put_in_place(const std::string& name, const std::string& reason) = 0;
  // A split encoding ended early, after at least one section was written
  // whole: section `first` and those after it are missing.
  virtual void sections_unwritten(const std::string& first) = 0;
  // Sections numbered after the last one the encoding wrote stand there,
  // left from an earlier encoding: `count` of them, numbered `first` to
  // `last`. They are left as they are.
  virtual void older_sections_left(const std::string& first, const std::string& last,
                                   std::int64_t count) = 0;
};

#endif  // ENCODE_ENCODE_EVENTS_H_
