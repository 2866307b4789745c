#include "decode/begin_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec/line_format.h"
#include "decode/line_source.h"
#include "io/text_file.h"
#include "tests/support/temp_dir.h"

namespace {

// `text` as a file in a fresh directory, read through a line source.
class TextOnDisk {
 public:
  explicit TextOnDisk(const std::string& text) {
    write_file("t", text);
    EXPECT_TRUE(file_.open("t"));
  }
  LineSource lines{file_};

 private:
  TempDir dir_;
  TextFile file_;
};

}  // namespace

TEST(FindBeginLine, ReadsModeAndNameLikeAFormattedScan) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const std::string long_name = std::string(246, 'A') + ".TXT";
  const Case cases[] = {
      {"From: a@b\nSubject: x\n\nbegin 644 file.zip\n", "file.zip"},
      {"begin 644 C:\\DATA\\X.EXE\r\n", "C:\\DATA\\X.EXE"},
      {"begin 689 x\n", "89"},  // the mode stops at 8
      {"begin   -7   two words\n", "two"},
      {"begin 644\n", std::nullopt},       // no name: no begin line
      {"begin xyz name\n", std::nullopt},  // no octal mode
      {"begin 644 ", std::nullopt},
      {"begin with this one\nbegin 644\nbegin 644 x.zip\n", "x.zip"},
      {"Begin 644 x\nbegins 644 y\nbegin\t644 z\n", std::nullopt},
      {"", std::nullopt},
      // Read whole however many pieces it takes: the name is never cut.
      {"begin 644 " + long_name + "\r\n#86)C\n", long_name},
      {"begin 644 " + std::string(600, ' ') + long_name + "\n", long_name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextOnDisk text(c.text);
    const std::optional<BeginLine> begin = find_begin_line(text.lines, false);
    ASSERT_EQ(begin.has_value(), c.name.has_value());
    if (begin) {
      EXPECT_EQ(begin->name, *c.name);
      EXPECT_FALSE(begin->name_cut);
    }
  }
}

TEST(FindBeginLine, NoPartOfALongBeginLineIsData) {
  const std::string name = std::string(300, 'B') + ".bin";
  TextOnDisk text("begin 644 " + name + "\n#86)C\n");
  LineSource& lines = text.lines;
  const std::optional<BeginLine> begin = find_begin_line(lines, false);
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->name, name);
  std::string_view piece;
  ASSERT_TRUE(lines.next(piece));
  EXPECT_EQ(piece, "#86)C\n");
  EXPECT_EQ(lines.line_number(), 2);
}

TEST(FindBeginLine, ALineLongerThanIsKeptCutsItsNameShort) {
  TextOnDisk text("begin 644 " + std::string(kMaxBeginLine, 'n') + "\n#86)C\n");
  LineSource& lines = text.lines;
  const std::optional<BeginLine> begin = find_begin_line(lines, false);
  ASSERT_TRUE(begin);
  EXPECT_TRUE(begin->name_cut);
  EXPECT_EQ(begin->name.size(), kMaxBeginLine - 10);
  std::string_view piece;
  ASSERT_TRUE(lines.next(piece));  // the rest of the line is read and dropped
  EXPECT_EQ(piece, "#86)C\n");
}

TEST(FindBeginLine, AfterTheDataOnlyABeginLineFollowedByDataCounts) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"begin 2 weeks from now\nPlease reply.\nbegin 644 b.bin\n#86)C\n", "b.bin"},
      {"begin 644 a.bin\nM86)\n", "a.bin"},  // a first data line stripped of its blanks
      {"begin 644 a.bin\n`\nend\n", "a.bin"},
      {"begin 644 a.bin\n\n#86)C\n", std::nullopt},
      {"begin 644 a.bin\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextOnDisk text(c.text);
    LineSource& lines = text.lines;
    const std::optional<BeginLine> begin = find_begin_line(lines, true);
    ASSERT_EQ(begin.has_value(), c.name.has_value());
    if (begin) {
      EXPECT_EQ(begin->name, *c.name);
      std::string_view piece;
      ASSERT_TRUE(lines.next(piece));  // the line after it is read again
      EXPECT_EQ(lines.line_number(), begin->line + 1);
    }
  }
}
