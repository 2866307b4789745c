/*
 * Reads small texts through LineReader and compares the kind, text and number of the lines that
 * come out. Each test first steps by hand to the state it needs. The rest is then drained in one
 * go, so a lost, repeated or renumbered line shows.
 */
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
