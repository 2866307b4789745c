#include "decode/encoding_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/line_format.h"
#include "decode/begin_line.h"
#include "decode/byte_sink.h"
#include "decode/line_reader.h"
#include "io/text_file.h"

namespace {

const std::string kCut = std::string(kCutLine) + "\n";

// 45 bytes; with `zeros`, the last 30 of them are zero.
std::string bytes_45(char first, bool zeros) {
  std::string bytes(45, first);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(first + i);
  if (zeros) std::fill(bytes.begin() + 15, bytes.end(), '\0');
  return bytes;
}

// The data line of `bytes` as an encoder that writes a space for zero
// writes it, with an LF; `strip` drops its trailing blanks as a mailer does.
std::string line_of(const std::string& bytes, bool strip = false) {
  char out[128];
  const auto length = encode_line(reinterpret_cast<const unsigned char*>(bytes.data()), out,
                                  static_cast<std::int16_t>(bytes.size()));
  std::string line(out, static_cast<std::size_t>(length) - 2);
  std::replace(line.begin() + 1, line.end(), '`', ' ');
  if (strip) line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
}

// The bytes a data line carries, decoded as the line stands.
std::string bytes_of(const std::string& line) {
  unsigned char out[64];
  const int count = decode_line(line.c_str(), out);
  return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(count));
}

// What an encoding's reader makes of the texts of its sections, the first
// holding its begin line: the bytes, and what each section ended in and
// showed.
struct Read {
  std::string bytes;
  std::vector<SectionEnd> ends;
  std::vector<SectionFacts> sections;
  std::int64_t damaged() const { return sum(&DamageReport::damaged); }
  std::int64_t doubtful() const { return sum(&DamageReport::doubtful); }
  std::int64_t doubtful_decoded() const { return sum(&DamageReport::doubtful_decoded); }
  std::int64_t odd() const { return sum(&DamageReport::odd); }
  std::int64_t escapes_doubtful() const { return sum(&DamageReport::escapes_doubtful); }

 private:
  std::int64_t sum(const LineCount& (DamageReport::*count)() const) const {
    std::int64_t total = 0;
    for (const SectionFacts& s : sections) total += (s.damage.*count)().count;
    return total;
  }
};

Read read_series(const std::vector<std::string>& texts, LineReading reading) {
  TextFile file;
  LineReader lines(file);
  StringSink sink;
  Read read;
  file.open_text(texts.front());
  lines.start_text();
  lines.texts_go_on(texts.size() > 1);  // as a merge reads its sections
  const std::optional<BeginLine> begin = find_begin_line(lines, [](const BeginLine&) {});
  EXPECT_TRUE(begin);
  if (!begin) return read;
  EncodingReader reader(*begin, reading);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      file.open_text(texts[i]);
      lines.start_text();
    }
    read.ends.push_back(reader.read_section(lines, sink, i == 0));
    read.sections.push_back(reader.section());
    if (read.ends.back() != SectionEnd::kEndOfText) break;
  }
  read.bytes = sink.bytes();
  return read;
}

// Both ways of taking lines, which must agree.
Read read_series(const std::vector<std::string>& texts) {
  const Read bulk = read_series(texts, LineReading::kBulk);
  const Read one_by_one = read_series(texts, LineReading::kLineByLine);
  EXPECT_EQ(bulk.bytes, one_by_one.bytes);
  EXPECT_EQ(bulk.ends, one_by_one.ends);
  EXPECT_EQ(bulk.damaged(), one_by_one.damaged());
  EXPECT_EQ(bulk.doubtful(), one_by_one.doubtful());
  return bulk;
}

const std::string kBegin = "begin 644 x.bin\n";
const std::string kEnding = "`\nend\n";

}  // namespace

