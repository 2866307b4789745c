// The mail fuzzer's scenarios drawn at random from a seed, without a
// fuzzer: for a number of scenarios or of seconds, with the counts of each
// verdict at the end. Every scenario that is not whole and silent, and not
// a clipped mail that was told, is written down as the fuzz input that
// makes it (mail_fuzz, mail_replay), so that it can become a corpus case;
// with --whole, the whole and silent ones too, as seeds for a corpus. The
// summary tells too how many of the clean scenarios (MailScenario::clean)
// warned with every file whole: false alarms with no cause in the mail.
//
//   mail_property [--seed N] [--scenarios N] [--seconds S] [--findings DIR] [--whole DIR]
//                 [--verbose]
//   mail_property --show INPUT [--into DIR]   how INPUT's scenario was made, and its verdict;
//                                             its folder written into DIR
//   mail_property --shrink INPUT OUTPUT [--keep TEXT]
//                                             a smaller input that fails alike, and whose
//                                             scenario's account still holds TEXT
//
// Exits 1 when a promise was broken, 2 on a wrong command line, 3 when a
// written input would not make its scenario again.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/mail_model.h"
#include "fuzz/mail_oracle.h"
#include "tests/support/encoded_text.h"
#include "tests/support/temp_dir.h"

namespace {

struct Options {
  std::uint64_t seed = 1;
  std::uint64_t scenarios = 0;  // 0: as many as the seconds allow
  double seconds = 0;
  std::filesystem::path findings, whole;
  bool verbose = false;
  std::filesystem::path show, into, shrink, shrunk;
  std::string keep;
};

std::string read_input(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_input(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

MailScenario scenario_of(const std::string& input) {
  InputChoices choices(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  return make_mail_scenario(choices);
}

bool same_scenario(const MailScenario& a, const MailScenario& b) {
  if (a.story != b.story || a.folder.size() != b.folder.size()) return false;
  for (std::size_t i = 0; i < a.folder.size(); ++i) {
    if (a.folder[i].name != b.folder[i].name || a.folder[i].bytes != b.folder[i].bytes) {
      return false;
    }
  }
  return true;
}

// A finding's kind for the names of its files.
const char* file_prefix(Verdict verdict) {
  switch (verdict) {
    case Verdict::kBroken:
      return "broken";
    case Verdict::kToldUnclipped:
      return "told";
    case Verdict::kFalseAlarm:
      return "false-alarm";
    default:
      return "";
  }
}

void print_scenario(const MailScenario& scenario, const Judgement& judgement) {
  std::printf("%s%s%s: %s\nThe run said:\n%s\n", scenario.story.c_str(),
              verdict_name(judgement.verdict), scenario.clean ? " on clean mail" : "",
              judgement.why.c_str(), judgement.messages.c_str());
}

int generate(const Options& options) {
  std::array<std::uint64_t, 5> counts{};
  std::uint64_t clean = 0, clean_false_alarms = 0;
  const auto start = std::chrono::steady_clock::now();
  auto last_report = start;
  bool unreproducible = false;
  // The broken promises' names and inputs, printed again at the end, where
  // a log cut to its last lines still shows what replays them.
  std::vector<std::pair<std::string, std::string>> broken;
  std::uint64_t done = 0;
  for (;; ++done) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (options.scenarios > 0 ? done >= options.scenarios : elapsed >= options.seconds) break;
    if (now - last_report >= std::chrono::minutes(1)) {
      std::printf("%llu scenarios after %.0f s, %llu broken promises\n",
                  static_cast<unsigned long long>(done), elapsed,
                  static_cast<unsigned long long>(counts[static_cast<int>(Verdict::kBroken)]));
      std::fflush(stdout);
      last_report = now;
    }
    SeededChoices choices(options.seed * 0x9E3779B97F4A7C15u + done);
    const MailScenario scenario = make_mail_scenario(choices);
    const Judgement judgement = judge_mail_scenario(scenario);
    ++counts[static_cast<std::size_t>(judgement.verdict)];
    if (scenario.clean) {
      ++clean;
      if (judgement.verdict == Verdict::kFalseAlarm) ++clean_false_alarms;
    }
    const char* prefix = file_prefix(judgement.verdict);
    if (judgement.verdict == Verdict::kWhole && !options.whole.empty()) {
      write_input(
          options.whole / ("whole-" + std::to_string(options.seed) + "-" + std::to_string(done)),
          choices.recorded());
    }
    if (*prefix == '\0') continue;
    const std::string name =
        std::string(prefix) + "-" + std::to_string(options.seed) + "-" + std::to_string(done);
    std::printf("%s: %s\n", name.c_str(), judgement.why.c_str());
    if (options.verbose) print_scenario(scenario, judgement);
    if (!same_scenario(scenario, scenario_of(choices.recorded()))) {
      std::printf("%s: its input does not make the same scenario again\n", name.c_str());
      unreproducible = true;
    }
    if (!options.findings.empty()) write_input(options.findings / name, choices.recorded());
    if (judgement.verdict == Verdict::kBroken && broken.size() < 10) {
      broken.emplace_back(name, choices.recorded());
    }
  }
  for (const auto& [name, input] : broken) {
    std::printf(
        "%s, its input in base64 (replay: base64 -d > input; mail_property --show "
        "input):\n%s\n",
        name.c_str(), base64(input).c_str());
  }
  std::printf(
      "%llu scenarios, seed %llu: %llu whole and silent, %llu told and clipped, %llu told but "
      "whole (false alarms), %llu told and wrong without clipping, %llu broken promises; false "
      "alarms on clean mail: %llu of %llu (%.2f%%)\n",
      static_cast<unsigned long long>(done), static_cast<unsigned long long>(options.seed),
      static_cast<unsigned long long>(counts[0]), static_cast<unsigned long long>(counts[1]),
      static_cast<unsigned long long>(counts[2]), static_cast<unsigned long long>(counts[3]),
      static_cast<unsigned long long>(counts[4]),
      static_cast<unsigned long long>(clean_false_alarms), static_cast<unsigned long long>(clean),
      clean > 0 ? 100.0 * static_cast<double>(clean_false_alarms) / static_cast<double>(clean)
                : 0.0);
  if (unreproducible) return 3;
  return counts[static_cast<int>(Verdict::kBroken)] > 0 ? 1 : 0;
}

int show(const Options& options) {
  const MailScenario scenario = scenario_of(read_input(options.show));
  if (!options.into.empty()) {
    std::filesystem::create_directories(options.into);
    for (const NamedFile& file : scenario.folder) {
      write_input(options.into / file.name, file.bytes);
    }
  }
  print_scenario(scenario, judge_mail_scenario(scenario));
  return 0;
}

// What a judgement's failure is, for shrinking: its verdict and why, with
// the numbers left out and every name with a dot in it as "FILE" ("changed
// hours ( bytes for , ...)", "silent: FILE not written; ").
std::string failure_of(const Judgement& judgement) {
  std::string failure = verdict_name(judgement.verdict);
  std::string word;
  for (const char c : judgement.why + " ") {
    if (c >= '0' && c <= '9') continue;
    if (c != ' ') {
      word += c;
      continue;
    }
    failure += " " + (word.find('.') != std::string::npos && word.size() > 1 ? "FILE" : word);
    word.clear();
  }
  return failure;
}

int shrink(const Options& options) {
  std::string best = read_input(options.shrink);
  const std::string failure = failure_of(judge_mail_scenario(scenario_of(best)));
  const auto fails_alike = [&failure, &options](const std::string& input) {
    const MailScenario scenario = scenario_of(input);
    return scenario.story.find(options.keep) != std::string::npos &&
           failure_of(judge_mail_scenario(scenario)) == failure;
  };
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t chunk = std::max<std::size_t>(best.size() / 2, 1); chunk >= 1; chunk /= 2) {
      for (std::size_t at = 0; at + chunk <= best.size();) {
        std::string candidate = best;
        candidate.erase(at, chunk);
        if (fails_alike(candidate)) {
          best = candidate;
          progress = true;
        } else {
          at += chunk;
        }
      }
    }
    for (std::size_t at = 0; at < best.size(); ++at) {
      if (best[at] == '\0') continue;
      std::string candidate = best;
      candidate[at] = '\0';
      if (fails_alike(candidate)) {
        best = candidate;
        progress = true;
      }
    }
  }
  write_input(options.shrunk, best);
  const MailScenario scenario = scenario_of(best);
  print_scenario(scenario, judge_mail_scenario(scenario));
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: mail_property [--seed N] [--scenarios N] [--seconds S] [--findings DIR] "
               "[--whole DIR] [--verbose]\n"
               "       mail_property --show INPUT [--into DIR]\n"
               "       mail_property --shrink INPUT OUTPUT [--keep TEXT]\n");
  return 2;
}

}  // namespace

