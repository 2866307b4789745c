/*
 * Each callback of an encoding or decoding becomes exactly one string appended to `events`, in the
 * order the calls arrive, while a failure's system message goes to `reasons` and stays out of the
 * line. The overrides work independently: each formats its own arguments, looks at nothing
 * recorded earlier and returns nothing that could steer the run. The wording is what a test
 * matches against, so a changed prefix or separator changes what the tests have to expect.
 */
#include "tests/support/recorded_events.h"

namespace {

// Writes `count`, then `first`: "damaged" with a count of 1 and a first of 30 gives "damaged 1 at
// 30". A count of zero is written in the same form; leaving it out is up to the caller.
std::string counted(const char* what, const LineCount& lines) {
  return std::string(what) + " " + std::to_string(lines.count) + " at " +
         std::to_string(lines.first);
}

}  // namespace

void RecordedEncodeEvents::opening_input(const std::string& name) {
  events.push_back("opening " + name);
}
void RecordedEncodeEvents::input_name_refused(const std::string& name, NameFault why) {
  // The fault is written as the number of its enumerator, so reordering NameFault changes the
  // recorded text.
  events.push_back("name refused " + name + " " + std::to_string(static_cast<int>(why)));
}
void RecordedEncodeEvents::input_unopened(const std::string& name, const std::string& reason) {
  events.push_back("input unopened " + name);
  reasons.push_back(reason);
}
void RecordedEncodeEvents::writing_section(const std::string& name) {
  events.push_back("writing " + name);
}
void RecordedEncodeEvents::section_unopened(const std::string& name, OutputOpen why,
                                            const std::string& reason) {
  // Whatever is neither kIsAnInput nor kNotRegular ends as "cannot open", so an enumerator added
  // to OutputOpen is recorded that way until it gets an arm of its own.
  const char* what = why == OutputOpen::kIsAnInput    ? "input"
                     : why == OutputOpen::kNotRegular ? "not regular"
                                                      : "cannot open";
  events.push_back("unopened " + name + ": " + what);
  // Kept whatever `why` is, while output_refused keeps its reason for kCannotOpen alone; a test
  // that counts reasons has to allow for the difference.
  reasons.push_back(reason);
}
void RecordedEncodeEvents::section_is_earlier_output(const std::string& name, EarlierOutput which) {
  // Begins with "unopened" as section_unopened does, so a search for "unopened x.1" finds either
  // event; the word "earlier" tells them apart. The callback brings no reason, so `reasons` does
  // not grow.
  events.push_back("unopened " + name + ": earlier " +
                   (which == EarlierOutput::kDecoded ? "decoded" : "encoded") + " output");
}
void RecordedEncodeEvents::read_failed(const std::string& name, const std::string& reason) {
  events.push_back("read failed " + name);
  reasons.push_back(reason);
}
void RecordedEncodeEvents::write_failed(const std::string& name, const std::string& reason) {
  events.push_back("write failed " + name);
  reasons.push_back(reason);
}
void RecordedEncodeEvents::not_put_in_place(const std::string& name, const std::string& reason) {
  events.push_back("not put in place " + name);
  reasons.push_back(reason);
}
void RecordedEncodeEvents::sections_unwritten(const std::string& first) {
  events.push_back("unwritten from " + first);
}
void RecordedEncodeEvents::older_sections_left(const std::string& first, const std::string& last,
                                               std::int64_t count) {
  // The count is written as given, not worked out from the names: x.4, x.6 and 3 make "older x.4
  // to x.6 (3)".
  events.push_back("older " + first + " to " + last + " (" + std::to_string(count) + ")");
}

