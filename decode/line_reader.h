#ifndef DECODE_LINE_READER_H_
#define DECODE_LINE_READER_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "decode/line_rules.h"
#include "io/text_file.h"

// One line of an encoded text, judged (decode/line_rules.h) as it stands
// once what mail programs did to it is undone.
struct Line {
  LineKind kind = LineKind::kText;
  // The line without its line break, its quote marks and, when it came as
  // quoted-printable, its escapes and soft breaks. Valid until the next read.
  std::string_view text;
  std::int64_t number = 0;  // of its first line in the file, counted from 1
  bool cut = false;         // longer than kMaxLineKept; the rest was dropped
  // A begin or cut line that stood behind quote marks no reply had shown
  // before ("> begin 644 x"): the marks, for the reader to adopt.
  std::string_view quote_marks;
  // Read as it stands, though undone as quoted-printable it would be a line
  // of the encoding too, and nothing in its mail tells how it was sent.
  bool escapes_doubtful = false;
  // Another mail starts here: its "From " line, or the empty line that
  // ends a header block after an empty line (one saved without it).
  bool mail_starts = false;
};

// The lines of one text file, each judged once. A reader of this kind
// looks ahead (a begin line counts only when data follows it): mark(),
// read on, and rewind() gives back what was read since, to be read again.
class LineReader {
 public:
  explicit LineReader(TextFile& file) : file_(file) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // A new text starts in the file: no quote marks, nothing given back.
  void start_text();
  // Lines are judged in `form` from now on: that of the encoding being read.
  void set_form(Form form);
  Form form() const { return form_; }
  // Another mail may start after here (an encoding ended, a section's cut
  // line closed it): what the mail before showed of how it was sent no
  // longer holds, since a mailbox holds mails sent either way. A mailbox's
  // "From " line starts a mail too.
  void start_mail() {
    escapes_ = MailEscapes::kUnknown;
    headers_ = Headers::kBefore;
    previous_empty_ = false;
  }

  // The texts read are sections of a series: the data at the end of one
  // may go on in the next.
  void texts_go_on(bool go_on) { texts_go_on_ = go_on; }
  bool text_goes_on() const { return texts_go_on_; }

  // The next line; false at the end of the text or after a read error.
  bool next(Line& line);
  // Lines of data were taken straight from the file, not through next():
  // they tell of the mail what any data line does (it is past its headers).
  void data_lines_taken() {
    headers_ = Headers::kPast;
    previous_empty_ = false;
  }

  // Starts recording the lines read, to be given back by rewind(). Marks
  // nest: each rewind() gives back what was read since its own mark().
  void mark();
  // Gives back every line read since the last mark(): the next read
  // starts there.
  void rewind();

  // From now on, lines that start with `marks` (a reply's "> ") are read
  // without them; an empty `marks` reads lines as they stand.
  void adopt_quote_marks(std::string_view marks);

  // Whether the next line comes straight from the file as it stands, so
  // that a reader of whole lines may take the file's buffered text instead:
  // nothing given back, no quote marks, and no escapes to undo, as in a mail
  // sent as quoted-printable, where "=3D" in a line of a data line's length
  // is an escape.
  bool reads_the_file() const {
    return given_back_.empty() && quote_.empty() && escapes_ != MailEscapes::kQuotedPrintable;
  }
  // Whether nothing has told yet how the mail being read was sent: then a
  // line with an "=" is read by itself, for what its escapes may be.
  bool escapes_unknown() const { return escapes_ == MailEscapes::kUnknown; }
  // With escapes_unknown(): how much of `text`, the file's buffered text,
  // is whole lines before the first that holds an "=" and tells nothing of
  // how the mail was sent. A line that tells it was sent as it is (an "="
  // that starts no escape) learns so, and the whole text may be taken.
  std::size_t plain_front(std::string_view text);
  TextFile& file() { return file_; }

 private:
  struct Raw {
    std::string text;
    std::int64_t number = 0;
    bool cut = false;
  };