TEST(EncodingReader, StrippedLinesAreDataWhereDataStands) {
  const std::string a = bytes_45('A', false), z = bytes_45('B', true), y = bytes_45('C', true);
  const std::string full = line_of(a), cut = line_of(z, true), cut2 = line_of(y, true);
  ASSERT_LT(cut.size(), full.size());
  const std::string short_cut = line_of(std::string("ab\0", 3), true);  // "#86)"
  const std::string mail = "Subject: 2\n\n";
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::string bytes;
    std::int64_t damaged, doubtful, doubtful_decoded;
  };
  const Case cases[] = {
      {"first after the begin line", {kBegin + cut + full}, z + a, 0, 0, 0},
      {"between data lines", {kBegin + full + cut + cut2 + full}, a + z + y + a, 0, 0, 0},
      {"last before the cut line", {kBegin + full + cut + kCut}, a + z, 0, 0, 0},
      // A series split between the terminator and the end line.
      {"short, before a stripped terminator and the cut line",
       {"\n" + kCut + kBegin + full + short_cut + "\n" + kCut, "\n" + kCut + "end\n" + kCut},
       a + std::string("ab\0", 3),
       0,
       0,
       0},
      {"last before the end of the file", {kBegin + full + cut}, a + z, 0, 0, 0},
      {"short, before the stripped terminator",
       {kBegin + full + short_cut + "\nend\n"},
       a + std::string("ab\0", 3),
       0,
       0,
       0},
      {"alone between the cut lines of a later section",
       {"\n" + kCut + kBegin + full + kCut, mail + "\n" + kCut + cut + cut2 + kCut},
       a + z + y,
       0,
       0,
       0},
      // After a later section's headers, without cut lines: mail text of
      // that shape may stand there, so it is decoded and said.
      {"first after a later section's headers",
       {kBegin + full, mail + cut + full},
       a + z + a,
       0,
       0,
       1},
      // With nothing after it that is data, it cannot be told from mail
      // text: that is said, since the section holds no data at all.
      {"alone after a later section's headers",
       {kBegin + full, mail + cut + "\n-- \nSender\n"},
       a,
       0,
       1,
       0},
      // Mail text: another count, or no data after it.
      {"a signature after the data", {kBegin + full + full + "-- \nSender\n"}, a + a, 0, 0, 0},
      {"a part line above the data", {kBegin + full, "PART 2 OF 5\n" + full}, a + a, 0, 0, 0},
      // Full-count lines after data but followed by text cannot be told.
      {"text after the data", {kBegin + full + cut + "Thanks!\n"}, a, 0, 1, 0},
      {"text between data lines",
       {kBegin + full + "MAILER-DAEMON\nthanks\n" + full},
       a + a,
       2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series(c.texts);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.damaged(), c.damaged);
    EXPECT_EQ(read.doubtful(), c.doubtful);
    EXPECT_EQ(read.doubtful_decoded(), c.doubtful_decoded);
  }
}

TEST(EncodingReader, InAFramedEncodingOnlyTheFrameHoldsData) {
  // This program's sections: whatever mail stands around a section's cut
  // lines is mail, however much it looks like data, an end line or another
  // encoding's begin line.
  const std::string a = bytes_45('A', false), b = bytes_45('a', false);
  const std::string full_a = line_of(a), full_b = line_of(b);
  const std::string first = "\n" + kCut + kBegin + full_a + kCut;
  const std::string last = "\n" + kCut + full_b + kEnding + kCut;
  const std::string all_caps = "M" + std::string(60, 'E');  // a data line by its shape
  struct Case {
    const char* what;
    std::string before, after;  // mail around the later section
  };
  const Case cases[] = {
      {"a space line, then capitals", " \nMEMO\n", " \nMEMO\n"},
      {"the last words of a mail", "please confirm by the\nend of the week.\n",
       "end of the week.\n"},
      {"headers", "Message-ID: <" + std::string(46, 'M') + "@x>\nDate: x\n", "about\n"},
      {"a begin line and a signature", "begin 2 hours later tomorrow.\n-- \n", ""},
      {"a list footer", "", "list mailing list\n"},
      {"capitals of a data line's length", all_caps + "\n", all_caps + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series({first + c.after, c.before + last + c.after});
    EXPECT_EQ(read.bytes, a + b);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.doubtful(), 0);
    EXPECT_EQ(read.doubtful_decoded(), 0);
  }
}

