#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/version.h"
#include "screens/about.h"
#include "screens/help_pages.h"
#include "screens/main_menu.h"
#include "screens/options_menu.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

// Ten blank lines are 20 bytes, a length the page count in the help test relies on.
std::string blank_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\r\n";
  return text;
}

// A second copy of the menu text on purpose: a change to the menu must be made here as well, or
// the tests fail.
const std::string kMainMenu = blank_lines(25) +
                              "                            PELKAN MENU\r\n\n"
                              "                          1) Encode file\r\n"
                              "                          2) Decode file\r\n\n"
                              "                          3) Set options\r\n\n"
                              "                          4) Help\r\n"
                              "                          5) About PELKAN\r\n\n\n"
                              "                          0) Exit PELKAN\r\n\n\n\n\n"
                              "                          Your choice -=>";
const std::string kExit = blank_lines(24);

std::string options_screen(bool split, std::int32_t size, bool merge, int cells) {
  return blank_lines(25) + "               Options Menu\r\n\n\n" +
         (split ? "               1) Don't split large files\r\n"
                : "               1) Split large files\r\n") +
         "               2) Max output size = " + std::to_string(size) + "\r\n\n" +
         (merge ? "               3) Don't merge files\r\n\n"
                : "               3) Merge multiple files\r\n\n") +
         "               4) Cells per line = " + std::to_string(cells) + "\r\n\n\n" +
         "               0) Exit options menu\r\n\n\n" + "                 Your choice -=> ";
}

class Screens : public ::testing::Test {
 protected:
  // Default settings for each test, and the console's records emptied, so that nothing left by an
  // earlier test is counted in this one.
  void SetUp() override {
    settings_ = Settings{};
    take_console_output();
    take_key_waits();
    take_line_kinds();
  }

  // Runs the main menu on `input` and returns what it wrote.
  std::string run_menu(const std::string& input) {
    // The script must be in place before the menu starts reading. Settings carry over from one run
    // to the next within a test, while the RunRecord is new each time.
    script_console_input(input);
    RunRecord run;
    main_menu(settings_, run);
    return take_console_output();
  }

  // Runs the main menu on `input`, from a terminal when `typed`, and
  // returns the run's exit status.
  int menu_status(const std::string& input, bool typed) {
    script_console_input(input, typed);
    RunRecord run;
    main_menu(settings_, run);
    take_console_output();
    return run.exit_status();
  }

  TempDir dir_;
  Settings settings_;
};

}  // namespace

TEST_F(Screens, WrongKeysRingTheBellWithoutRedrawing) {
  // The literal is split because a hex escape takes all hex digits that follow: "\x030" would be
  // one character, not 0x03 and then '0'.
  EXPECT_EQ(run_menu("7x\x03"
                     "0"),
            kMainMenu + "\a\a\a" + kExit);
  // Three wrong keys and the final 0.
  EXPECT_EQ(take_key_waits(), 4);
}

TEST_F(Screens, EndOfInputLeavesEveryMenuAndPrompt) {
  EXPECT_EQ(run_menu(""), kMainMenu + kExit);
  // At the input-name prompt: an empty line, back to the menu, then out.
  EXPECT_EQ(run_menu("1"),
            kMainMenu + blank_lines(25) + "Enter input filename -=> " + kMainMenu + kExit);
  // In the options menu and at its number prompts.
  EXPECT_EQ(run_menu("3"), kMainMenu + options_screen(false, 16383, false, 15) + kMainMenu + kExit);
  // Key 3 opens the options, key 2 the size prompt. The empty answer changes nothing, so the same
  // screen is drawn again before both menus leave.
  EXPECT_EQ(run_menu("32"), kMainMenu + options_screen(false, 16383, false, 15) +
                                "\r\nEnter maximum file size -=>" +
                                options_screen(false, 16383, false, 15) + kMainMenu + kExit);
  EXPECT_EQ(run_menu("34"), kMainMenu + options_screen(false, 16383, false, 15) +
                                "\r\nEnter cells per line -=>" +
                                options_screen(false, 16383, false, 15) + kMainMenu + kExit);
  // At the output-name prompt: an empty name, so the encoder derives one.
  write_file("e.bin", "abc");
  // The input ends right behind the name, without a line end, and the name still counts as typed.
  EXPECT_EQ(run_menu("1e.bin"), kMainMenu + blank_lines(25) + "Enter input filename -=> " +
                                    "Enter output filename -=> " +
                                    "\r\nOpening input file e.bin for encoding...\r\n"
                                    "    Writing uuencoded file e.uue...\r\n" +
                                    kMainMenu + kExit);
  EXPECT_TRUE(file_exists("e.uue"));
  // Help and about simply go on.
  const std::string help = run_menu("4");
  // Only the end is compared: the waits inside these screens return at the end of input, and the
  // main menu is drawn once more before it leaves.
  EXPECT_TRUE(help.ends_with("Press any key to return to the main menu..." + kMainMenu + kExit));
  EXPECT_TRUE(run_menu("5").ends_with("Press any key to continue..." + kMainMenu + kExit));
}