  // The next line as the file holds it, given back ones first.
  bool next_raw(TextLine& line);
  // `text` without the adopted quote marks.
  std::string_view unquoted(std::string_view text) const;
  // Whether `text`, holding an "=", reads the same whatever its mail tells
  // of how it was sent: in the traditional form, every "=" starts an escape
  // of a byte outside the form ("=1F"), which undone makes no line of the
  // encoding and as it stands tells nothing. Such a line needs no look
  // ahead, and is taken in bulk.
  bool escapes_tell_nothing(std::string_view text) const;
  // Whether `text`, a line of kind `kind`, is to be tried as
  // quoted-printable.
  bool may_be_quoted_printable(std::string_view text, LineKind kind) const;
  enum class MailEscapes { kUnknown, kQuotedPrintable, kPlain };
  // What `text`, a line of kind `kind`, tells of how the mail was sent: its
  // Content-Transfer-Encoding header; an "=" that starts no escape in a line
  // of the data's shape; a line too long for a data line that its escapes,
  // undone, make one.
  MailEscapes escapes_shown(std::string_view text, LineKind kind) const;
  // What the lines after line `number`, the one just read, tell of it: the
  // first of the next kLinesForEscapes that shows how the mail was sent,
  // unless the mail or its encoding ends before it. Lines looked at are
  // kept to be read, and what they showed is kept for the next line.
  MailEscapes escapes_ahead(std::int64_t number);
  // The line after the last one looked ahead at, from the lines given back
  // or else the file; null at the end of the text.
  const Raw* look_at_next();
  // Follows a mail's header block: one that ends without saying how the
  // mail was sent tells a mail sent as it is. True at the empty line that
  // ends the header block of a later mail in the text.
  bool learn_headers(std::string_view text);
  // Undoes quoted-printable in `first` (a line of kind `kind`, sent behind
  // `marks` characters of quote marks, read as `line`), reading on over
  // soft breaks; true with `line` set when that gives a line of the
  // encoding, else every line read on is given back.
  bool restore_quoted_printable(std::string_view first, std::size_t marks, LineKind kind,
                                Line& line);
  // Gives back the last `count` lines read.
  void give_back(std::vector<Raw>& lines);
  // What a line looked at ahead tells: kUnknown, or how the mail was sent.
  // `ends`: it ends the mail or its encoding.
  MailEscapes escapes_of_line_ahead(std::string_view raw, bool& ends) const;

  TextFile& file_;
  std::deque<Raw> given_back_;  // the next one first, one after another
  // The lines looked at ahead for what tells how the mail was sent, first
  // to last: all of them tell nothing, but the last when `decided`, which
  // tells `shown` or ends the mail (kUnknown). A line after `first` - 1
  // finds its answer among them, each line is looked at once however many
  // lines with escapes come before it. They are judged in form_ behind
  // quote_: looked at anew when either changes, or the text. first == 0:
  // none.
  struct LookedAhead {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool decided = false;
    MailEscapes shown = MailEscapes::kUnknown;
  };
  LookedAhead ahead_;
  std::string current_;      // the given-back line being read
  std::string marks_shown_;  // the quote marks of the begin or cut line read
  bool texts_go_on_ = false;
  // Where recorded_ stood at each mark() not yet rewound; lines are
  // recorded while any is.
  std::vector<std::size_t> marks_;
  std::vector<Raw> recorded_;
  std::string quote_;
  Form form_ = Form::kTraditional;
  // How the mail being read was sent, as far as it has shown. Sent as
  // quoted-printable, "=" and two hexadecimal digits are an escape in every
  // line: "=2E", a lone "." so escaped, is the "." of a stripped data line,
  // not the three characters. Sent as it is, only a line that can be no
  // data line as it stands is tried with its escapes undone.
  MailEscapes escapes_ = MailEscapes::kUnknown;
  // Where the mail's header block stands: before the line read, in it,
  // past it, or perhaps in the next mail's, which a header after an empty
  // line may start.
  enum class Headers { kBefore, kIn, kPast, kNext };
  Headers headers_ = Headers::kBefore;
  bool previous_empty_ = false;
  struct NextBlock {
    int headers = 0;
    bool says_escapes = false;  // a Content-Transfer-Encoding header among them
  };
  NextBlock next_block_;
  std::string first_;     // the first line of a quoted-printable one, kept
  std::string restored_;  // a line with quoted-printable undone
};

#endif  // DECODE_LINE_READER_H_