TEST(EncodingReader, QuotedPrintableIsUndoneWhereItGivesADataLine) {
  const std::string a = bytes_45('A', false);
  // A cell's first character is "=" (value 29) when its first byte is 116:
  // eight of them make the line longer than 76 characters once escaped,
  // which a mail program breaks with a final "=".
  std::string equals = a;
  for (std::size_t at = 0; at < 24; at += 3) equals[at] = 116;
  const std::string plain = line_of(a);
  std::string line = line_of(equals);
  line.pop_back();
  std::string escaped;
  for (const char c : line) escaped += c == '=' ? std::string("=3D") : std::string(1, c);
  ASSERT_GT(escaped.size(), 76u);
  std::size_t cut = 75;  // never inside an escape
  while (escaped[cut - 1] == '=' || escaped[cut - 2] == '=') --cut;
  const std::string broken = escaped.substr(0, cut) + "=\n" + escaped.substr(cut) + "\n";
  // A stripped line whose last character is "=", followed by a data line,
  // is no broken line, though the two joined would make a line of the
  // right length: 56 characters, then 5.
  const std::string stripped = "M" + std::string(55, 'A') + "=";
  struct Case {
    const char* what;
    std::string text, bytes;
    std::int64_t damaged;
  };
  const Case cases[] = {
      {"escaped", escaped + "\n" + plain, equals + a, 0},
      {"escaped and broken", plain + broken + plain, a + equals + a, 0},
      // Mail text with a final "=" joins the next line to no data line: the
      // next line is read again, as itself.
      {"mail text ending in =", plain + "Total =\n" + plain, a + a, 1},
      {"a stripped line ending in =", plain + stripped + "\n#86)C\n",
       a + bytes_of(stripped + "````") + "abc", 0},
      {"mail text with an escape", plain + "caf=E9\n" + plain, a + a, 1},
      // A stripped line of 14 zero bytes is "." alone, which quoted-printable
      // writes "=2E", once the text has shown that it is quoted-printable.
      {"a lone dot escaped", escaped + "\n=2E\n`\nend\n", equals + std::string(14, '\0'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series({kBegin + c.text});
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.damaged(), c.damaged);
  }
}

TEST(EncodingReader, OneRuleForEveryLine) {
  struct Case {
    std::string text;
    std::string bytes;
    SectionEnd end;
    std::int64_t odd, damaged;
  };
  const Case cases[] = {
      {"#86)C\n`\nend\n", "abc", SectionEnd::kEndLine, 0, 0},
      // The last line of a file without its line break.
      {"#86)C\n#86)C", "abcabc", SectionEnd::kEndOfText, 0, 0},
      {"#86)C\n#86)C=", "abc" + bytes_of("#86)C="), SectionEnd::kEndOfText, 0, 0},
      // The length its count calls for, but a character outside the form:
      // decoded where data stands around it, and said.
      {"#86)c\n`\nend\n", bytes_of("#86)c"), SectionEnd::kEndLine, 1, 0},
      {"#86)C\n#86)c\n#86)C\nend\n", "abc" + bytes_of("#86)c") + "abc", SectionEnd::kEndLine, 1, 0},
      // A word of the length its first letter calls for, of another count
      // than the data around it: mail text, and damage where it stands.
      {"#86)C\nendpoints\n#86)C\n`\nend\n", "abcabc", SectionEnd::kEndLine, 0, 1},
      // Text that starts with "end" is no end line; mail text is never data.
      {"#86)C\n#86)C\nendorsed by the list owner\n", "abcabc", SectionEnd::kEndOfText, 0, 0},
      {"#86)C\n#86)C\nbegin 5 hours of work\nOK\nend of the week.\n", "abcabc",
       SectionEnd::kEndOfText, 0, 0},
      {"#86)C\nsome text\n\n#86)C\n#86)C\nend\n", "abcabcabc", SectionEnd::kEndLine, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read read = read_series({kBegin + c.text});
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ends.back(), c.end);
    EXPECT_EQ(read.odd(), c.odd);
    EXPECT_EQ(read.damaged(), c.damaged);
  }
}

TEST(EncodingReader, ALineBrokenByQuotedPrintableStartsALaterSection) {
  // A line of 19 cells is longer than 76 characters: a mail program breaks
  // it, and its first part is as long as a stripped line. Right after a
  // section's opening cut line nothing has told how the mail was sent.
  const std::string a = bytes_45('A', false), long_bytes(57, 'A');
  const std::string long_line = line_of(long_bytes);
  const std::string broken = long_line.substr(0, 75) + "=\n" + long_line.substr(75);
  for (const std::string line_end : {"\n", "\r\n", "\r\r\n"}) {
    SCOPED_TRACE(line_end.size());
    std::string later;
    for (const char c : "\n" + kCut + broken + line_of(a) + kEnding + kCut) {
      later += c == '\n' ? line_end : std::string(1, c);
    }
    const Read read = read_series({"\n" + kCut + kBegin + long_line + kCut, later});
    EXPECT_EQ(read.bytes, long_bytes + long_bytes + a);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
  }
}

TEST(EncodingReader, AnotherEncodingsBeginLineEndsTheData) {
  const Read read = read_series({kBegin + "#86)C\n#86)C\nHi\n\nbegin 644 y.bin\n#86)D\n`\nend\n"});
  EXPECT_EQ(read.bytes, "abcabc");
  EXPECT_EQ(read.ends.back(), SectionEnd::kBeginLine);
  // Right after this one's data, one line of another count, then the end
  // of the text, is as much mail text's ("*** IMPORTANT ***").
  const std::string amid = kBegin + "#86)C\n#86)C\nbegin 0644 the review\n*** IMPORTANT ***\n";
  EXPECT_EQ(read_series({amid}).ends.back(), SectionEnd::kEndOfText);
  EXPECT_EQ(read_series({amid + "*** IMPORTANT ***\n"}).ends.back(), SectionEnd::kBeginLine);
  // So after its terminator.
  const std::string ended = kBegin + "#86)C\n`\nbegin 0644 the review\n*** IMPORTANT ***\n";
  EXPECT_EQ(read_series({ended}).ends.back(), SectionEnd::kEndOfText);
}

TEST(EncodingReader, ASectionCutShortIsSeen) {
  // A framed section that ends without its closing cut line, and how many
  // data lines it holds.
  const std::string a = bytes_45('A', false);
  const std::string first = "\n" + kCut + kBegin + line_of(a) + line_of(a) + kCut;
  const std::string later = "\n" + kCut + line_of(a) + line_of(a).substr(0, 20) + "\n";
  const Read read = read_series({first, later});
  ASSERT_EQ(read.sections.size(), 2u);
  EXPECT_TRUE(read.sections[0].closed);
  EXPECT_FALSE(read.sections[1].closed);
  EXPECT_EQ(read.sections[1].data_lines, 2);
  EXPECT_EQ(read.bytes, a + a + a + bytes_of(line_of(a).substr(0, 20) + std::string(41, '`')));
}

TEST(EncodingReader, ALineChangedBeforeTheClosingCutLineIsDamage) {
  // Inside a section's frame only the encoding stands: a data line a mailer
  // clipped there is damage, though no data follows it in that section. Mail
  // text after the closing cut line is not. (In data that writes zero as a
  // backtick, as this program's does, a short line is no stripped one.)
  const std::string a = bytes_45('A', true);
  std::string line = line_of(a);
  std::replace(line.begin() + 1, line.end(), ' ', '`');
  const std::string clipped = line.substr(0, 20) + "\n";
  const std::string later = "\n" + kCut + line + kEnding + kCut;
  struct Case {
    const char* what;
    std::string first;
    std::int64_t damaged;
  };
  const Case cases[] = {
      {"clipped inside the frame", "\n" + kCut + kBegin + line + clipped + kCut, 1},
      {"clipped after the frame", "\n" + kCut + kBegin + line + kCut + clipped, 0},

      {"a footer after the frame", "\n" + kCut + kBegin + line + kCut + "-- \nbye\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series({c.first, later});
    EXPECT_EQ(read.bytes, a + a);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), c.damaged);
  }
  // An empty line inside the frame is no place where two parts meet: mail
  // text put there with one is damage too.
  const Read read = read_series(
      {"\n" + kCut + kBegin + line + line + "begin 5 hours of work\n\nHere it is.\n" + kCut,
       later});
  EXPECT_EQ(read.bytes, a + a + a);
  EXPECT_EQ(read.damaged(), 3);
}

