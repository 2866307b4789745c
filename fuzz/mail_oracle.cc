/*
 * Decodes one scenario three times in the current directory and turns what each run leaves there
 * into a verdict. The first run goes through decode_file with the real messages, and its files are
 * held against the scenario's folder and originals. The other two go through decode_file_reading
 * with recorded events, in bulk and line by line, and are held against each other. The directory
 * is shared by all three, so each run writes the folder afresh, empties the directory when done,
 * and must finish before the next starts.
 */
#include "fuzz/mail_oracle.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "decode/decoder.h"
#include "decode/decoder_testing.h"
#include "messages/decode_messages.h"
#include "tests/support/recorded_events.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

// How `got` differs from `want`: "3045 bytes for 3000, the first
// difference at byte 1350".
std::string difference(const std::string& got, const std::string& want) {
  // The four-iterator form stops at the end of the shorter string, so a cut file differs at its
  // own length: "abc" for "abcd" gives "3 bytes for 4, the first difference at byte 3". Bytes
  // count from 0.
  const auto first = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) +
         ", the first difference at byte " + std::to_string(first.first - got.begin());
}

bool named_in(const std::vector<NamedFile>& files, const std::string& name) {
  return std::any_of(files.begin(), files.end(),
                     [&name](const NamedFile& file) { return file.name == name; });
}

// A decoding of the scenario's folder taking lines one way: what it ended
// in, what it told, and the files it left.
struct Reading {
  DecodeOutcome outcome = DecodeOutcome::kComplete;
  std::vector<std::string> said;
  std::map<std::string, std::string> files;
  // Compares all members, so one added here joins the check by itself; reading_difference needs a
  // line of its own to name it.
  bool operator==(const Reading&) const = default;
};

Reading decode_reading(const MailScenario& scenario, LineReading reading) {
  for (const NamedFile& file : scenario.folder) write_file(file.name, file.bytes);
  Settings settings = start_batch_test();
  settings.merge_multiple_files = scenario.merging;
  RecordedDecodeEvents events;
  RunFiles run;
  std::string output_name;
  Reading out;
  out.outcome =
      decode_file_reading(settings, scenario.input_name, output_name, events, run, reading).outcome;
  out.said = events.events;
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    entries.push_back(entry.path());
    const std::string name = entry.path().filename().string();
    // The scenario's own mails and decoys are read too, so a reading that changes one of them
    // shows up in the comparison.
    out.files[name] = read_file(name);
  }
  // Removal waits until the listing is over, since whether a directory_iterator sees changes made
  // during its walk is unspecified.
  for (const auto& path : entries) std::filesystem::remove_all(path);
  take_console_output();
  return out;
}

// How the decodings in bulk and line by line differ; empty when they agree.
std::string reading_difference(const Reading& bulk, const Reading& line_by_line) {
  if (bulk == line_by_line) return "";
  std::string why = "in bulk and line by line differ: ";
  if (bulk.outcome != line_by_line.outcome) why += "the outcome; ";
  if (bulk.said != line_by_line.said) {
    // One list may be the start of the other; the ended side then shows as empty brackets: events
    // a, b against a alone give "from event 1 [b] for []".
    const auto first = std::mismatch(bulk.said.begin(), bulk.said.end(), line_by_line.said.begin(),
                                     line_by_line.said.end());
    why += "what was said from event " + std::to_string(first.first - bulk.said.begin()) + " [" +
           (first.first != bulk.said.end() ? *first.first : "") + "] for [" +
           (first.second != line_by_line.said.end() ? *first.second : "") + "]; ";
  }
  for (const auto& [name, bytes] : bulk.files) {
    const auto other = line_by_line.files.find(name);
    if (other == line_by_line.files.end()) {
      why += name + " only in bulk; ";
    } else if (other->second != bytes) {
      why += name + " (line by line " + difference(other->second, bytes) + "); ";
    }
  }
  // Files present on both sides were compared above, so only the missing ones are left to name.
  for (const auto& [name, bytes] : line_by_line.files) {
    if (bulk.files.count(name) == 0) why += name + " only line by line; ";
  }
  return why;
}

