#ifndef MESSAGES_ENCODE_MESSAGES_H_
#define MESSAGES_ENCODE_MESSAGES_H_

#include <string>

#include "common/settings.h"
#include "encode/encode_events.h"

// An encoding in the program's words: what the encoder tells, said on
// standard output in words fixed byte for byte, since scripts and batch
// files read them, with the key waits of both modes.
class EncodeMessages : public EncodeEvents {
 public:
  explicit EncodeMessages(const Settings& settings) : settings_(settings) {}

  void opening_input(const std::string& name) override;
  void input_name_refused(const std::string& name, NameFault why) override;
  void input_unopened(const std::string& name) override;
  void writing_section(const std::string& name) override;
  void section_unopened(const std::string& name, OutputOpen why) override;
  void read_failed(const std::string& name) override;
  void write_failed(const std::string& name) override;

 private:
  const Settings& settings_;
};

#endif  // MESSAGES_ENCODE_MESSAGES_H_
