/*
 * Checks the two command line scans separately. The ParseOptions tests go through parse, which
 * starts from default settings, so an expected 15 or 16383 means that the option left its setting
 * alone; messages are read back with take_console_output. The NextAction test calls next_action
 * directly and carries one cursor and one name from call to call, so its expectations depend on
 * their order.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scripted_console.h"

namespace {

// Runs parse_options over `args` (argument 0 added) from fresh settings.
Settings parse(std::vector<const char*> args) {
  Settings settings;
  args.insert(args.begin(), "pelkan");
  parse_options(static_cast<int>(args.size()), args.data(), settings);
  return settings;
}

}  // namespace

TEST(ParseOptions, NumbersTakenOrIgnoredSilently) {
  struct Case {
    const char* arg;
    std::int16_t cells;
    std::int32_t size;
  };
  // Cells outside 1 to 19 and sizes below 1 leave the defaults, as does text that is no number.
  // 4294967297 is 2^32 + 1, so 1 remains of it in 32 bits.
  const Case cases[] = {
      {"-c12", 12, 16383},     {"-C19", 19, 16383},      {"-c1", 1, 16383},
      {"-c20", 15, 16383},     {"-c0", 15, 16383},       {"-cx", 15, 16383},
      {"-c-3", 15, 16383},     {"-c65548", 12, 16383},  // taken to 16 bits
      {"-n2000", 15, 2000},    {"-N100000", 15, 100000}, {"-n0", 15, 16383},
      {"-n-5", 15, 16383},     {"-nabc", 15, 16383},     {"-n 77", 15, 77},
      {"-n4294967297", 15, 1},  // wraps beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const Settings s = parse({c.arg});
    EXPECT_EQ(s.cells_per_line, c.cells);
    EXPECT_EQ(s.max_output_size, c.size);
    EXPECT_EQ(s.interactive, 1);
    EXPECT_EQ(take_console_output(), "");
  }
}

TEST(ParseOptions, SwitchesAndActions) {
  Settings s = parse({"-m"});
  EXPECT_TRUE(s.split_large_files && s.merge_multiple_files && s.interactive);
  s = parse({"-M", "-c12", "-n2000"});
  EXPECT_TRUE(s.split_large_files && s.merge_multiple_files);
  EXPECT_EQ(s.cells_per_line, 12);
  EXPECT_EQ(s.max_output_size, 2000);
  for (const char* action : {"-e", "-Ex.exe", "-dfile", "-D"}) {
    SCOPED_TRACE(action);
    s = parse({action});
    EXPECT_EQ(s.interactive, 0);
    EXPECT_FALSE(s.split_large_files);
  }
  // A setting after the action still applies to it.
  s = parse({"-ex.exe", "-m"});
  EXPECT_TRUE(s.split_large_files);
  s = parse({"x.exe", "y"});
  EXPECT_EQ(s.interactive, 1);
  EXPECT_EQ(take_console_output(), "");
}

TEST(ParseOptions, ReportsUnknownLettersInOrder) {
  parse({"-q", "-", "-m", "-Z9", "x"});
  // The zero character from the lone dash is appended by itself, since a zero inside the literal
  // would end the string there. Neither -m nor x adds a message between the others.
  EXPECT_EQ(take_console_output(), std::string("Disregarding unknown parameter q\r\n"
                                               "Disregarding unknown parameter ") +
                                       '\0' + "\r\nDisregarding unknown parameter Z\r\n");
}

TEST(NextAction, HandsOutActionsInOrderWithTheirNames) {
  const char* args[] = {"pelkan", "-m", "-emyfile1.exe", "x", "-q", "-Dmyfile2", "-E", "-n5"};
  const int count = static_cast<int>(std::size(args));
  int cursor = kFirstArgument;
  // Starts non-empty, and later holds the previous action's name, so the bare -E must really clear
  // it.
  std::string name = "old";
  EXPECT_EQ(next_action(count, args, cursor, name), Action::kEncode);
  EXPECT_EQ(name, "myfile1.exe");
  EXPECT_EQ(next_action(count, args, cursor, name), Action::kDecode);
  EXPECT_EQ(name, "myfile2");
  EXPECT_EQ(next_action(count, args, cursor, name), Action::kEncode);
  EXPECT_EQ(name, "");
  // The bare -E stands at index 6, so the search resumes at 7, on -n5.
  EXPECT_EQ(cursor, 7);
  EXPECT_EQ(next_action(count, args, cursor, name), Action::kNone);
  // Asking again after kNone gives kNone again, and the cursor stays at 7 although -n5 was looked
  // at.
  EXPECT_EQ(next_action(count, args, cursor, name), Action::kNone);
  EXPECT_EQ(cursor, 7);
}
