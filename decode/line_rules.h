#ifndef DECODE_LINE_RULES_H_
#define DECODE_LINE_RULES_H_

#include <cstddef>
#include <optional>
#include <string_view>

// What each line of an encoded text is. Every line is of exactly one kind,
// told from the line alone (without its line break) by the first rule of
// this table that it meets, in the form of the encoding it is read in; what
// the kinds mean where they stand is the reader's part
// (decode/encoding_reader.h).
//
// The traditional form, this program's: its characters are space to "`"
// (0x20 to 0x60); n is the count the first character stands for, and
// L = 1 + 4 * ceil(n / 3) the length of a data line of n bytes.
//
//   kind         rule                                          example
//   kEmpty       no character                                  ""
//   kCut         the cut line                                  "-----...CUT HERE-----..."
//   kBegin       "begin " or "begin-base64 ", an octal mode,    "begin 644 big.zip"
//                a name
//   kEnd         "end", then blanks only                       "end"
//   kTerminator  the form only, n = 0, length 1 or 2           "`", " "
//   kData        the form only, n > 0, length L or L + 1       "#86)C"
//   kStripped    the form only, shorter than L, its last       "M": 45 zero bytes whose
//                character no blank, no "`" in it              blanks a mailer stripped
//   kOdd         length L, a character outside the form        "#86)c"
//   kText        anything else                                 "Hello,", "end of the week."
//
// The one character more than L that a data line may carry is the check
// character some encoders add, or a blank a mailer added.
//
// The base64 form other encoders write ("begin-base64"): its characters are
// base64's (codec/line_format.h), 4 of them for 3 bytes, "=" filling the
// last cell of the last line.
//
//   kind         rule                                          example
//   kEmpty, kCut, kBegin: as in the traditional form
//   kEnd         "====", then blanks only                      "===="
//   kData        base64's characters, a multiple of 4 of       "YWJj", "YQ=="
//                them, "=" in the last one or two places only
//   kText        anything else                                 "Hello,", "Best"
//
// A line that a mailer sent on as quoted-printable is judged once that is
// undone (decode/line_reader.h), and a line quoted in a reply once its
// quote marks are taken off.
enum class LineKind {
  kEmpty,
  kCut,
  kEnd,
  kBegin,
  kTerminator,
  kData,
  kStripped,
  kOdd,
  kText,
};

// The forms an encoding may come in.
enum class Form { kTraditional, kBase64 };

LineKind kind_of(std::string_view text, Form form);

// Whether `c` is a character of the form.
constexpr bool in_form(char c) { return c >= ' ' && c <= '`'; }

// What a begin line carries: "begin" (or "begin-base64"), a blank, an
// octal mode (a sign allowed before its digits, which end at the first
// other character, so "begin 689 x" has the mode 6), blanks, and the name:
// the rest of the line, without the blanks at its end, so that "begin 644
// My Documents.zip" names "My Documents.zip".
struct BeginFields {
  std::string_view name;
  std::size_t mode_digits = 0;  // encoders write three or four: "644", "0755"
  bool owner_reads = false;     // the mode lets the file's owner read it: "644", not "100"
  Form form = Form::kTraditional;
};
// Nothing when `text` is no begin line: "begin with this one..." has no
// mode.
std::optional<BeginFields> read_begin_line(std::string_view text);

// The count of the full lines the encoders that most mail carries write:
// 45 bytes, "M". A data that goes on has its first line of that count, so
// far as mail text could be of the data's shape.
inline constexpr int kCommonFullCount = 45;
// So many stripped lines of an encoding's full count in a row are data
// wherever they stand in it: mail text of that shape ("MEMO",
// "MAILER-DAEMON") comes a line at a time. Fewer, skipped, are said to be
// doubtful.
inline constexpr int kConvincingRun = 3;
// The shortest base64 lines encoders commonly write: 60 characters (GNU's;
// PEM's are 64, MIME's 76). A first line shorter than that may be the
// encoding's only one, or have the width its encoder was told to write.
inline constexpr std::size_t kCommonBase64Width = 60;

// A line of one character written again and again ("---------------------"
// is a data line of 13 bytes by its shape, "--" a stripped one), or one
// character and then a run of one of those mail draws rules with
// ("M" and 60 hyphens, a data line of 45 bytes by its shape): the rule a
// mail draws under its text, and not what follows a begin line. (Data
// lines of one repeated character are zeros, "M````", or 0xFF, "M____".)
bool is_rule(std::string_view text);

// Whether `text` starts a mail of a mailbox: the "From " line that each
// mail saved in one file begins with.
inline bool starts_mail(std::string_view text) { return text.starts_with("From "); }

// The quote marks in front of `text` when it is a line of a reply ("> ",
// ">", "> > "): a ">" and then any run of ">" and blanks. 0 when it has none.
std::size_t quote_marks(std::string_view text);

#endif  // DECODE_LINE_RULES_H_
