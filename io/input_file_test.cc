#include "io/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

TEST(InputFile, OnlyARegularFileIsReadWhereTheProgramMadeTheName) {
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
      InputFile file;
      const InputOpen opened = file.open(c.name, InputRules{made});
      EXPECT_EQ(opened, made ? c.made : *c.typed);
      char bytes[4];
      EXPECT_EQ(file.read(bytes, sizeof bytes),
                opened == InputOpen::kOpened && (c.name == "file" || c.name == "link") ? 3u : 0u);
    }
  }
}