bool said_refusal(const Reading& reading) {
  return std::any_of(reading.said.begin(), reading.said.end(),
                     [](const std::string& said) { return said.starts_with("name refused "); });
}

}  // namespace

Judgement judge_mail_scenario(const MailScenario& scenario) {
  for (const NamedFile& file : scenario.folder) write_file(file.name, file.bytes);
  Settings settings = start_batch_test();
  settings.merge_multiple_files = scenario.merging;
  DecodeMessages messages(settings);
  std::string output_name;
  const DecodeResult result = decode_file(settings, scenario.input_name, output_name, messages);
  // Either sign is enough: a warning with a complete outcome counts as told, and so does an
  // incomplete outcome without a warning.
  const bool told = messages.warned() || result.outcome != DecodeOutcome::kComplete;

  Judgement judgement;
  judgement.messages = take_console_output();
  // Text that is not an encoding never creates or changes a file, nor
  // does a decoding change its own input.
  std::string stray;
  for (const NamedFile& file : scenario.folder) {
    if (!file_exists(file.name)) {
      stray += "removed " + file.name + "; ";
    } else if (const std::string now = read_file(file.name); now != file.bytes) {
      stray += "changed " + file.name + " (" + difference(now, file.bytes) + "); ";
    }
  }
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    entries.push_back(entry.path());
    const std::string name = entry.path().filename().string();
    // A file under an original's name is not stray even when its bytes are wrong; that is judged
    // below, where having told matters.
    if (!named_in(scenario.folder, name) && !named_in(scenario.originals, name)) {
      stray += "made " + name + " (" + std::to_string(read_file(name).size()) + " bytes); ";
    }
  }
  std::string wrong;
  for (const NamedFile& original : scenario.originals) {
    if (!file_exists(original.name)) {
      wrong += original.name + " not written; ";
    } else if (const std::string got = read_file(original.name); got != original.bytes) {
      wrong += original.name + ": " + difference(got, original.bytes) + "; ";
    }
  }
  for (const auto& path : entries) std::filesystem::remove_all(path);

  // The same text gives the same outcome, words and files whether the
  // decoder takes runs of data lines in bulk or every line one by one.
  const Reading bulk = decode_reading(scenario, LineReading::kBulk);
  const std::string readings =
      reading_difference(bulk, decode_reading(scenario, LineReading::kLineByLine));
  // A name the decoder must refuse is refused aloud.
  const std::string refusal =
      scenario.refused && !said_refusal(bulk) ? "the refused name went unsaid; " : "";

  // Wrong files break the promise only when the run was silent; stray files, differing readings
  // and an unsaid refusal break it even when it told.
  if (!stray.empty() || (!told && !wrong.empty()) || !readings.empty() || !refusal.empty()) {
    judgement.verdict = Verdict::kBroken;
    judgement.why = stray + readings + refusal + (told || wrong.empty() ? "" : "silent: " + wrong);
  } else if (!told) {
    judgement.verdict = Verdict::kWhole;
  } else if (scenario.clipped) {
    judgement.verdict = Verdict::kToldClipped;
    judgement.why = wrong;
  } else if (wrong.empty()) {
    judgement.verdict = Verdict::kFalseAlarm;
    judgement.why = "every file whole, yet the run warned";
  } else {
    judgement.verdict = Verdict::kToldUnclipped;
    judgement.why = "told: " + wrong;
  }
  return judgement;
}

// The words must stay distinct, as failure_of in mail_property.cc begins with them and shrinking
// compares the result.
const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::kWhole:
      return "whole and silent";
    case Verdict::kToldClipped:
      return "told and clipped";
    case Verdict::kFalseAlarm:
      return "told but whole (false alarm)";
    case Verdict::kToldUnclipped:
      return "told and wrong without clipping";
    case Verdict::kBroken:
      return "broken promise";
  }
  return "";
}
