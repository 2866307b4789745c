/*
 * Checks completion at two levels, then the listing. complete_from runs on a folder listing held
 * in memory, under fixed rules, so its results do not depend on the system or the disk.
 * complete_name runs on real files and folders with the system's own rules. The column layout is
 * compared as whole strings, so padding and line ends count too.
 */
#include "console/name_completion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Both rule sets are spelt out here so that matching with and without case is tested on whichever
// system runs the tests.
const NameRules kPosix = {"/", '/', false, false};
const NameRules kWindows = {"\\/:", '\\', true, true};

}  // namespace

TEST(NameCompletion, CompletesFromTheEntriesOfItsFolder) {
  // Listed out of order on purpose of the check: "big.zip" stands before "big.tar", so the
  // expected candidates also prove the sorting. It goes by byte value, which puts "Notes" ahead of
  // the lowercase names.
  const std::vector<FolderEntry> folder = {{"big.zip", false},  {"big.tar", false},
                                           {"bad.txt", false},  {"mail", true},
                                           {".profile", false}, {"Notes", false}};
  struct Case {
    std::string_view partial;
    NameRules rules;
    std::string added;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"bi", kPosix, "g.", {"big.tar", "big.zip"}},  // shared part only
      {"big.z", kPosix, "ip", {}},                   // one fits: all of it
      {"b", kPosix, "", {"bad.txt", "big.tar", "big.zip"}},
      {"m", kPosix, "ail/", {}},  // a folder with its separator
      {"m", kWindows, "ail\\", {}},
      {"big.zip", kPosix, "", {}},                                            // whole already
      {"x", kPosix, "", {}},                                                  // nothing fits
      {"", kPosix, "", {"Notes", "bad.txt", "big.tar", "big.zip", "mail/"}},  // no dot names
      {".", kPosix, "profile", {}},
      {"n", kPosix, "", {}},        // case counts here
      {"n", kWindows, "otes", {}},  // but not on Windows
      {"BIG.Z", kWindows, "ip", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partial);
    const NameCompletion got = complete_from(c.partial, folder, c.rules);
    EXPECT_EQ(got.added, c.added);
    // An empty `added` alone is ambiguous: nothing fits, the name is whole already, or several
    // names share no more. The candidates tell the last case from the others.
    EXPECT_EQ(got.candidates, c.candidates);
  }
}

TEST(NameCompletion, ReadsTheFolderTypedSoFar) {
  TempDir dir;
  std::filesystem::create_directories("mail/old");
  write_file("mail/big.zip", "x");
  write_file("mail/bag.zip", "x");
  write_file("bin.txt", "x");
  const NameRules rules = system_name_rules();
  // Expected folder names end in the system's separator, though the typed paths use "/"
  // throughout.
  const std::string sep(1, rules.separator);
  struct Case {
    std::string typed;
    std::string added;
    std::vector<std::string> candidates;
  };
  // Only the part after the last separator is completed, so "mail/../mail/bi" adds the same
  // "g.zip" as "mail/bi". The length 8 is given because a string built from the bare literal would
  // end at the NUL.
  const Case cases[] = {
      {"bi", "n.txt", {}},
      {"ma", "il" + sep, {}},
      {"mail/bi", "g.zip", {}},
      {"mail/o", "ld" + sep, {}},
      {"mail/", "", {"bag.zip", "big.zip", "old" + sep}},
      {"mail/../mail/bi", "g.zip", {}},
      {"none/bi", "", {}},                    // no such folder
      {std::string("mail\0/bi", 8), "", {}},  // a NUL byte names no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const NameCompletion got = complete_name(c.typed, rules);
    EXPECT_EQ(got.added, c.added);
    EXPECT_EQ(got.candidates, c.candidates);
  }
}

TEST(NameCompletion, ALinkToAFolderCompletesAsAFolder) {
  TempDir dir;
  std::filesystem::create_directories("mail");
  if (!make_link("mail", "post")) GTEST_SKIP() << "no symbolic links here";
  const NameRules rules = system_name_rules();
  // The link's own name is completed, and the separator after "st" shows that its target's kind
  // decides.
  EXPECT_EQ(complete_name("po", rules).added, "st" + std::string(1, rules.separator));
}

TEST(NameCompletion, ListsInColumnsReadDownwards) {
  struct Case {
    std::vector<std::string> names;
    std::size_t width;
    std::string text;
  };
  // With a widest name of 3, width 12 gives (12 + 2) / (3 + 2) = 2 columns and so 3 rows; width 13
  // gives 3 columns and 2 rows. In the last case the escaped first name is 22 wide, so the 7-wide
  // name below it is followed by 17 blanks.
  const Case cases[] = {
      {{"bad.txt", "big.zip"}, 80, "bad.txt  big.zip\n"},
      {{"a", "bb", "ccc", "d", "e"}, 12, "a    d\nbb   e\nccc\n"},  // three a row would need 13
      {{"a", "bb", "ccc", "d", "e"}, 13, "a    ccc  e\nbb   d\n"},
      {{"caf\xc3\xa9", "x"}, 80, "caf\xc3\xa9  x\n"},  // é is one column wide
      {{"a-name-wider-than-the-screen", "b"}, 10, "a-name-wider-than-the-screen\nb\n"},
      // Each name as the screen shows names, and as wide as it is shown.
      {{"evil\x1b[2J\x1b[31mRED", "x\xc2\x9b",
        "\xe2\x80\xae"
        "exe",
        "y"},
       50,
       "evil\\x1B[2J\\x1B[31mRED  \\u202Eexe\n"
       "x\\u009B                 y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list_in_columns(c.names, c.width), c.text);
  }
}
