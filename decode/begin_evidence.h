#ifndef DECODE_BEGIN_EVIDENCE_H_
#define DECODE_BEGIN_EVIDENCE_H_

#include <optional>
#include <string_view>

#include "decode/line_reader.h"

// What the lines after a begin line show of it, taken one at a time: its
// data, or mail text that starts with "begin " ("begin 10 minutes before
// the call."). One step per line, from the step the lines before it left
// and the line's kind, decides or goes on; nothing is read ahead here.
//
// The evidence needed is the data's lines, the terminator counting as one:
// after a begin line as encoders write it (a mode of three or four digits
// that lets the owner read the file) one of them, after any other two, for
// two words of mail text can have a begin line's shape and one line can
// have the data's ("begin 5 hours of work", "OK"). An empty file's
// encoding, its terminator right before its end line, is evidence of its
// own whatever its mode. Lines stripped of their trailing blanks count
// where what follows them shows them data: a data line of the full count,
// the terminator, the end line, or in a framed encoding the cut line
// closing its first section. Every such line but the last has the count of
// the first, and after a data line that writes zero as "`" no line is
// stripped. Three lines of the first one's count, and no other, are data
// whatever follows them, as the reader takes them.
//
// The data line that completes the evidence counts only where the data may
// go on after it: more of the data, its end, a cut line between sections,
// or the end of the text after empty lines or none (an encoding a mailer
// cut short); or, after a few lines of other text (damage), a data line of
// the first one's count with more lines of the data after it (in a framed
// encoding, or the cut line closing its section), and no line of a greater
// count before. Where the next mail of a mailbox starts after it, where, in
// a section of a series that has a next section, mail text alone ends the
// section, or where the begin line stood amid another encoding's lines
// (right below its data, its terminator or end line, or a begin line that
// no data followed) and the text ends after it or the data resumes only
// after mail text, the data's lines must be two or more, or its
// one line of the count most encoders write ("M"): one line alone of
// another is as much mail text's ("*** IMPORTANT ***" is a data line of 10
// bytes by its shape).
class BeginEvidence {
 public:
  // `as_encoders_write`: its mode is one encoders write; `framed`: a cut
  // line stood right before it; `amid_data`: another encoding's lines did.
  BeginEvidence(Form form, bool framed, bool as_encoders_write, bool amid_data)
      : form_(form),
        framed_(framed),
        as_encoders_write_(as_encoders_write),
        amid_data_(amid_data),
        needed_(as_encoders_write ? 1 : 2) {}

  // The next line: true when it shows the lines the begin line's data,
  // false when it shows them mail text; nothing while it cannot tell.
  std::optional<bool> take(const Line& line);
  // The text ends here (`text_goes_on`: in a later section of a series).
  bool at_end(bool text_goes_on) const;

 private:
  // Where the lines after the begin line stand.
  enum class Step {
    kAtData,        // the evidence is not yet complete
    kAfterEmpty,    // ... and the terminator, or an empty line, was read
    kGoingOn,       // complete: what follows must go on with the data
    kInMail,        // ... after which mail text (damage) stands
    kAfterResumed,  // ... and then a data line of the first one's count
  };

  std::optional<bool> at_data(const Line& line);
  std::optional<bool> going_on(const Line& line);
  // Whether as many lines of the first one's count, and no other, are data
  // wherever they stand.
  bool convincing() const;
  // Whether the data read is enough where one line alone is mail text's.
  bool lines_enough() const;

  const Form form_;
  const bool framed_;
  const bool as_encoders_write_;
  const bool amid_data_;
  const int needed_;
  Step step_ = Step::kAtData;
  int read_ = 0;        // lines read at the data
  int data_lines_ = 0;  // the terminator among them
  int full_ = -1;       // the count of the first whole or stripped one
  int full_lines_ = 0;  // of that count
  bool last_short_ = false;
  bool whole_line_read_ = false;  // a data line, not a stripped or odd one ("about")
  bool zero_as_backtick_ = false;
  bool empty_file_ = false;  // the terminator came first
  int passed_ = 0;           // lines of mail text after the evidence
  bool mail_text_alone_ = true;
};

// What a begin line is, judged with the lines after it.
enum class [[nodiscard]] BeginVerdict{
    // Its data follows, as BeginEvidence tells.
    kEncoding,
    // A begin line as encoders write it, but nothing after it is data: told,
    // and nothing is made of it.
    kNoData,
    // Mail text that starts with "begin " ("begin 10 minutes before the
    // call.", followed by "-- " or a rule of hyphens).
    kMailText,
};

// Judges the begin line whose text is `text`, just read from `lines`;
// `framed` when a cut line stood right before it, `amid_data` when another
// encoding's data stood right before it. Reads the lines after it, one
// step of BeginEvidence each, up to its verdict, and gives them back.
BeginVerdict judge_begin_line(LineReader& lines, std::string_view text, bool framed,
                              bool amid_data = false);

#endif  // DECODE_BEGIN_EVIDENCE_H_
