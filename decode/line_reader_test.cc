#include "decode/line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "io/text_file.h"

namespace {

struct Read {
  LineKind kind;
  std::string text;
  std::int64_t number;
  bool operator==(const Read&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Read& read) {
    return out << static_cast<int>(read.kind) << " \"" << read.text << "\" " << read.number;
  }
};

// Each text is copied, as the view in Line lasts only until the next read.
std::vector<Read> lines_of(LineReader& lines) {
  std::vector<Read> read;
  Line line;
  while (lines.next(line)) read.push_back({line.kind, std::string(line.text), line.number});
  return read;
}

}  // namespace

TEST(LineReader, WhatALookAheadReadIsReadAgain) {
  TextFile file;
  file.open_text("a\nb=\n#86)C\nc\n");
  LineReader lines(file);
  Line line;
  ASSERT_TRUE(lines.next(line));
  lines.mark();
  ASSERT_TRUE(lines.next(line));  // "b=" reads on to "#86)C" and gives it back
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.text, "#86)C");
  // Since the mark, "#86)C" was read on to, given back and read again, yet it must come out just
  // once.
  lines.rewind();
  const std::vector<Read> expected = {
      {LineKind::kText, "b=", 2}, {LineKind::kData, "#86)C", 3}, {LineKind::kText, "c", 4}};
  EXPECT_EQ(lines_of(lines), expected);
}

TEST(LineReader, QuoteMarksAreTakenOffOnceAdopted) {
  TextFile file;
  file.open_text("> begin 644 x\n> #86)C\n>\nplain\n> > #86)C\n>=20\n> > begin 644 y\n");
  LineReader lines(file);
  Line line;
  ASSERT_TRUE(lines.next(line));
  EXPECT_EQ(line.kind, LineKind::kBegin);
  EXPECT_EQ(line.quote_marks, "> ");
  lines.adopt_quote_marks(line.quote_marks);
  // With one "> " taken off, the fifth line still starts with ">", a count of 30 that calls for 41
  // characters; its 7 make it a stripped line.
  const std::vector<Read> expected = {{LineKind::kData, "#86)C", 2},
                                      {LineKind::kEmpty, "", 3},
                                      {LineKind::kText, "plain", 4},
                                      {LineKind::kStripped, "> #86)C", 5},
                                      // An empty line whose blank was escaped.
                                      {LineKind::kEmpty, "", 6},
                                      // Another depth of quoting: its own marks.
                                      {LineKind::kBegin, "begin 644 y", 7}};
  EXPECT_EQ(lines_of(lines), expected);
}

TEST(LineReader, EscapesAreJudgedByTheFirstLineAheadThatTells) {
  // "=3D" escapes an "=" when the mail went as quoted-printable: undone,
  // this line is a data line stripped of two blanks. Read as it stands, it
  // is a data line; when nothing within 1000 lines tells which, it is read
  // so and said to be doubtful.
  const std::string escaped = "M=3D" + std::string(57, 'A');
  const std::string undone = "M=" + std::string(57, 'A');
  const std::string filler = "M" + std::string(60, 'A');
  const std::string plain = "M=41" + std::string(57, 'A');  // no mail program writes "=41"
  const std::string quoted = "Content-Transfer-Encoding: quoted-printable";
  // What a line like line 1 reads as: the mail sent as it is, as
  // quoted-printable, or nothing telling.
  struct Outcome {
    Read read;
    bool doubtful;
  };
  const Outcome as_sent{{LineKind::kData, escaped, 0}, false};
  const Outcome as_quoted{{LineKind::kStripped, undone, 0}, false};
  const Outcome doubtful{{LineKind::kData, escaped, 0}, true};
  struct Case {
    const char* what;
    std::string evidence;
    int distance;                            // lines after line 1
    int also_escaped_from, also_escaped_to;  // more lines like line 1, [from, to) after it
    int boundary;                            // an end line this far after line 1; 0: none
    Outcome first;
    int later;  // a later line like line 1, so far after it, and what it reads as; 0: none
    Outcome later_outcome;
  };
  const Case cases[] = {
      {"sent as it is, the 1000th line after tells", plain, 1000, 0, 0, 0, as_sent, 0, {}},
      {"the 1001st tells nothing of line 1", plain, 1001, 0, 0, 0, doubtful, 0, {}},
      {"quoted-printable, the 1000th line after tells", quoted, 1000, 0, 0, 0, as_quoted, 0, {}},
      {"quoted-printable at the 1001st", quoted, 1001, 0, 0, 0, doubtful, 0, {}},
      {"a line with escapes between reaches it", quoted, 1001, 500, 501, 0, doubtful, 500,
       as_quoted},
      {"every line between has escapes", plain, 1001, 1, 1001, 0, doubtful, 1, as_sent},
      {"an end line comes before", plain, 700, 0, 0, 500, doubtful, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = escaped + "\n";
    for (int i = 1; i < c.distance; ++i) {
      text += i == c.boundary                                     ? "end"
              : i >= c.also_escaped_from && i < c.also_escaped_to ? escaped
                                                                  : filler;
      text += "\n";
    }
    text += c.evidence + "\n";
    TextFile file;
    file.open_text(text);
    LineReader lines(file);
    std::vector<Outcome> read;
    Line line;
    while (lines.next(line)) {
      read.push_back({{line.kind, std::string(line.text), 0}, line.escapes_doubtful});
    }
    ASSERT_EQ(read.size(), static_cast<std::size_t>(c.distance) + 1);
    EXPECT_EQ(read[0].read, c.first.read);
    EXPECT_EQ(read[0].doubtful, c.first.doubtful);
    if (c.later != 0) {
      const Outcome& later = read[static_cast<std::size_t>(c.later)];
      EXPECT_EQ(later.read, c.later_outcome.read);
      EXPECT_EQ(later.doubtful, c.later_outcome.doubtful);
    }
  }
}