void RecordedDecodeEvents::opening_section(const std::string& name) {
  events.push_back("opening " + name);
}
void RecordedDecodeEvents::input_unopened(const std::string& name, const std::string& reason) {
  events.push_back("input unopened " + name);
  reasons.push_back(reason);
}
void RecordedDecodeEvents::no_begin_line() { events.push_back("no begin line"); }
void RecordedDecodeEvents::begin_name_refused(const std::string& name) {
  events.push_back("name refused " + name);
}
void RecordedDecodeEvents::output_named(const std::string& name) {
  events.push_back("named " + name);
}
void RecordedDecodeEvents::output_refused(const std::string& name, OutputRefusal why,
                                          const std::string& reason) {
  // The arms are tried in turn and the last one takes kCannotOpen along with any value not named
  // here, so a new OutputRefusal needs its own arm to be told apart.
  const char* what = why == OutputRefusal::kNotRegular        ? "not regular"
                     : why == OutputRefusal::kIsAnInput       ? "input"
                     : why == OutputRefusal::kEarlierOutput   ? "earlier output"
                     : why == OutputRefusal::kEarlierEncoding ? "earlier encoding"
                                                              : "cannot open";
  events.push_back("output refused " + name + ": " + what);
  // For the other refusals `reason` is dropped, and the wording in the event is all that remains
  // of them.
  if (why == OutputRefusal::kCannotOpen) reasons.push_back(reason);
}
void RecordedDecodeEvents::series_ends(const std::string& section, SeriesEnd why,
                                       std::int64_t line) {
  const char* reason = why == SeriesEnd::kMissing       ? "missing"
                       : why == SeriesEnd::kIsTheOutput ? "the output"
                       : why == SeriesEnd::kNotRegular  ? "not regular"
                                                        : "another encoding at line ";
  // For the other ends `line` is ignored, so two runs that differ only in that argument still
  // compare equal.
  events.push_back("series ends " + section + ": " + reason +
                   (why == SeriesEnd::kAnotherEncoding ? std::to_string(line) : ""));
}
// The flag is not recorded, so a test cannot tell from the event whether the decoder was merging.
void RecordedDecodeEvents::no_data(bool) { events.push_back("no data"); }
void RecordedDecodeEvents::read_failed(const std::string& name, const std::string& reason) {
  events.push_back("read failed " + name);
  reasons.push_back(reason);
}
void RecordedDecodeEvents::write_failed(const std::string& name, const std::string& reason) {
  events.push_back("write failed " + name);
  reasons.push_back(reason);
}
void RecordedDecodeEvents::not_put_in_place(const std::string& name, const std::string& reason) {
  events.push_back("not put in place " + name);
  reasons.push_back(reason);
}
void RecordedDecodeEvents::damage_found(const std::string& section, const std::string& output,
                                        const DamageReport& damage) {
  // The first four counts are written even when they are zero, which keeps their order and place
  // in the line fixed. The three after them appear only when above zero, so a missing "unclosed",
  // "end apart" or "escapes doubtful" means that its count was not above zero, and a test that
  // compares the whole line must leave it out too.
  events.push_back(
      "damage " + section + " in " + output + ": " + counted("damaged", damage.damaged()) + ", " +
      counted("doubtful", damage.doubtful()) + ", " +
      counted("doubtful decoded", damage.doubtful_decoded()) + ", " + counted("odd", damage.odd()) +
      (damage.unclosed().count > 0 ? ", " + counted("unclosed", damage.unclosed()) : "") +
      (damage.end_apart().count > 0 ? ", " + counted("end apart", damage.end_apart()) : "") +
      (damage.escapes_doubtful().count > 0
           ? ", " + counted("escapes doubtful", damage.escapes_doubtful())
           : std::string()));
}
void RecordedDecodeEvents::section_cut_short(const std::string& section, const std::string& output,
                                             std::int64_t lines, std::int64_t most_lines) {
  // Section x.2 of a.bin with 90 lines where 100 is the most gives "cut short x.2 in a.bin: 90 of
  // 100".
  events.push_back("cut short " + section + " in " + output + ": " + std::to_string(lines) +
                   " of " + std::to_string(most_lines));
}
void RecordedDecodeEvents::begin_line_without_data(const std::string& section,
                                                   const std::string& name, std::int64_t line) {
  // The name comes before the section here, the reverse of the parameters: "no data after begin
  // a.bin in x.1 at 7".
  events.push_back("no data after begin " + name + " in " + section + " at " +
                   std::to_string(line));
}
void RecordedDecodeEvents::data_passed_over(const std::string& section, std::int64_t line) {
  events.push_back("passed over " + section + " at " + std::to_string(line));
}
void RecordedDecodeEvents::incomplete(const std::string& output) {
  events.push_back("incomplete " + output);
}
void RecordedDecodeEvents::put_beside(const std::string& output, const std::string& beside) {
  events.push_back("put beside " + output + ": " + beside);
}

void RecordedDecodeEvents::later_sections_unread(const std::string& first, const std::string& last,
                                                 std::int64_t count, const std::string& output) {
  // Sections x.3 to x.5 of a.bin give "unread x.3 to x.5 (3) of a.bin".
  events.push_back("unread " + first + " to " + last + " (" + std::to_string(count) + ") of " +
                   output);
}