// The menus say each outcome on the screen: left with 0, or by ending the
// input at a terminal, they end with 0 whatever the actions did. Input from
// a pipe that runs out before 0 is a script that did not get what it asked.
TEST_F(Screens, ExitStatusSaysWhetherTheMenuWasLeft) {
  write_file("e.bin", "abc");
  struct Case {
    std::string_view input;
    bool typed;
    int status;
  };
  const Case cases[] = {
      {"0", false, 0},
      {"1e.bin\n\n0", false, 0},
      {"1missing.bin\n\n0", false, 0},  // failed, and said so on the screen
      {"", false, 2},
      {"1e.bin\n\n", false, 2},  // encoded, but 0 never came
      {"31", false, 2},          // ran out in the options menu
      {"1e.bin", false, 2},      // ran out at a prompt
      {"", true, 0},
      {"31", true, 0},
      {"1e.bin", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.typed ? " (terminal)" : " (pipe)"));
    EXPECT_EQ(menu_status(std::string(c.input), c.typed), c.status);
  }
}

TEST_F(Screens, EmptyInputNameReturnsToTheMenuWithoutEncoding) {
  write_file("x.bin", "abc");
  // The line end is the empty name; the 0 then goes to the menu, not to an output prompt.
  EXPECT_EQ(run_menu("1\n0"),
            kMainMenu + blank_lines(25) + "Enter input filename -=> " + kMainMenu + kExit);
  EXPECT_FALSE(file_exists("x.uue"));
}

TEST_F(Screens, EncodeAndDecodeWithTypedNames) {
  // The input file both encodings below read; it also is the name the decoder finds in the begin
  // line.
  write_file("in.bin", "abc");
  // No output name: derived. Then a typed one, used as typed.
  const std::string said = run_menu("1in.bin\n\n1in.bin\nmine.txt\n0");
  EXPECT_EQ(said, kMainMenu + blank_lines(25) + "Enter input filename -=> " +
                      "Enter output filename -=> " +
                      "\r\nOpening input file in.bin for encoding...\r\n"
                      "    Writing uuencoded file in.uue...\r\n" +
                      kMainMenu + blank_lines(25) + "Enter input filename -=> " +
                      "Enter output filename -=> " +
                      "\r\nOpening input file in.bin for encoding...\r\n"
                      "    Writing uuencoded file mine.txt...\r\n" +
                      kMainMenu + kExit);
  // The output name has no part in the encoded text, so both files are equal.
  EXPECT_EQ(read_file("in.uue"), read_file("mine.txt"));

  // Decoding: the begin line's name, or the typed name with its directory.
  std::filesystem::create_directory("out");
  // An empty second line takes the stored name; the other decoding writes to the typed path, for
  // which the directory has to exist.
  run_menu("2in.uue\n\n2mine.txt\nout/copy.bin\n0");
  EXPECT_EQ(read_file("in.bin"), "abc");
  EXPECT_EQ(read_file("out/copy.bin"), "abc");
}

TEST_F(Screens, OptionsMenuTogglesEachSwitchIndependently) {
  settings_.split_large_files = settings_.merge_multiple_files = 1;  // as after -m
  // Both switches start on. Key 1 turns splitting off, x and 9 draw nothing, 3 turns merging off,
  // 1 turns splitting on again and 0 leaves: four drawings in all.
  script_console_input(
      "1x9"
      "3"
      "1"
      "0");
  options_menu(settings_);
  EXPECT_EQ(take_console_output(), options_screen(true, 16383, true, 15) +
                                       options_screen(false, 16383, true, 15) +  // x, 9: silent
                                       options_screen(false, 16383, false, 15) +
                                       options_screen(true, 16383, false, 15));
  EXPECT_EQ(settings_.split_large_files, 1);
  EXPECT_EQ(settings_.merge_multiple_files, 0);
}