TEST(EncodingReader, AReplyQuotingTheMailIsReadWithoutItsMarks) {
  const std::string a = bytes_45('A', false);
  std::string text = "\n" + kCut + kBegin + line_of(a) + kEnding + kCut;
  for (const std::string marks : {"> ", "> > "}) {
    SCOPED_TRACE(marks);
    std::string quoted = "On Monday, Jo wrote:\n";
    std::size_t at = 0;
    for (std::size_t next; (next = text.find('\n', at)) != std::string::npos; at = next + 1) {
      const std::string line = text.substr(at, next - at);
      // An empty quoted line loses the blank of its marks.
      quoted += (line.empty() ? marks.substr(0, marks.size() - 1) : marks + line) + "\n";
    }
    const Read read = read_series({quoted + "\nThanks!\n"});
    EXPECT_EQ(read.bytes, a);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
  }
}

TEST(EncodingReader, AQuotedPrintableReplyIsReadAsItWasSent) {
  // A reply quotes the mail, then goes out as quoted-printable: the blank
  // of an empty quoted line, ending it, is escaped, and lines are broken
  // where they reach 76 characters with their quote marks.
  const std::string headers =
      "From: bob@example.org\nContent-Transfer-Encoding: quoted-printable\n\n";
  std::string table;  // 114 bytes, 0 to 113
  for (int i = 0; i < 114; ++i) table += static_cast<char>(i);
  struct Case {
    const char* what;
    std::string text, bytes;
  };
  const Case cases[] = {
      {"an empty line of a stripped terminator",
       headers + "On Monday you wrote:\n> begin 644 hello.txt\n> +:&5L;&\\@=3DV]R;&0\n>=20\n> "
                 "end\n\nThanks!\n",
       "hello world"},
      {"base64 quoted twice, broken at 76",
       headers +
           "> Alice wrote:\n> > begin-base64 644 table.bin\n"
           "> > AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ=\n1Njc4\n"
           "> > OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1=\nub3Bx\n"
           "> > =3D=3D=3D=3D\n",
       table},
      {"a line of 18 cells with an escape, broken at 76",
       headers + "Alice wrote:\n>=20\n> " + std::string(kCutLine) + "\n> begin 644 f.bin\n> V=3D" +
           std::string(69, '`') + "=\n``\n> `\n> end\n> " + std::string(kCutLine) + "\n",
       "\x74" + std::string(53, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series({c.text});
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.doubtful(), 0);
    EXPECT_EQ(read.doubtful_decoded(), 0);
  }
}

TEST(EncodingReader, HowAMailWasSentDecidesWhatItsEscapesAre) {
  // A data line whose last two characters were blanks, stripped by a
  // mailer, holds an "=": sent on as quoted-printable, "=3D" makes it as
  // long as a data line again. Which it is, the mail tells.
  const std::string stripped = "M=" + std::string(57, 'A');
  const std::string escaped = "M=3D" + std::string(57, 'A');
  const std::string plain = "M=41" + std::string(57, 'A');  // no mail program writes "=41"
  const std::string qp_bytes = bytes_of(stripped + "``"), raw_bytes = bytes_of(escaped);
  // "=1F" stands for a byte that no line of the encoding holds: undone or
  // not, the line is a data line only as it stands, however the mail was
  // sent, and it tells nothing of that. A line of "=3D" after such lines is
  // still judged by what follows it.
  const std::string outside = "M=1F" + std::string(57, 'A');
  const std::string full = "M" + std::string(60, 'A') + "\n";
  std::string run, outside_bytes;
  for (int i = 0; i < 1500; ++i) {
    run += outside + "\n";
    outside_bytes += bytes_of(outside);
  }
  struct Case {
    const char* what;
    std::string text, bytes;
    std::int64_t escapes_doubtful;
  };
  const Case cases[] = {
      {"its header says so",
       "Content-Transfer-Encoding: quoted-printable\n\n" + kBegin + escaped + "\n" + kEnding,
       qp_bytes, 0},
      {"its header says it was sent as it is",
       "Content-Transfer-Encoding: 7bit\n\n" + kBegin + escaped + "\n" + kEnding, raw_bytes, 0},
      {"its headers say nothing of it: sent as it is",
       "From: a\nSubject: x\n\n" + kBegin + escaped + "\n" + kEnding, raw_bytes, 0},
      {"a line after it holds an escape no mail program writes",
       kBegin + escaped + "\n" + plain + "\n" + kEnding, raw_bytes + bytes_of(plain), 0},
      // Nothing tells: read as it stands, and said.
      {"a mail without headers", kBegin + escaped + "\n" + kEnding, raw_bytes, 1},
      {"lines of \"=1F\", sent as quoted-printable",
       "Content-Transfer-Encoding: quoted-printable\n\n" + kBegin + run + kEnding, outside_bytes,
       0},
      {"lines of \"=1F\", nothing telling how they were sent", kBegin + run + kEnding,
       outside_bytes, 0},
      {"lines of \"=1F\", then \"=3D\", nothing after it telling",
       kBegin + run + escaped + "\n" + kEnding, outside_bytes + raw_bytes, 1},
      {"lines of \"=1F\", then \"=3D\", sent as it is, as the line after tells",
       kBegin + run + escaped + "\n" + plain + "\n" + kEnding,
       outside_bytes + raw_bytes + bytes_of(plain), 0},
      {"lines of \"=1F\", then \"=3D\" in a mail sent as quoted-printable",
       "Content-Transfer-Encoding: quoted-printable\n\n" + kBegin + run + escaped + "\n" + kEnding,
       outside_bytes + qp_bytes, 0},
      // A header block starts another mail, with or without a "From " line.
      {"a mail sent as quoted-printable, then one sent as it is",
       "Content-Transfer-Encoding: quoted-printable\n\n" + kBegin + full + escaped +
           "\n\nFrom: a\nSubject: part 2\n\n" + escaped + "\n" + kEnding,
       bytes_of(full) + qp_bytes + raw_bytes, 0},
      {"... and one that says it was sent so too",
       "Content-Transfer-Encoding: quoted-printable\n\n" + kBegin + full + escaped +
           "\n\nSubject: part 2\ncontent-transfer-encoding: QUOTED-PRINTABLE\n\n" + escaped + "\n" +
           kEnding,
       bytes_of(full) + qp_bytes + qp_bytes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series({c.text});
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.escapes_doubtful(), c.escapes_doubtful);
  }
}

TEST(EncodingReader, DataThatWritesZeroAsABacktickIsNeverStripped) {
  // Its lines end in no blanks for a mailer to strip: a line shorter than
  // its count is mail text, wherever it stands, and nothing is said of it.
  const std::string a = bytes_45('A', true);
  std::string line = line_of(a);
  std::replace(line.begin() + 1, line.end(), ' ', '`');
  for (const std::string mail : {"MEMO\n", "M\nM\nM\n", "OK\n"}) {
    SCOPED_TRACE(mail);
    const Read read = read_series(
        {kBegin + line + "\n" + mail, "Hello,\n\n" + mail + line + "`\n" + mail + "end\n"});
    EXPECT_EQ(read.bytes, a + a);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.doubtful(), 0);
    EXPECT_EQ(read.doubtful_decoded(), 0);
  }
  // A terminator of "`" shows the form too, whether it is read by itself or
  // inside a run of lines taken in bulk: the "M" below is no stripped line.
  const std::string plain = line_of(bytes_45('A', false));  // no zero, so no "`"
  const Read read = read_series({kBegin + plain + "#86)C\n`\n" + plain + "M\n"});
  EXPECT_EQ(read.bytes.find(std::string(45, '\0')), std::string::npos);
}

