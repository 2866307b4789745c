#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/test_fixtures.h"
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
    SystemFile file = kNoFile;
    for (const bool regular_only : {false, true}) {
      EXPECT_EQ(open_for_reading(name, InputRules{regular_only}, file, id, size),
                InputOpen::kCannotOpen);
      EXPECT_EQ(open_for_writing(name, OutputRules{{}, regular_only}, file),
                OutputOpen::kCannotOpen);
    }
    EXPECT_EQ(file, kNoFile);
  }
  EXPECT_EQ(read_file("a.bin"), "keep");
  SystemFile file = kNoFile;
  EXPECT_EQ(open_for_writing("o\0.x"s, OutputRules{}, file), OutputOpen::kCannotOpen);
  EXPECT_FALSE(file_exists("o"));
}

TEST(FileSystem, OnlyARegularFileIsReadWhereTheProgramMadeTheName) {
  // What stands at a name the user typed is read as the system opens it; at
  // a name the program made, anything but a regular file is refused at
  // once: a FIFO with no writer would hang the open, a device would feed the
  // reader its own bytes.
  struct Case {
    std::string name;
    std::optional<InputOpen> typed;  // none: not tried as a typed name
    InputOpen made;
  };
  TempDir dir;
  write_file("file", "abc");
  std::filesystem::create_directory("folder");
  std::vector<Case> cases = {
      {"file", InputOpen::kOpened, InputOpen::kOpened},
      {"missing", InputOpen::kCannotOpen, InputOpen::kCannotOpen},
      {"folder", InputOpen::kCannotOpen, InputOpen::kNotRegular},
  };
  // A FIFO typed by the user waits for its writer, so it is tried only as a
  // name the program made.
  if (make_fifo("fifo")) {
    cases.push_back({"fifo", std::nullopt, InputOpen::kNotRegular});
  } else {
    std::cout << "no FIFO can be made here; not tried\n";
  }
  std::string device;
  if (device_name(device)) cases.push_back({device, InputOpen::kOpened, InputOpen::kNotRegular});
  std::string series;
  if (device_series(series)) {
    // "NUL.1": a device too, whatever the number.
    cases.push_back({series + ".1", InputOpen::kOpened, InputOpen::kNotRegular});
  }
  if (make_link("file", "link")) {
    cases.push_back({"link", InputOpen::kOpened, InputOpen::kOpened});  // a link to a file is read
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool made : {false, true}) {
      if (!made && !c.typed) continue;
      SystemFile file = kNoFile;
      FileIdentity id;
      std::uint64_t size = 0;
      const InputOpen opened = open_for_reading(c.name, InputRules{made}, file, id, size);
      EXPECT_EQ(opened, made ? c.made : *c.typed);
      if (opened == InputOpen::kOpened) {
        char bytes[4];
        EXPECT_EQ(read_from(file, bytes, sizeof bytes),
                  c.name == "file" || c.name == "link" ? 3 : 0);
        EXPECT_TRUE(close_file(file));
      } else {
        EXPECT_EQ(file, kNoFile);
      }
    }
  }
}