TEST_F(Screens, OptionsMenuNumbers) {
  // The first character of each line is the menu key and the rest the number: "419" is choice 4
  // with 19 cells. The later entries, -5 and abc for the size and 20, 0 and an empty line for the
  // cells, must not disturb 100000 and 19.
  script_console_input(
      "2100000\n"
      "2-5\n"
      "2abc\n"
      "419\n"
      "420\n"
      "40\n"
      "4\n"
      "0");
  options_menu(settings_);
  const std::string said = take_console_output();
  EXPECT_EQ(settings_.max_output_size, 100000);
  EXPECT_EQ(settings_.cells_per_line, 19);
  EXPECT_NE(said.find("\r\nEnter maximum file size -=>" + options_screen(false, 100000, false, 15)),
            std::string::npos);
  EXPECT_NE(said.find("\r\nEnter cells per line -=>" + options_screen(false, 100000, false, 19)),
            std::string::npos);
  // The very last prompt got the empty line, and the screen after it still shows 19.
  EXPECT_TRUE(
      said.ends_with("\r\nEnter cells per line -=>" + options_screen(false, 100000, false, 19)));
}

// Each prompt says what it reads, so that a terminal recalls names at the
// name prompts and numbers at the number prompts.
TEST_F(Screens, PromptsReadLinesOfTheirKind) {
  using enum PromptKind;
  struct Case {
    std::string input;
    std::vector<PromptKind> kinds;
  };
  // In the last case 3 opens the options, 2 reads "100", 4 reads "19", and the two zeros leave one
  // menu each. Single keys add no kind to the list.
  const Case cases[] = {
      {"1in.bin\nout.uue\n0", {kName, kName}},
      {"2in.uue\n\n0", {kName, kName}},
      {"1\n0", {kName}},  // an empty input name asks for no output name
      {"32100\n419\n00", {kNumber, kNumber}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Only the prompts matter here; what the run writes is dropped.
    run_menu(c.input);
    EXPECT_EQ(take_line_kinds(), c.kinds);
  }
}

TEST_F(Screens, HelpTakesExactlyFourKeys) {
  // One key for each page; the letters show that any key will do.
  script_console_input("abcd");
  show_help();
  EXPECT_EQ(take_key_waits(), 4);
  const std::string said = take_console_output();
  // Four pages, each after 10 blank lines; the third ends with no prompt.
  std::size_t pages = 0;
  // Stepping by the 20 bytes of a match counts each run once. Before the fourth page stand 11 line
  // ends, one from the third page's last line, and the one left over is too short to match again.
  for (std::size_t at = said.find(blank_lines(10)); at != std::string::npos;
       at = said.find(blank_lines(10), at + 20)) {
    ++pages;
  }
  EXPECT_EQ(pages, 4u);
  EXPECT_NE(said.find("                    output line. Default value: 15 cells/line.\r\n\n"),
            std::string::npos);
  // The third page's last line runs straight into the next page's blank lines, with no prompt
  // between them.
  EXPECT_NE(said.find("with 1.\r\n" + blank_lines(10)), std::string::npos);
  EXPECT_TRUE(
      said.ends_with("and then enters menu-driven mode\r\n\n"
                     "Press any key to return to the main menu..."));
  for (std::size_t start = 0, end; (end = said.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 81u) << said.substr(start, end - start);  // 79 + CR
  }
}

TEST_F(Screens, AboutNamesTheVersionWithinTheScreenWidth) {
  // Batch mode: no prompt and no key wait, so no input is scripted.
  settings_.interactive = 0;
  show_about(settings_);
  const std::string said = take_console_output();
  EXPECT_TRUE(said.starts_with(blank_lines(25) + "           PELKAN " + kVersion +
                               ": carries binary files"));
  // A longer version number must not push the title past 79 columns, where
  // the console would wrap it.
  for (std::size_t start = 0, end; (end = said.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 80u) << said.substr(start, end - start);  // 79 + CR
  }
}