TEST(EncodingReader, ASectionMayHoldOnlyTheDatasEnd) {
  // Framed sections split by hand: a later section may hold only the
  // terminator (a blank, stripped to an empty line) or only the end line.
  const std::string a = bytes_45('A', false), z = bytes_45('B', true).substr(0, 30);
  const std::string full = line_of(a), cut = line_of(z, true);
  const auto framed = [](const std::string& text) { return "Hello,\n\n" + kCut + text + kCut; };
  const std::vector<std::vector<std::string>> series = {
      {framed(kBegin + full + cut), framed("\n"), framed("end\n")},
      {framed(kBegin + full + cut), framed("\n"), framed("\nend\n")},
      {framed(kBegin + full + cut + "\n"), framed("end\n")},
      {framed(kBegin + full + cut), framed("\nend\n")},
  };
  for (const auto& texts : series) {
    SCOPED_TRACE(texts.size());
    const Read read = read_series(texts);
    EXPECT_EQ(read.bytes, a + z);
    EXPECT_EQ(read.ends.size(), texts.size());
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    for (const SectionFacts& section : read.sections) EXPECT_TRUE(section.found_data);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.doubtful(), 0);
    EXPECT_EQ(read.doubtful_decoded(), 0);
  }
}

TEST(EncodingReader, AnEmptyLineBeforeAClosingCutLineMayBeNoTerminator) {
  // It may be the terminator, a blank a mailer stripped, or only an empty
  // line: the data goes on in the next section, its zeros written as
  // blanks and stripped ("M" for 45 zero bytes).
  const std::string a = bytes_45('A', false), zeros(45, '\0');
  const auto framed = [](const std::string& text) { return "\n" + kCut + text + kCut; };
  const Read read = read_series({framed(kBegin + line_of(zeros, true) + line_of(a) + "\n"),
                                 framed(line_of(zeros, true) + line_of(a) + "\nend\n")});
  EXPECT_EQ(read.bytes, zeros + a + zeros + a);
  EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
  EXPECT_EQ(read.damaged(), 0);
  EXPECT_EQ(read.doubtful(), 0);
  EXPECT_EQ(read.doubtful_decoded(), 0);
}

