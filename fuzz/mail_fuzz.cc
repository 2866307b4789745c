// The decoder's promise, fuzzed: the input spells the choices of a mail
// scenario (fuzz/mail_model.h): a file, its encoding, the mails that carry
// it and what mailers did to them, and a decoy file that mail text shaped
// like a begin line would name. The decoding must give every file back
// byte for byte or say it could not, and must create or change no other
// file (fuzz/mail_oracle.h). A broken promise prints how the scenario was
// made and what the run said, and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "fuzz/mail_model.h"
#include "fuzz/mail_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_fuzz_directory();
  InputChoices choices(data, size);
  const MailScenario scenario = make_mail_scenario(choices);
  const Judgement judgement = judge_mail_scenario(scenario);
  if (judgement.verdict == Verdict::kBroken) {
    std::fprintf(stderr, "%s%s\nThe run said:\n%s\n", scenario.story.c_str(), judgement.why.c_str(),
                 judgement.messages.c_str());
    std::abort();
  }
  empty_fuzz_directory();
  return 0;
}
