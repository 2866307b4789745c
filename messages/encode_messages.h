#ifndef MESSAGES_ENCODE_MESSAGES_H_
#define MESSAGES_ENCODE_MESSAGES_H_

#include <cstdint>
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
  void input_unopened(const std::string& name, const std::string& reason) override;
  void writing_section(const std::string& name) override;
  void section_unopened(const std::string& name, OutputOpen why,
                        const std::string& reason) override;
  void section_is_earlier_output(const std::string& name, EarlierOutput which) override;
  void read_failed(const std::string& name, const std::string& reason) override;
  void write_failed(const std::string& name, const std::string& reason) override;
  void not_put_in_place(const std::string& name, const std::string& reason) override;
  void sections_unwritten(const std::string& first) override;
  void older_sections_left(const std::string& first, const std::string& last,
                           std::int64_t count) override;

  // Whether anything was said that a script must not miss although the
  // encoding is whole: older sections left beside it.
  bool warned() const { return warned_; }

 private:
  const Settings& settings_;
  bool warned_ = false;
  bool after_key_wait_ = false;  // the last thing said was a key wait's prompt
};

#endif  // MESSAGES_ENCODE_MESSAGES_H_