TEST(EncodingReader, TheEndOfTheDataMayStandApartFromItsEndLineAndOnlyEndsIt) {
  // Series split by hand between the data's last line, its terminator and
  // its end line, mail text between them. Mail text of a data line's shape
  // between two parts of a series is mail; a short line among the data is
  // said.
  const std::string a = bytes_45('A', false), z = bytes_45('B', true);
  const std::string full = line_of(a), cut = line_of(z, true);
  const std::string zeros(45, '\0');
  const std::string b = bytes_45('a', false), part = b.substr(0, 30);
  const std::string full_a = full, full_b = line_of(b), short_c = line_of(part);
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::string bytes;
    std::int64_t doubtful_decoded;
  };
  const Case cases[] = {
      {"the end line after the terminator and mail text",
       {kBegin + full + "`\nTalk to you later.\n", "Hello,\n\nend\n"},
       a,
       0},
      {"the end line after a stripped terminator and mail text",
       {kBegin + full + "\nTalk to you later.\n", "Hello,\n\nend\n"},
       a,
       0},
      // A short last line that mail text follows is the data's end only if
      // the terminator comes: that is said.
      {"the short last line, mail text, then the terminator",
       {kBegin + full + "#86)\nTalk to you later.\n", "Hello,\n`\nend\n"},
       a + bytes_of("#86)`"),
       1},
      // Stripped, the short last line and its blank terminator after it are
      // the data's end; the end line in the next mail takes them.
      {"a stripped short last line and terminator, the end line later",
       {kBegin + full + line_of(z.substr(0, 30), true) + "\nThanks,\n", "Hello,\n\nend\n"},
       a + z.substr(0, 30),
       1},
      // After the data's last line, mail text of a line's shape ("about"
      // reads as a line of 1 byte) is no data, whatever comes after it.
      {"mail text of a line's shape after the short last line",
       {kBegin + full + "#86)C\nThanks,\n\nabout\n", "Hello,\n`\nend\n"},
       a + "abc",
       0},
      {"mail text of a line's shape after a stripped short last line",
       {kBegin + full + "#86)\nThanks,\n\nabout\n", "Hello,\n`\nend\n"},
       a + bytes_of("#86)`"),
       1},
      // Three stripped lines of the full count after mail text are data; the
      // first may be mail text of that shape, which is said.
      {"a run of stripped lines after mail text",
       {kBegin + full, "Hello,\n\nM\nM\nM\nBye.\n", "`\nend\n"},
       a + zeros + zeros + zeros,
       1},
      {"capitals between sections",
       {kBegin + full_a, "Hello,\n\n*** IMPORTANT ***\nSee you soon.\n" + full_b + kEnding},
       a + b,
       0},
      {"a rule between sections",
       {kBegin + full_a + "list mailing list\n" + std::string(21, '-') + "\n\n",
        "Hello,\n" + full_b + kEnding},
       a + b,
       0},
      {"capitals and an empty line between cut lines",
       {kBegin + full_a + kCut + "*** IMPORTANT ***\n\n" + kCut + full_b + kEnding},
       a + b,
       0},
      {"the data's last line alone in a section",
       {kBegin + full_a, "Hello,\n\n" + short_c + kEnding},
       a + part,
       0},
      {"the data going on after a short line",
       {kBegin + full_a + short_c + "Hello,\n" + full_b + kEnding},
       a + part + b,
       1},
      // Mail text between two parts of a series without frames: "M" and 60
      // hyphens is 45 bytes by its shape, held for what follows to tell.
      {"a rule of the full count between parts",
       {kBegin + full_a, "M" + std::string(60, '-') + "\n" + kCut + full_b + " \nend\n" + kCut},
       a + b,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series(c.texts);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.doubtful_decoded(), c.doubtful_decoded);
  }
}

