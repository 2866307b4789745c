#ifndef FUZZ_MAIL_ORACLE_H_
#define FUZZ_MAIL_ORACLE_H_

#include <string>

#include "fuzz/mail_model.h"

// The decoder's promise, checked on one scenario: every encoding's file
// comes back byte for byte, or the run says it could not; and text that is
// not an encoding never creates or changes a file. Only the decoder's
// public face is used (decode_file, its outcome, and whether the words
// warned), so the check holds whatever the decoder does inside; and the
// same text decoded taking runs of data lines in bulk and taking every line
// one by one (decode/decoder_testing.h) must end alike, say the same things
// and leave the same files.

enum class Verdict {
  kWhole,          // every file back, nothing said
  kToldClipped,    // a mail was clipped inside an encoding, and the run said so
  kFalseAlarm,     // every file back, no mail clipped, yet the run warned
  kToldUnclipped,  // a file not back and the run said so, but no mail was clipped:
                   // within the promise, yet a fault to look at
  kBroken,         // a file not back and nothing said, or a file made or changed
                   // that no encoding names
};

struct Judgement {
  Verdict verdict = Verdict::kWhole;
  std::string why;       // what was not as it should be; empty for kWhole
  std::string messages;  // what the run said
};

// Writes the scenario's folder into the current directory, decodes as the
// batch driver does (the scripted console's, start_batch_test), judges, and
// empties the directory again.
// REQUIRES: the current directory is empty.
Judgement judge_mail_scenario(const MailScenario& scenario);

// "whole and silent", "broken promise", ...
const char* verdict_name(Verdict verdict);

#endif  // FUZZ_MAIL_ORACLE_H_
