#include "decode/begin_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec/line_format.h"
#include "decode/line_reader.h"
#include "io/text_file.h"

namespace {

// `text` in memory, read through a line reader.
class Text {
 public:
  explicit Text(const std::string& text) { file_.open_text(text); }
  LineReader lines{file_};

 private:
  TextFile file_;
};

}  // namespace

TEST(FindBeginLine, ABeginLineCountsOnlyWhenTheDataFollowsIt) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
    int passed_over = 0;  // begin lines as encoders write them, with no data after them
  };
  const std::string long_name = std::string(300, 'B') + ".bin";
  const std::string cut(kCutLine);
  const Case cases[] = {
      {"From: a@b\nSubject: x\n\nbegin 644 file.zip\n#86)C\n", "file.zip"},
      {"begin 644 My Documents.zip  \r\n#86)C\n", "My Documents.zip"},
      {"begin 644 " + long_name + "\r\n#86)C\n", long_name},
      // Mail text shaped like a begin line: no data after it.
      {"Let us\nbegin 10 minutes before the call.\n\n-- \nJo\n", std::nullopt},
      {"begin 2 hours later.\n-- \nJo\nbegin 644 b.bin\n#86)C\n", "b.bin"},
      {"begin 5 hours of work\nOK\nend of the week.\n", std::nullopt},
      {"begin 5 hours of work\nend\n", std::nullopt},  // an empty file has its terminator
      {"begin 2 hours later tomorrow.\n---------------------\n", std::nullopt},  // a rule
      {"begin 2 hours later tomorrow.\n-- \n \nMEMO\n", std::nullopt},
      {"begin 2 hours later tomorrow.\n--\n \nMEMO\n", std::nullopt},
      // One line of a data line's shape after a begin line no encoder
      // writes so: what follows it must go on with the data.
      {"begin 2 hours later tomorrow.\n*** IMPORTANT ***\nPLEASE READ\n", std::nullopt},
      {"begin 2 hours later tomorrow.\n*** IMPORTANT ***\n\nSee you.\n", std::nullopt},
      {"begin 6 a.bin\n#86)C\n`\nend\n", "a.bin"},
      {"begin 6 a.bin\n#86)C\n\nend\n", "a.bin"},
      {"begin 6 a.bin\nM86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C\n#86)C\n",
       "a.bin"},
      // ... or a line its sender's mailer stripped of its trailing blanks.
      {"begin 44 a.bin\nM86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C\n#86\n",
       "a.bin"},
      // A begin line as encoders write it but no data: told, not decoded.
      {"begin 644 a.bin\n", std::nullopt, 1},
      {"begin 644 a.bin\n\n#86)C\n", std::nullopt, 1},
      {"begin 0644 a.bin\nHello\nbegin 644 b.bin\n#86)C\n", "b.bin", 1},
      // An empty file's encoding split by hand after its terminator (a
      // blank a mailer stripped): inside cut lines, the end line may be in
      // the next section; without them, an empty line is mail text.
      {"\n" + cut + "\nbegin 644 a.bin\n\n" + cut + "\n", "a.bin"},
      {"\n" + cut + "\nbegin 644 a.bin\n`\n" + cut + "\n", "a.bin"},
      {"begin 644 a.bin\n\n" + cut + "\n", std::nullopt, 1},
      {"\n" + cut + "\nbegin 5 hours of work\n\n" + cut + "\n", std::nullopt},
      // ... or cut short: a line of the data's shape after it. A stripped
      // one that mail text follows is no evidence.
      {"begin 644 a.bin\n#86)C\n\n", "a.bin"},
      {"begin 644 a.bin\n#8\n\n", std::nullopt, 1},
      {"Subject: x\n\nbegin 100 copies were printed\nOK\n\nthanks, Ann\n", std::nullopt, 0},
      {"Subject: x\n\nbegin 644 copies were printed\nOK\n\nthanks, Ann\n", std::nullopt, 1},
      // The data as encoders and mailers leave it.
      {"begin 644 a.bin\n`\nend\n", "a.bin"},                 // an empty file
      {"begin 644 a.bin\n\nend\n", "a.bin"},                  // its terminator stripped
      {"begin 644 a.bin\nM\nM\n#  !\n \nend\n", "a.bin"},     // stripped lines, then data
      {"begin 644 a.bin\n#86)C\n", "a.bin"},                  // cut short: still an encoding
      {"begin 644 a.bin\n#=3D\"$1\n`\nend\n", "a.bin"},       // quoted-printable
      {"> begin 644 a.bin\n> #86)C\n> `\n> end\n", "a.bin"},  // quoted in a reply
      {"begin 644 a.bin\nM\n#86)C\n \nend\n", "a.bin"},       // the short last line
      {"begin 6 a.bin\nM\n#86)C\nHello\n", std::nullopt},     // a short line is last
      {"begin 6 a.bin\n#\nM\n", std::nullopt},
      // A begin line as a mail sent as quoted-printable carries it: broken
      // by its length, or with escapes.
      {"Content-Transfer-Encoding: quoted-printable\n\nbegin 644 " + std::string(65, 'n') +
           "=\nnnn.bin\n#86)C\n",
       std::string(68, 'n') + ".bin"},
      {"begin 644 " + std::string(65, 'n') + "=\nnnn.bin\n#86)C\n", std::string(68, 'n') + ".bin"},
      {"Content-Transfer-Encoding: quoted-printable\n\nbegin 644 a=3Db.bin\n#86)C\n", "a=b.bin"},
      {"begin 644 a=\nbc.bin\n#86)C\n", std::nullopt, 1},  // no mail program breaks it there
      // After a mode no encoder writes, two lines of data, the terminator
      // one of them; one is mail text of the data's shape.
      {"begin 5 hours of work\nOK\nend\n", std::nullopt},
      {"begin 2 weeks from now\nTBD\nend\n", std::nullopt},
      {"From: a\n\nbegin 10 minutes before the call.\n=20\nend\n", std::nullopt},
      {"begin 6 a.bin\n#86)C\nend\n", std::nullopt},
      {"begin 6 a.bin\n#````\n#86\n", std::nullopt},  // zero as "`": no line is stripped
      // An empty file's encoding whatever its mode, as GNU uuencode writes
      // modes 000, 007 and 044.
      {"begin 0 a.bin\n`\nend\n", "a.bin"},
      {"begin 7 a.bin\n`\nend\n", "a.bin"},
      {"begin 44 a.bin\n`\nend\n", "a.bin"},
      // Lines stripped of their blanks alone are data where the end line
      // follows: a signature's "-- " and a blank are not.
      {"begin 2 hours earlier tomorrow.\n--=20\n=20\nMEMO\n", std::nullopt},
      {"begin 2 hours later tomorrow.\n--=20\n---------------------\n", std::nullopt},
      {"begin 2 hours later tomorrow.\n--=20\nabout\n", std::nullopt},  // "about": an odd line
      {"begin 644 a.bin\n,\n,,\n,\n\nend\n", "a.bin"},  // zeros, a line of them a rule's shape
      // The line that completes the evidence is followed by more of the
      // data, its end, or the end of the text, not by mail text alone.
      {"begin 0644 the review\n*** IMPORTANT ***\nHere it is.\n\nbegin 644 a.txt\n#86)C\n`\nend\n",
       "a.txt", 1},
      {"begin 644 copies were printed\n`\nThanks,\n\nbegin 644 a.txt\n#86)C\n`\nend\n", "a.txt", 1},
      {"begin 644 a.bin\n#86)C\nThanks,\n", std::nullopt, 1},
      {"begin 0644 the review\n*** IMPORTANT ***\nSee you soon.\nend\n", std::nullopt, 1},
      {"begin 0644 the review\n*** IMPORTANT ***\nSee you soon.\n*** IMPORTANT ***\nHere it is.\n",
       std::nullopt, 1},
      {"begin 0644 the review\nM" + std::string(60, '-') + "\nHere is the next part:\nM" +
           std::string(60, 'A') + "\n",
       std::nullopt, 1},
      {"begin 644 zero.bin\nM" + std::string(60, '`') + "\n", "zero.bin"},
      {"begin 0644 the review\n*** IMPORTANT ***\nBest\n\n---------------------\n", std::nullopt,
       1},
      {"begin 0644 the review\n*** IMPORTANT ***\nBest\nM" + std::string(60, 'A') + "\n",
       std::nullopt, 1},
      {"begin 644 a.bin\n#86)C\n#86)C x\n#86)C\n", "a.bin"},  // damage, then the data goes on
      // After damage, the line of the first one's count before a cut line
      // goes on only in a frame.
      {"begin 0644 the review\n*** IMPORTANT ***\nHere is the next part:\n*" +
           std::string(16, '`') + "\n" + std::string(kCutLine) + "\n",
       std::nullopt, 1},
      // A line of a greater count after it: it was no line of a data that
      // goes on.
      {"begin 100 copies were printed\n*** IMPORTANT ***\nT", std::nullopt, 0},
      // A mode that lets no owner read the file is mail text's: one line
      // after it is no evidence.
      {"begin 100 copies were printed\n*** IMPORTANT ***\n", std::nullopt, 0},
      {"begin 600 x.bin\n*** IMPORTANT ***\n", "x.bin"},
      // After damage, more lines of the data, not only its end: a line of
      // the same count there may be another encoding's last.
      {"begin 644 copies were printed\n*** IMPORTANT ***\nThanks,\n*@19;VG[R>QZ@&```\n`\nend\n",
       std::nullopt, 1},
      {"begin 644 copies were printed\n*** IMPORTANT ***\nBest\nM" + std::string(60, '`') + "\n*" +
           std::string(16, '`') + "\n`\nend\n",
       std::nullopt, 1},
      // Below another encoding's lines (a begin line its data did not
      // follow, two data lines, a terminator), one line of another count
      // than most encoders write is as much mail text's, at the text's end
      // or before mail text and a line of its count.
      {"begin 644 a.bin\nbegin 0644 the review\n*** IMPORTANT ***\nThanks,\n*" +
           std::string(16, '`') + "\n",
       std::nullopt, 2},
      {"\n" + cut + "\nbegin 644 a.bin\nbegin 0644 the review\n*** IMPORTANT ***\nThanks,\n*" +
           std::string(16, '`') + "\n" + cut + "\n",
       std::nullopt, 2},
      {"begin 644 a.bin\n=" + std::string(40, '`') + "\nbegin 0644 the review\n*** IMPORTANT ***\n",
       std::nullopt, 2},
      {"begin 644 a.bin\n`\nbegin 0644 the review\n*** IMPORTANT ***\n", std::nullopt, 2},
      {"Hi\n#86)C\n`\nbegin 0644 the review\n*** IMPORTANT ***\n", std::nullopt, 1},
      {"Hi\n`\nbegin 644 a.bin\n#86)C\n", "a.bin"},  // one line alone is mail text's
      // Cut short at the mail's end: one line is as much mail text's.
      {"begin 644 a.bin\n#86)C\n#86)C\n\nFrom b\n", "a.bin"},
      {"begin 644 a.bin\n#86)C\n\nFrom b\n", std::nullopt, 1},
      {"begin 644 a.bin\nM" + std::string(60, '!') + "\n\nFrom b\n", "a.bin"},
      {"begin 644 a.bin\n#86)C\n", "a.bin"},
      // Zeros written as blanks and stripped, three lines of them or more,
      // then mail text: the first part of a series split by hand.
      {"begin 644 a.bin\nM\nM\nM\n\n-- \nBob\n", "a.bin"},
      {"begin 644 a.bin\nM\nM\nM\nThanks,\n", "a.bin"},
      {"begin 644 a.bin\nM\nM\nThanks,\n", std::nullopt, 1},
      // One byte, its line stripped to a rule's shape.
      {"begin 644 a.bin\n!!\n\nend\n", "a.bin"},
      {"begin 644 a.bin\n!!\n \nend\n", "a.bin"},
      {"begin 644 a.bin\n!!\nHello\n", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Text text(c.text);
    int passed_over = 0;
    const std::optional<BeginLine> begin =
        find_begin_line(text.lines, [&passed_over](const BeginLine&) { ++passed_over; });
    EXPECT_EQ(passed_over, c.passed_over);
    ASSERT_EQ(begin.has_value(), c.name.has_value());
    if (!begin) continue;
    EXPECT_EQ(begin->name, *c.name);
    EXPECT_FALSE(begin->name_cut);
    // The line after it (after its parts, when a mail program broke it) is
    // read next.
    Line line;
    ASSERT_TRUE(text.lines.next(line));
    EXPECT_GT(line.number, begin->line);
    EXPECT_NE(line.kind, LineKind::kText);
  }
}

