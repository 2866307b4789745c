/*
 * Two recorders implement the event interfaces of the encoder and the decoder and keep what they
 * are told in public vectors. A test passes one to a run and reads `events` and `reasons`
 * afterwards. Nothing here clears the vectors, so a recorder used for two runs holds the lines of
 * both, one run after the other.
 */
#ifndef TESTS_SUPPORT_RECORDED_EVENTS_H_
#define TESTS_SUPPORT_RECORDED_EVENTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "decode/decoder.h"
#include "encode/encoder.h"

// What an encoding or a decoding told, one short line an event, so that a
// test can compare two runs or look for an event without the program's
// wording ("opening x.1", "damage x.5: damaged 1 at 30"). The system's
// reasons for failures, which differ from system to system, are kept apart,
// one for each failure that carries one.

class RecordedEncodeEvents : public EncodeEvents {
 public:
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

  // One entry for each callback, in call order, so positions show what came first.
  std::vector<std::string> events;
  // Indexes do not match those of `events`: "opening a" followed by "input unopened a" leaves two
  // events but one reason.
  std::vector<std::string> reasons;
};

// Has vectors of its own and shares none with RecordedEncodeEvents, so a test that encodes and
// then decodes needs one recorder of each kind.
class RecordedDecodeEvents : public DecodeEvents {
 public:
  void opening_section(const std::string& name) override;
  void input_unopened(const std::string& name, const std::string& reason) override;
  void no_begin_line() override;
  void begin_line_without_data(const std::string& section, const std::string& name,
                               std::int64_t line) override;
  void data_passed_over(const std::string& section, std::int64_t line) override;
  void begin_name_refused(const std::string& name) override;
  void output_named(const std::string& name) override;
  // Adds to `reasons` only when `why` is kCannotOpen.
  void output_refused(const std::string& name, OutputRefusal why,
                      const std::string& reason) override;
  void series_ends(const std::string& section, SeriesEnd why, std::int64_t line) override;
  void no_data(bool merging) override;
  void read_failed(const std::string& name, const std::string& reason) override;
  void write_failed(const std::string& name, const std::string& reason) override;
  void not_put_in_place(const std::string& name, const std::string& reason) override;
  // The counts are turned into text during the call, so the recorder keeps no reference to
  // `damage`.
  void damage_found(const std::string& section, const std::string& output,
                    const DamageReport& damage) override;
  void section_cut_short(const std::string& section, const std::string& output, std::int64_t lines,
                         std::int64_t most_lines) override;
  void incomplete(const std::string& output) override;
  void put_beside(const std::string& output, const std::string& beside) override;
  void later_sections_unread(const std::string& first, const std::string& last, std::int64_t count,
                             const std::string& output) override;

  std::vector<std::string> events;
  // Filled by input_unopened, read_failed, write_failed, not_put_in_place and, for kCannotOpen,
  // output_refused; the other callbacks leave it alone.
  std::vector<std::string> reasons;
};

#endif  // TESTS_SUPPORT_RECORDED_EVENTS_H_
