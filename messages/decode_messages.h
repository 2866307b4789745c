#ifndef MESSAGES_DECODE_MESSAGES_H_
#define MESSAGES_DECODE_MESSAGES_H_

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "decode/decode_events.h"

// A decoding in the program's words: what the decoder tells, said on
// standard output in words fixed byte for byte, since scripts and batch
// files read them, with the key waits of both modes. What the data cannot
// vouch for is said after the usual messages, in plain words.
class DecodeMessages : public DecodeEvents {
 public:
  explicit DecodeMessages(const Settings& settings) : settings_(settings) {}

  void opening_section(const std::string& name) override;
  void input_unopened(const std::string& name, const std::string& reason) override;
  void no_begin_line() override;
  void begin_line_without_data(const std::string& section, const std::string& name,
                               std::int64_t line) override;
  void data_passed_over(const std::string& section, std::int64_t line) override;
  void begin_name_refused(const std::string& name) override;
  void output_named(const std::string& name) override;
  void output_refused(const std::string& name, OutputRefusal why,
                      const std::string& reason) override;
  void series_ends(const std::string& section, SeriesEnd why, std::int64_t line) override;
  void no_data(bool merging) override;
  void read_failed(const std::string& name, const std::string& reason) override;
  void write_failed(const std::string& name, const std::string& reason) override;
  void not_put_in_place(const std::string& name, const std::string& reason) override;
  void damage_found(const std::string& section, const std::string& output,
                    const DamageReport& damage) override;
  void section_cut_short(const std::string& section, const std::string& output, std::int64_t lines,
                         std::int64_t most_lines) override;
  void incomplete(const std::string& output) override;
  void put_beside(const std::string& output, const std::string& beside) override;
  void later_sections_unread(const std::string& first, const std::string& last, std::int64_t count,
                             const std::string& output) override;

  // Whether anything was said that the data cannot vouch for.
  bool warned() const { return warned_; }
  // Whether a failure was said: an input that could not be read, an output
  // refused or not written. A mailbox decoding goes on after a refused
  // encoding, so its outcome may not tell.
  bool failed() const { return failed_; }

 private:
  const Settings& settings_;
  bool warned_ = false;
  bool failed_ = false;
};

#endif  // MESSAGES_DECODE_MESSAGES_H_
