#include "platform/temporary_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

std::string numbered(int i) {
  std::string name = "m";
  name += std::to_string(i);
  return name;
}

}  // namespace

// What an ending signal removes: the files registered now, and no other.
TEST(TemporaryFiles, TheRegisteredFilesAreRemovedAndNoOthers) {
  TempDir dir;
  for (const char* name : {"a.tmp", "b.tmp", "c.tmp", "kept"}) write_file(name, "x");
  {
    TemporaryFile a("a.tmp");
    auto b = std::make_unique<TemporaryFile>("b.tmp");
    TemporaryFile c("c.tmp");
    b.reset();  // b.tmp was put in place: no longer the run's to remove
    remove_temporary_files();
  }
  EXPECT_FALSE(file_exists("a.tmp"));
  EXPECT_TRUE(file_exists("b.tmp"));
  EXPECT_FALSE(file_exists("c.tmp"));
  EXPECT_TRUE(file_exists("kept"));
  // Once unregistered, nothing is removed; more files than the table holds
  // are taken as far as it goes.
  write_file("a.tmp", "x");
  std::vector<std::unique_ptr<TemporaryFile>> many;
  for (int i = 0; i < 20; ++i) {
    write_file(numbered(i), "x");
    many.push_back(std::make_unique<TemporaryFile>(numbered(i)));
  }
  remove_temporary_files();
  EXPECT_TRUE(file_exists("a.tmp"));
  int left = 0;
  for (int i = 0; i < 20; ++i) left += file_exists(numbered(i)) ? 1 : 0;
  EXPECT_EQ(left, 20 - 16);
}
