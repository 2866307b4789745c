#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

using namespace std::string_literals;

TEST(FileSystem, ANameWithANulByteNamesNoFile) {
  // The system would read each of these only up to the NUL, and reach the
  // file named by the bytes before it.
  TempDir dir;
  write_file("a.bin", "keep");
  for (const std::string& name : {"a.bin\0zz"s, "a.bin\0"s, "\0a.bin"s}) {
    SCOPED_TRACE(name);
    FileIdentity id;
    EXPECT_FALSE(identity_of(name, id));
    std::uint64_t size = 0;
    FileFacts facts;
    for (const bool without_waiting : {false, true}) {
      EXPECT_EQ(open_for_reading(name, without_waiting, facts, size), kNoFile);
    }
    SystemFile file = kNoFile;
    EXPECT_EQ(create_new_file(name, file), WriteOpen::kFailed);
    for (const bool as_it_stands : {false, true}) {
      EXPECT_EQ(open_existing_file(name, as_it_stands, file), WriteOpen::kFailed);
    }
    EXPECT_EQ(file, kNoFile);
  }
  EXPECT_EQ(read_file("a.bin"), "keep");
  SystemFile file = kNoFile;
  EXPECT_EQ(create_new_file("o\0.x"s, file), WriteOpen::kFailed);
  EXPECT_FALSE(file_exists("o"));
}