TEST(EncodingReader, Base64DataEndsWithItsLastLine) {
  // 50 bytes: a line of 60 characters and a last one of 8 that "=" fills.
  std::string fifty(50, '\0');
  for (std::size_t i = 0; i < fifty.size(); ++i) fifty[i] = static_cast<char>(i * 7);
  const std::string full = "AAcOFRwjKjE4P0ZNVFtiaXB3foWMk5qhqK+2vcTL0tng5+71/AMKERgfJi00\n";
  const std::string last = "O0JJUFc=\n";
  const std::string begin = "begin-base64 644 x.bin\n";
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::string bytes;
    std::int64_t doubtful_decoded;
    std::int64_t doubtful = 0;
  };
  const Case cases[] = {
      {"whole", {begin + full + last + "====\n"}, fifty, 0},
      {"a word of base64 shape below the last line",
       {begin + full + last + "MEMO\n====\n"},
       fifty,
       0},
      {"a word of base64 shape and an empty line between cut lines",
       {begin + full + kCut + "MEMO\n\n" + kCut + full + last + "====\n"},
       fifty.substr(0, 45) + fifty,
       0},
      // Series split by hand: the closing line, and mail text above it, in
      // the next part.
      {"the closing line in the next part, a word of base64 shape above it",
       {begin + full + last + "Thanks,\n", "Hello,\n\nMEMO\n====\n"},
       fifty,
       0},
      // Every later line of its length or shorter may have been the
      // data's: they are said.
      {"lines of 24 characters, mail text after the first",
       {begin + "YWJjZGVmZ2hpamtsbW5vcHFy\nHere it is.\nYWJjZGVmZ2hpamtsbW5vcHFy\nbW5v\n====\n"},
       "abcdefghijklmnopqr",
       0,
       2},
      // "MEMO" there is as long as that line: it may have been the data's
      // (lines of 4 characters), mail text between, and that is said.
      {"a short only line, the closing line in the next part",
       {begin + "GyaT\nThanks,\n", "Hello,\n\nMEMO\n====\n"},
       "\x1b\x26\x93",
       0,
       1},
      // A short last line that no "=" fills may be mail text ("Best"): it
      // is the data's end only if the closing line comes, which is said.
      {"a short last line without =, mail text, then the closing line",
       {begin + full + "O0JJ\nThanks,\n", "Hello,\n\nMEMO\n====\n"},
       fifty.substr(0, 48),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read read = read_series(c.texts);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.damaged(), 0);
    EXPECT_EQ(read.doubtful(), c.doubtful);
    EXPECT_EQ(read.doubtful_decoded(), c.doubtful_decoded);
  }
}

TEST(EncodingReader, AMailStartingInAFrameEndsItsSectionAndIsSaid) {
  // A mailbox of this program's sections, one of them clipped before its
  // closing cut line: the next mail's sections are read as sections still.
  const std::string a = bytes_45('A', false), b = bytes_45('a', false);
  const std::string mail = "From a@b Mon Dec 14 10:00:00 2026\nSubject: x\n\nHello,\n\n";
  const std::string text = mail + kCut + kBegin + line_of(a) + kCut + mail + kCut + line_of(b) +
                           "\n" + mail + kCut + line_of(a) + kCut + mail + kCut + kEnding + kCut;
  // And a series split by hand with cut lines, its begin line in no frame.
  const std::string unframed = mail + kBegin + line_of(a) + kCut + mail + ">\n\n" + kCut +
                               line_of(b) + "\n" + mail + kCut + line_of(a) + kEnding + kCut;
  // A part that holds only the terminator is whole.
  const std::string terminator_part = mail + kBegin + line_of(a) + line_of(b) + kCut + mail + kCut +
                                      "`\n" + kCut + mail + kCut + "end\n" + kCut;
  {
    const Read read = read_series({terminator_part});
    EXPECT_EQ(read.bytes, a + b);
    ASSERT_FALSE(read.sections.empty());
    EXPECT_FALSE(read.sections.back().damage.any());
  }
  // Or a mail clipped right after the cut line opening its part.
  const std::string empty_part = mail + kBegin + line_of(a) + kCut + mail + kCut + "\n" + mail +
                                 kCut + line_of(b) + line_of(a) + kEnding + kCut;
  // Or a begin line after two lines of the data's shape that make no frame
  // of it, in the part a cut line opened.
  const std::string shaped = mail + kCut + "*** IMPORTANT ***\n*** IMPORTANT ***\n" + kBegin +
                             line_of(a) + mail + kCut + line_of(b) + line_of(a) + kEnding + kCut;
  for (const std::string& t : {text, unframed, empty_part, shaped}) {
    const Read read = read_series({t});
    EXPECT_EQ(read.bytes, a + b + a);
    ASSERT_FALSE(read.sections.empty());
    EXPECT_EQ(read.ends.back(), SectionEnd::kEndLine);
    EXPECT_EQ(read.sections.back().damage.unclosed().count, 1);
  }
}

