/*
 * Runs one scenario through the decoder in the current directory and sorts the result into a
 * verdict. The folder's files are written first, then decoded, and the directory is compared with
 * what the scenario holds. Differences gather in two lists: one for files that should not have
 * been touched or made, one for originals that did not come back. Those lists, with whether the
 * run complained, decide the verdict.
 */
#include "fuzz/mail_oracle.h"

#include <algorithm>
#include <filesystem>

#include "decode/decoder.h"
#include "messages/decode_messages.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

// How `got` differs from `want`: "3045 bytes for 3000, the first
// difference at byte 1350".
std::string difference(const std::string& got, const std::string& want) {
  // The four-iterator form stops at the shorter string, so a truncated file is safe to compare:
  // "abc" against "abcd" gives "3 bytes for 4, the first difference at byte 3".
  const auto first = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return std::to_string(got.size()) + " bytes for " + std::to_string(want.size()) +
         ", the first difference at byte " + std::to_string(first.first - got.begin());
}

bool named_in(const std::vector<NamedFile>& files, const std::string& name) {
  return std::any_of(files.begin(), files.end(),
                     [&name](const NamedFile& file) { return file.name == name; });
}

}  // namespace

Judgement judge_mail_scenario(const MailScenario& scenario) {
  for (const NamedFile& file : scenario.folder) write_file(file.name, file.bytes);
  Settings settings = start_batch_test();
  settings.merge_multiple_files = scenario.merging;
  DecodeMessages messages(settings);
  std::string output_name;
  const DecodeResult result = decode_file(settings, scenario.input_name, output_name, messages);
  // Either sign is enough: a warning in the messages, or an outcome short of complete.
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
    // An original's name passes here whatever its bytes, since its content is judged in the next
    // loop.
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
  // Removal waits until the originals have been read, and works from the collected paths so that
  // the directory does not change while it is being iterated.
  for (const auto& path : entries) std::filesystem::remove_all(path);

  // A stray file breaks the promise even when the run complained, while a wrong original does so
  // only in silence. Past this branch nothing is stray, and a silent run has every original whole.
  if (!stray.empty() || (!told && !wrong.empty())) {
    judgement.verdict = Verdict::kBroken;
    judgement.why = stray + (told || wrong.empty() ? "" : "silent: " + wrong);
  } else if (!told) {
    judgement.verdict = Verdict::kWhole;
  } else if (scenario.clipped) {
    // Tested before the false alarm, so a clipped scenario whose files all came back still lands
    // here, with an empty reason.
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
  // Reached only by a value outside the enumerators.
  return "";
}
