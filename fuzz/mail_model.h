#ifndef FUZZ_MAIL_MODEL_H_
#define FUZZ_MAIL_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// What mail and people do to an encoding on its way, as a generator of
// scenarios: a file, its encoding (this program's, or the form GNU's or
// Python's encoders write), the mails that carry it, and what mailers did to
// them. Every scenario is something a decoder must give back whole, or say
// it could not; the data characters themselves are never altered, since no
// decoder of this form can see every such change.

// Where a scenario's choices come from. A choice of 0 is always the plain
// one (no clipping, no quoted-printable, ...), so an input of zeros, or one
// that ran out, makes a plain scenario.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number from 0 to `bound` - 1. REQUIRES: bound >= 1.
  virtual std::uint32_t below(std::uint32_t bound) = 0;

  // True once in `n` times; false on a choice of 0.
  bool one_in(std::uint32_t n) { return below(n) == n - 1; }
  // A number from `low` to `high`, both included.
  std::uint32_t between(std::uint32_t low, std::uint32_t high) {
    return low + below(high - low + 1);
  }
};

// The choices a fuzz input spells: a choice below a bound of at most 256
// takes one byte, of at most 65536 two, else four, read high byte first and
// taken modulo the bound. An input that has run out gives 0.
class InputChoices : public Choices {
 public:
  InputChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint32_t below(std::uint32_t bound) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Choices drawn at random from a seed, and written down as the input from
// which InputChoices makes the same choices: a scenario found this way
// becomes a fuzz input, and a corpus case.
class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint64_t seed) : random_(seed) {}
  std::uint32_t below(std::uint32_t bound) override;
  const std::string& recorded() const { return recorded_; }

 private:
  std::mt19937_64 random_;
  std::string recorded_;
};

struct NamedFile {
  std::string name;
  std::string bytes;
};

struct MailScenario {
  // What the folder holds before the decoding: the mails (sections, a
  // mailbox or a single file) and the decoys, files that mail text shaped
  // like a begin line would name ("begin 5 hours of work" names "hours of
  // work"), holding precious content that no decoding may change.
  std::vector<NamedFile> folder;
  std::string input_name;  // the name given to the decoder
  bool merging = false;    // -m: the folder holds the sections input_name.1, .2, ...
  // Each encoding's file: the name its begin line gives, and its bytes.
  std::vector<NamedFile> originals;
  // A mail was cut short inside an encoding's text (its cut lines
  // included): the decoding cannot be whole, and must say so.
  bool clipped = false;
  // An encoding's begin line names a file no decoder may write (a control
  // character in it): the run must refuse it aloud, and the encoding is in
  // no original.
  bool refused = false;
  // Clean mail: nothing clipped, no encoding's lines changed, cut or put
  // apart, and no mail text drawn in the shape of an encoding's lines (a
  // data line's, a stripped one's, a begin line's, a terminator's, an end
  // line's, a rule, a name to refuse). What mailers do that keeps an
  // encoding whole leaves mail clean: stripped blanks, quoted-printable,
  // line ends, quoting in a reply, headers, signatures and list footers,
  // "From " lines, several encodings in a mailbox, series in parts. On
  // clean mail a decoder has no cause to warn.
  bool clean = true;
  // How the scenario was made, one step a line, for a finding's report.
  std::string story;
};

// Makes a scenario from `choices`. The encodings of this program's form
// are made by encode_file in the current directory, which must be empty,
// and is left empty.
MailScenario make_mail_scenario(Choices& choices);

#endif  // FUZZ_MAIL_MODEL_H_