TEST(EncodingReader, TheDatasEndInALaterMailThanItsFullLastLineIsSaid) {
  // The mails between may have lost the data's last lines; after a short
  // last line, or a cut line closing the part that holds it, the data is
  // whole wherever its end stands.
  const std::string a = bytes_45('A', false), c = bytes_45('a', false).substr(0, 30);
  const std::string aa = line_of(a) + line_of(a);
  const std::string mail = "From a@b Mon Dec 14 10:00:00 2026\nSubject: x\n\nHello,\n\n";
  const struct {
    std::string text;
    std::string bytes;
    std::int64_t apart;
  } cases[] = {
      {kBegin + aa + "\n" + mail + kEnding, a + a, 1},
      {kBegin + aa + "\n" + mail + "\nend\n", a + a, 1},
      {kBegin + aa + "`\n" + mail + "end\n", a + a, 0},
      {kBegin + line_of(a) + "\n" + mail + kEnding, a, 1},
      {kBegin + aa + kCut + mail + kCut + kEnding + kCut, a + a, 0},
      // An only line shorter than encoders commonly write theirs.
      {"begin-base64 644 x.bin\nYWJj\n\n" + mail + "====\n", "abc", 0},
      {"begin-base64 644 x.bin\n" + std::string(60, 'A') + "\n\n" + mail + "====\n",
       std::string(45, '\0'), 1},
      // A line stripped of its blanks, decoded when the next mail starts.
      {kBegin + line_of(a) + line_of(bytes_45('B', true), true) + "\n" + mail + "end\n",
       a + bytes_45('B', true), 1},
      {kBegin + line_of(a) + line_of(c) + "\n" + mail + kEnding, a + c, 0},
      {kBegin + line_of(a) + "\n" + mail + line_of(c) + kEnding, a + c, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    const Read read = read_series({k.text});
    EXPECT_EQ(read.bytes, k.bytes);
    ASSERT_FALSE(read.sections.empty());
    EXPECT_EQ(read.sections.back().damage.end_apart().count, k.apart);
  }
}

TEST(EncodingReader, AStrippedLineOfTheFullCountAmongMailTextIsSaid) {
  // Mail text put in among the data, a line of the full count, then mail
  // text again: nothing tells "MEMO", or "M" (45 zeros stripped), from the
  // data's next line, at a mail's start or below its data. It is skipped,
  // and said, alone or before a short line of the data's shape.
  const std::string a = bytes_45('A', false);
  std::string z = bytes_45('B', false);
  std::fill(z.end() - 3, z.end(), '\0');
  const std::string mail = "From a@b Mon Dec 14 10:00:00 2026\n\n";
  for (const std::string& first : {std::string("MEMO\n"), std::string("M\n"), line_of(z, true)}) {
    SCOPED_TRACE(first);
    const Read read =
        read_series({kBegin + line_of(a) + mail + first + "Here it is.\n" + line_of(a) + kEnding});
    EXPECT_EQ(read.bytes, a + a);
    EXPECT_EQ(read.doubtful(), 1);
  }
  for (const std::string& put_in :
       {std::string("Thanks,\n"), std::string("begin 2 weeks from now\n--\nBest regards\n")}) {
    for (const std::string& after : {std::string("Here it is.\n"), std::string(""),
                                     std::string("list mailing list\nHere it is.\n")}) {
      SCOPED_TRACE(put_in + after);
      const Read read = read_series(
          {kBegin + line_of(a) + line_of(a) + put_in + "M\n" + after, line_of(a) + kEnding});
      EXPECT_EQ(read.bytes, a + a + a);
      EXPECT_EQ(read.doubtful(), 1);
    }
  }
  // A mail saved without its "From " line that holds nothing but such a
  // line holds no data but it: that is said too.
  const std::string headers = "\nFrom: x\nTo: y\n\nHello,\n";
  const Read read = read_series({kBegin + line_of(a) + line_of(a) + headers + "M\nHere it is.\n" +
                                 headers + line_of(a) + kEnding});
  EXPECT_EQ(read.bytes, a + a + a);
  EXPECT_EQ(read.doubtful(), 1);
}
