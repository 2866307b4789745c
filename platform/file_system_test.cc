/*
 * Runs the file layer against real files, with each test first making a TempDir and then working
 * through plain relative names in it. A call's result is checked together with what it left on
 * disk, so a refusal that still changed a file would show. Links, permission bits and short names
 * do not exist everywhere, so those tests run the checks that need none of them first and then
 * skip.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace std::string_literals;

TEST(FileSystem, ANameWithANulByteNamesNoFile) {
  // The system would read each of these only up to the NUL, and reach the
  // file named by the bytes before it.
  TempDir dir;
  write_file("a.bin", "keep");
  // The s suffix keeps the bytes after the NUL; a plain literal turned into a string would end
  // there.
  for (const std::string& name : {"a.bin\0zz"s, "a.bin\0"s, "\0a.bin"s}) {
    SCOPED_TRACE(name);
    FileIdentity id;
    EXPECT_FALSE(identity_of(name, id));
    std::uint64_t size = 0;
    FileFacts facts;
    for (const bool without_waiting : {false, true}) {
      EXPECT_EQ(open_for_reading(name, without_waiting, facts, size), kNoFile);
    }
    // One variable goes through all three refused opens, so the check after them shows that a
    // failure leaves the caller's handle untouched.
    SystemFile file = kNoFile;
    EXPECT_EQ(create_new_file(name, file), WriteOpen::kFailed);
    for (const bool as_it_stands : {false, true}) {
      EXPECT_EQ(open_existing_file(name, as_it_stands, file), WriteOpen::kFailed);
    }
    EXPECT_EQ(file, kNoFile);
  }
  EXPECT_EQ(read_file("a.bin"), "keep");
  // Here the name before the NUL is free. With "a.bin" a cut name would be refused as taken, but a
  // cut "o" would really be created.
  SystemFile file = kNoFile;
  EXPECT_EQ(create_new_file("o\0.x"s, file), WriteOpen::kFailed);
  EXPECT_FALSE(file_exists("o"));
}

TEST(FileSystem, LookAtTellsWhatStandsWithOrWithoutFollowingLinks) {
  TempDir dir;
  write_file("file", "x");
  FileFacts facts;
  EXPECT_EQ(look_at("nothing", false, facts), NameLook::kNothing);
  // Windows reports a missing folder with another error than a missing file; both have to count as
  // nothing there.
  EXPECT_EQ(look_at("no/folder/file", false, facts), NameLook::kNothing);
  ASSERT_EQ(look_at("file", false, facts), NameLook::kFound);
  EXPECT_EQ(facts.kind, FileKind::kRegular);
  EXPECT_EQ(facts.links, 1u);
  FileIdentity id;
  ASSERT_TRUE(identity_of("file", id));
  EXPECT_TRUE(facts.identity_known);
  EXPECT_EQ(facts.identity, id);
  EXPECT_TRUE(writable("file", facts));
  if (!make_link("file", "link") || !make_link("nowhere", "dangling")) {
    GTEST_SKIP() << "no symbolic links for tests here";
  }
  ASSERT_EQ(look_at("link", false, facts), NameLook::kFound);
  EXPECT_EQ(facts.kind, FileKind::kLink);
  ASSERT_EQ(look_at("link", true, facts), NameLook::kFound);
  EXPECT_EQ(facts.kind, FileKind::kRegular);
  EXPECT_EQ(facts.identity, id);
  ASSERT_EQ(look_at("dangling", false, facts), NameLook::kFound);
  EXPECT_EQ(facts.kind, FileKind::kLink);
  EXPECT_EQ(look_at("dangling", true, facts), NameLook::kNothing);
  // The final name may be spelled quite unlike "file", on Windows as a full path, so it is
  // compared by identity and not as text.
  std::string final;
  ASSERT_TRUE(final_name("link", final));
  FileIdentity final_id;
  ASSERT_TRUE(identity_of(final, final_id));
  EXPECT_EQ(final_id, id);
  EXPECT_FALSE(final_name("dangling", final));
}

// Placing never replaces; replacing does, in one step.
TEST(FileSystem, PlacingAndReplacing) {
  TempDir dir;
  write_file("new", "new");
  write_file("taken", "old");
  EXPECT_EQ(place_file("new", "taken"), Placed::kNameTaken);
  EXPECT_EQ(read_file("taken"), "old");
  EXPECT_EQ(read_file("new"), "new");
  // A link that leads nowhere still takes its name, and placing must not create its target either.
  if (make_link("nowhere", "dangling")) {
    EXPECT_EQ(place_file("new", "dangling"), Placed::kNameTaken);
    EXPECT_FALSE(file_exists("nowhere"));
  }
  EXPECT_EQ(place_file("new", "free"), Placed::kPlaced);
  EXPECT_EQ(read_file("free"), "new");
  EXPECT_FALSE(file_exists("new"));
  EXPECT_TRUE(replace_file("free", "taken"));
  EXPECT_EQ(read_file("taken"), "new");
  EXPECT_FALSE(file_exists("free"));
  // A failure says the system's reason.
  EXPECT_EQ(place_file("gone", "other"), Placed::kFailed);
  // The reason is asked for straight after the failed call, as a later system call may overwrite
  // it.
  EXPECT_NE(system_reason(last_system_error()), "");
  EXPECT_FALSE(replace_file("gone", "taken"));
  EXPECT_NE(system_reason(last_system_error()), "");
  EXPECT_EQ(read_file("taken"), "new");
  EXPECT_EQ(system_reason(0), "");
}

// A new file gets the permissions it is given, whatever the umask.
TEST(FileSystem, ANewFileGetsThePermissionsGiven) {
  TempDir dir;
  // Under a umask of 022, 0666 would come out as 0644 if the mask were left to apply.
  for (const std::uint32_t permissions : {0600u, 0644u, 0666u, 0755u}) {
    SCOPED_TRACE(permissions);
    // The number is written in decimal, so 0600 gives "f384"; each round needs a fresh name
    // because creation refuses a taken one.
    std::string name = "f";
    name += std::to_string(permissions);
    SystemFile file = kNoFile;
    ASSERT_EQ(create_new_file(name, file, permissions), WriteOpen::kOpened);
    FileFacts facts;
    ASSERT_TRUE(describe(file, facts));
    EXPECT_TRUE(close_file(file));
    if (facts.permissions == 0) GTEST_SKIP() << "no permissions of this kind here";
    EXPECT_EQ(facts.permissions, permissions);
  }
}

// A short name (8.3) the system keeps beside a long one reaches the same
// file: it is a name spelled otherwise. The file's own name, in any case,
// and a name of no file are not.
TEST(FileSystem, AShortNameIsAFileSpelledOtherwise) {
  TempDir dir;
  write_file("longfilename.txt", "keep");
  EXPECT_FALSE(names_a_file_spelled_otherwise("longfilename.txt"));
  EXPECT_FALSE(names_a_file_spelled_otherwise("missing.txt"));
  // As a search pattern this would find longfilename.txt, whose name differs from the pattern, and
  // so pass for another spelling.
  EXPECT_FALSE(names_a_file_spelled_otherwise("long*.txt"));
  if (system_name_rules().ignore_case) {
    EXPECT_FALSE(names_a_file_spelled_otherwise("LongFileName.TXT"));
  }
  std::string alias;
  if (!short_name_of("longfilename.txt", alias)) GTEST_SKIP() << "no short names here";
  // Looking up the alias yields the long name, and the difference between the two is what gives it
  // away.
  EXPECT_TRUE(names_a_file_spelled_otherwise(alias)) << alias;
}