TEST(FindBeginLine, ItsPlaceTellsWhetherTheEncodingIsFramed) {
  const std::string cut(kCutLine);
  const struct {
    std::string text;
    bool framed;
  } cases[] = {
      {"\n" + cut + "\nbegin 644 a\n#86)C\n", true},
      {"> " + cut + "\n> begin 644 a\n> #86)C\n", true},
      // Mail text put between a cut line and its begin line leaves the
      // frame open; a mail's start, or data, ends it.
      {cut + "\nHi\nbegin 644 a\n#86)C\n", true},
      {cut + "\nHi\n" + cut + "\nbegin 644 a\n#86)C\n", true},
      {cut + "\nHi\n" + cut + "\nHi\nbegin 644 a\n#86)C\n", false},
      {cut + "\nFrom a\nbegin 644 a\n#86)C\n", false},
      {cut + "\nHi\n\nFrom: a\nTo: b\n\nbegin 644 a\n#86)C\n", false},
      {cut + "\n#86)C\n#86)C\nHi\nbegin 644 a\n#86)C\n", false},
      {cut + "\n#86)C\n#86)C\n" + cut + "\nHi\nbegin 644 a\n#86)C\n", false},
      // One line of the data's shape is as much mail text's.
      {cut + "\n*** IMPORTANT ***\nbegin 644 a\n#86)C\n", true},
      {"begin 644 a\n#86)C\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Text text(c.text);
    const std::optional<BeginLine> begin = find_begin_line(text.lines, [](const BeginLine&) {});
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->framed, c.framed);
  }
}

TEST(FindBeginLine, ALineLongerThanIsKeptCutsItsNameShort) {
  Text text("begin 644 " + std::string(kMaxLineKept, 'n') + "\n#86)C\n");
  const std::optional<BeginLine> begin = find_begin_line(text.lines, [](const BeginLine&) {});
  ASSERT_TRUE(begin);
  EXPECT_TRUE(begin->name_cut);
  EXPECT_EQ(begin->name.size(), kMaxLineKept - 10);
  Line line;
  ASSERT_TRUE(text.lines.next(line));  // the rest of the line is read and dropped
  EXPECT_EQ(line.text, "#86)C");
}
