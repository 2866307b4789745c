#include "decode/line_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "codec/line_format.h"

TEST(LineRules, EachLineIsOfOneKind) {
  struct Case {
    std::string text;
    LineKind kind;
  };
  const std::string full = "M" + std::string(60, 'A');
  const Case cases[] = {
      {"", LineKind::kEmpty},
      {std::string(kCutLine), LineKind::kCut},
      {"end", LineKind::kEnd},
      {"end  ", LineKind::kEnd},
      {"end of the week.", LineKind::kText},
      {"endorsed by the list owner", LineKind::kText},
      {"begin 644 big.zip", LineKind::kBegin},
      {"begin with this one", LineKind::kText},
      {"`", LineKind::kTerminator},
      {" ", LineKind::kTerminator},  // another encoder's terminator
      {full, LineKind::kData},
      {"#86)C", LineKind::kData},
      {"#8 6)", LineKind::kData},   // spaces from another encoder
      {"#86)CZ", LineKind::kData},  // one check character
      {full + " ", LineKind::kData},
      {"#86)CZZ", LineKind::kText},  // two too many
      {"M", LineKind::kStripped},    // 45 zero bytes, their blanks stripped
      {"#86)", LineKind::kStripped},
      {"#8`)", LineKind::kText},  // an encoder writing "`" for zero writes no blanks
      {"-- ", LineKind::kText},   // short, but its blank is still there: a signature's mark
      {"--", LineKind::kStripped},
      {"MAILER-DAEMON", LineKind::kStripped},
      {"#86)c", LineKind::kOdd},      // "c" is no character of the form
      {"endpoints", LineKind::kOdd},  // the length its "e" calls for
      {"#86)\tC", LineKind::kText},
      {"From: someone@example.org", LineKind::kText},
      {"Message-ID: <" + std::string(46, 'a') + "@x>", LineKind::kText},
      // Words of the length their first letter calls for.
      {"about", LineKind::kOdd},
      {"list mailing list", LineKind::kOdd},
      {std::string(kCutLine) + "-", LineKind::kText},  // of the form, far too long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(kind_of(c.text, Form::kTraditional), c.kind);
  }
}

TEST(LineRules, ABeginLineNamesTheRestOfTheLine) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"begin 644 file.zip", "file.zip"},
      {"begin 644 C:\\DATA\\X.EXE", "C:\\DATA\\X.EXE"},
      {"begin 644 My Documents.zip \t", "My Documents.zip"},
      {"begin   -7   two words", "two words"},
      {"begin 689 x", "89 x"},  // the mode stops at 8
      {"begin 0644 x", "x"},
      {"begin 644", std::nullopt},
      {"begin 644   ", std::nullopt},
      {"begin xyz name", std::nullopt},
      {"Begin 644 x", std::nullopt},
      {"begins 644 y", std::nullopt},
      {"begin\t644 z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<BeginFields> fields = read_begin_line(c.text);
    ASSERT_EQ(fields.has_value(), c.name.has_value());
    if (fields) {
      EXPECT_EQ(fields->name, *c.name);
    }
  }
}

TEST(LineRules, QuoteMarksOfAReply) {
  EXPECT_EQ(quote_marks("> begin 644 x"), 2u);
  EXPECT_EQ(quote_marks("> > begin 644 x"), 4u);
  EXPECT_EQ(quote_marks(">>begin"), 2u);
  EXPECT_EQ(quote_marks("begin"), 0u);
  EXPECT_EQ(quote_marks(" > x"), 0u);
}