int main(int count, char* arguments[]) {
  Options options;
  for (int i = 1; i < count; ++i) {
    const std::string_view argument = arguments[i];
    const bool has_value = i + 1 < count;
    if (argument == "--verbose") {
      options.verbose = true;
    } else if (!has_value) {
      return usage();
    } else if (argument == "--seed") {
      options.seed = std::stoull(arguments[++i]);
    } else if (argument == "--scenarios") {
      options.scenarios = std::stoull(arguments[++i]);
    } else if (argument == "--seconds") {
      options.seconds = std::stod(arguments[++i]);
    } else if (argument == "--findings") {
      options.findings = std::filesystem::absolute(arguments[++i]);
    } else if (argument == "--whole") {
      options.whole = std::filesystem::absolute(arguments[++i]);
    } else if (argument == "--keep") {
      options.keep = arguments[++i];
    } else if (argument == "--show") {
      options.show = std::filesystem::absolute(arguments[++i]);
    } else if (argument == "--into") {
      options.into = std::filesystem::absolute(arguments[++i]);
    } else if (argument == "--shrink" && i + 2 < count) {
      options.shrink = std::filesystem::absolute(arguments[++i]);
      options.shrunk = std::filesystem::absolute(arguments[++i]);
    } else {
      return usage();
    }
  }
  if (options.scenarios == 0 && options.seconds <= 0) options.scenarios = 200;
  if (!options.findings.empty()) std::filesystem::create_directories(options.findings);
  if (!options.whole.empty()) std::filesystem::create_directories(options.whole);
  // The scenarios are made and decoded in a private directory.
  enter_fuzz_directory();
  if (!options.show.empty()) return show(options);
  if (!options.shrink.empty()) return shrink(options);
  return generate(options);
}
