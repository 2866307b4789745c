#include "decode/decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/line_format.h"
#include "common/settings.h"
#include "decode/decoder_testing.h"
#include "tests/support/recorded_events.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace {

// What a decoding of `text` (the file in.uue, or with merging in.1) gives,
// taking lines as `reading` says: its outcome, what it told, and out.bin.
struct Decoded {
  DecodeOutcome result;
  std::vector<std::string> said;
  std::string output;
};
Decoded decode_text(const std::string& text, bool merge, LineReading reading) {
  TempDir dir;
  Settings settings = start_batch_test();
  settings.merge_multiple_files = merge;
  write_file(merge ? "in.1" : "in.uue", text);
  std::string output_name;
  RecordedDecodeEvents events;
  RunFiles run;
  const DecodeResult result =
      decode_file_reading(settings, "in.uue", output_name, events, run, reading);
  return {result.outcome, events.events, read_file("out.bin")};
}

}  // namespace

TEST(DecodeFile, TellsWhatHappensAndEndsInANamedOutcome) {
  // The decoder writes nothing on the screen: what it tells, and how it
  // ends, for each way a decoding can go.
  const std::string cut = std::string(kCutLine) + "\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    bool merge;
    DecodeOutcome outcome;
    std::vector<std::string> events;
    std::int64_t files_written;
  };
  const Case cases[] = {
      {"whole",
       {{"a.uue", "begin 644 a.bin\n#86)C\n`\nend\n"}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin"},
       1},
      {"cut short",
       {{"a.uue", "begin 644 a.bin\n#86)C\n"}},
       false,
       DecodeOutcome::kIncomplete,
       {"opening a.uue", "named a.bin", "incomplete a.bin"},
       1},
      {"missing",
       {},
       false,
       DecodeOutcome::kInputUnopened,
       {"opening a.uue", "input unopened a.uue"},
       0},
      {"no begin line",
       {{"a.uue", "hello\n"}},
       false,
       DecodeOutcome::kNoBeginLine,
       {"opening a.uue", "no begin line"},
       0},
      // A begin line with no data after it begins no encoding; one as
      // encoders write it is told of.
      {"no data",
       {{"a.uue", "begin 644 a.bin\n"}},
       false,
       DecodeOutcome::kNoBeginLine,
       {"opening a.uue", "no data after begin a.bin in a.uue at 1", "no begin line"},
       0},
      {"mail text",
       {{"a.uue", "begin 5 hours of work\nOK\nend of the week.\n"}},
       false,
       DecodeOutcome::kNoBeginLine,
       {"opening a.uue", "no begin line"},
       0},
      {"a later section without data",
       {{"a.1", "begin 644 a.bin\n#86)C\n"}, {"a.2", "Hi\n"}, {"a.3", "#86)C\n`\nend\n"}},
       true,
       DecodeOutcome::kNoData,
       {"opening a.1", "named a.bin", "opening a.2", "no data", "incomplete a.bin",
        "unread a.3 to a.3 (1) of a.bin"},
       1},
      {"refused name",
       {{"a.uue", "begin 644 ..\n#86)C\n"}},
       false,
       DecodeOutcome::kOutputRefused,
       {"opening a.uue", "name refused .."},
       0},
      {"two in a mailbox",
       {{"a.uue", "begin 644 a.bin\n#86)C\nend\nbegin 644 b.bin\n#86)C\nend\n"}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin", "named b.bin"},
       2},
      // Right after an encoding's end line, one line of another count than
      // most encoders write, then the end of the text, is mail text's.
      {"mail text after the end line",
       {{"a.uue", "begin 644 a.bin\n#86)C\n`\nend\nbegin 0644 the review\n*** IMPORTANT ***\n"}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin", "no data after begin the review in a.uue at 5"},
       1},
      // Each mail of a mailbox quotes with its own marks.
      {"two replies in a mailbox",
       {{"a.uue",
         "From b Mon Dec 14 10:00:00 2026\n\nA wrote:\n> begin 644 a.bin\n> #86)C\n> `\n> end\n\n"
         "From c Mon Dec 14 11:00:00 2026\n\nB wrote:\n> > begin 644 b.bin\n> > #86)C\n> > `\n"
         "> > end\n"}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin", "named b.bin"},
       2},
      // Data that no encoding read takes is told: a section that came after
      // its series' end line, another encoding between two sections.
      {"a section after the end line",
       {{"a.uue", "\n" + cut + "begin 644 a.bin\n#86)C\n#86)C\n" + cut + "\n" + cut +
                      "#86)C\n`\nend\n" + cut + "\n" + cut + "#86)C\n#86)C\n" + cut}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin", "passed over a.uue at 15"},
       1},
      // Mail after a section's closing cut line is mail, whatever its shape.
      {"mail of the data's shape after the last section",
       {{"a.uue", "\n" + cut + "begin 644 a.bin\n#86)C\n`\nend\n" + cut + "M" +
                      std::string(60, '-') + "\nM" + std::string(60, '-') + "\n-- \nAnn\n"}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin"},
       1},
      {"an encoding between two sections",
       {{"a.uue", "\n" + cut + "begin 644 a.bin\n#86)C\n" + cut +
                      "\nbegin 644 b.bin\n#86)C\n`\nend\n\n" + cut + "#86)C\n`\nend\n" + cut}},
       false,
       DecodeOutcome::kComplete,
       {"opening a.uue", "named a.bin", "passed over a.uue at 7"},
       1},
      {"a gap in a series",
       {{"a.1", "begin 644 a.bin\n#86)C\n"}, {"a.3", "#86)C\nend\n"}},
       true,
       DecodeOutcome::kIncomplete,
       {"opening a.1", "named a.bin", "opening a.2", "series ends a.2: missing", "incomplete a.bin",
        "unread a.3 to a.3 (1) of a.bin"},
       1},
      {"another encoding",
       {{"a.1", "begin 644 a.bin\n#86)C\n"}, {"a.2", "Hi\nbegin 644 b.bin\n#86)C\n"}},
       true,
       DecodeOutcome::kIncomplete,
       {"opening a.1", "named a.bin", "opening a.2", "series ends a.2: another encoding at line 2",
        "incomplete a.bin"},
       1},
      {"damaged",
       {{"a.1", "begin 644 a.bin\n#86)C\n#86)C x\n#86)C\n#86)C\n`\nend\n"}},
       true,
       DecodeOutcome::kComplete,
       {"opening a.1", "named a.bin",
        "damage a.1 in a.bin: damaged 1 at 3, doubtful 0 at 0, doubtful decoded 0 at 0, odd 0 at "
        "0"},
       1},
      {"cut short",
       {{"a.1", "\n" + std::string(kCutLine) + "\nbegin 644 a.bin\n#86)C\n#86)C\n" +
                    std::string(kCutLine) + "\n"},
        {"a.2", "\n" + std::string(kCutLine) + "\n#86)C\n"},
        {"a.3", "\n" + std::string(kCutLine) + "\n#86)C\n#86)C\n`\nend\n"}},
       true,
       DecodeOutcome::kComplete,
       {"opening a.1", "named a.bin", "opening a.2", "opening a.3",
        "cut short a.2 in a.bin: 1 of 2"},
       1},
      // The same with the begin line in no frame: the parts that cut lines
      // open and close are sections all the same.
      {"cut short, no frame",
       {{"a.1", "Hi\nbegin 644 a.bin\n#86)C\n#86)C\n" + std::string(kCutLine) + "\n"},
        {"a.2", "Hi\n" + std::string(kCutLine) + "\n#86)C\n"},
        {"a.3", "Hi\n" + std::string(kCutLine) + "\n#86)C\n#86)C\n`\nend\n"}},
       true,
       DecodeOutcome::kComplete,
       {"opening a.1", "named a.bin", "opening a.2", "opening a.3",
        "cut short a.2 in a.bin: 1 of 2"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [name, text] : c.files) write_file(name, text);
    Settings settings = start_batch_test();
    settings.merge_multiple_files = c.merge;
    std::string output_name;
    RecordedDecodeEvents events;
    const DecodeResult result = decode_file(settings, c.merge ? "a" : "a.uue", output_name, events);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.files_written, c.files_written);
    EXPECT_EQ(events.events, c.events);
    EXPECT_EQ(take_console_output(), "");  // nothing is said but by the caller
  }
}

TEST(DecodeLineEnds, CrAloneReadsAsAnyOtherLineBreak) {
  // The same mail with each kind of line end, long enough to be read in
  // several buffers, with a damaged data line and mail text among the data:
  // the same file and the same words, the line numbers included, whichever
  // way the lines are taken.
  std::string lines;
  unsigned char bytes[45];
  char line[80];
  for (int i = 0; i < 12000; ++i) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(i * 7 + (&b - bytes));
    const std::int16_t size = encode_line(bytes, line, 45);
    std::string text(line, static_cast<std::size_t>(size));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (i == 5000) text += "x";                 // damaged: a character outside the form
    if (i == 9000) lines += "> quoted mail\n";  // foreign text
    lines += text + "\n";
  }
  const std::string mail = "From: a\n\nbegin 644 out.bin\n" + lines + "`\nend\n-- \nbye\n";

  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    std::vector<Decoded> outcomes;
    for (const std::string br : {"\n", "\r\n", "\r\r\n", "\r"}) {
      std::string text;
      for (const char c : mail) text += c == '\n' ? br : std::string(1, c);
      for (const LineReading reading : {LineReading::kBulk, LineReading::kLineByLine}) {
        outcomes.push_back(decode_text(text, merge, reading));
      }
    }
    // The damaged line is found where it stands, line 5004, and the quoted
    // mail after it.
    EXPECT_EQ(outcomes[0].said.back(),
              std::string("damage ") + (merge ? "in.1" : "in.uue") +
                  " in out.bin: damaged 2 at 5004, doubtful 0 at 0, doubtful decoded 0 at 0, odd 0 "
                  "at 0");
    EXPECT_GT(outcomes[0].output.size(), 500'000u);
    for (const Decoded& o : outcomes) {
      EXPECT_EQ(o.result, outcomes[0].result);
      EXPECT_EQ(o.said, outcomes[0].said);
      EXPECT_TRUE(o.output == outcomes[0].output);
    }
  }
}

TEST(DecodeLineReading, BulkAndLineByLineAgree) {
  // Megabytes of data lines, so that the buffer is refilled in all sorts of
  // places, with every kind of line that the bulk reader leaves to the line
  // rules mixed in.
  std::string line(61, 'M');
  for (std::size_t i = 1; i < line.size(); ++i) line[i] = static_cast<char>(33 + (i * 7) % 63);
  const std::string odd[] = {
      line.substr(0, 20) + "\r" + line.substr(21) + "\r\n",  // a CR in mid-line
      line + "\r\r\n",                                       // CR CR LF
      line.substr(0, 60) + "\r\n",                           // stripped of a character
      line + "xy\n",                                         // too long
      std::string(254, 'M') + "\n",                          // a long line
      "endpoints\n",                                         // 5 bytes of data
      "Subject: part 2\r\n",                                 // mail text
      "\r\n",                                                // an empty line
      line + "\n",                                           // LF alone
  };
  std::string text = "From: a\r\n\r\nbegin 644 out.bin\r\n";
  for (int i = 0; i < 60000; ++i)
    text += i % 997 == 1 ? odd[static_cast<std::size_t>(i / 997) % std::size(odd)] : line + "\r\n";
  text += "`\r\nend\r\n";

  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    const Decoded outcomes[2] = {decode_text(text, merge, LineReading::kBulk),
                                 decode_text(text, merge, LineReading::kLineByLine)};
    EXPECT_EQ(outcomes[0].result, outcomes[1].result);
    EXPECT_EQ(outcomes[0].said, outcomes[1].said);
    EXPECT_GT(outcomes[0].output.size(), 2'000'000u);
    EXPECT_TRUE(outcomes[0].output == outcomes[1].output);
  }
}

TEST(DecodeLineReading, ARunLeavesWhatItsLinesLeaveOneByOne) {
  // What a run of data lines taken in bulk leaves for the lines after it
  // (the kind of its last line, the data's end at its terminator) is what
  // the same lines taken one by one leave.
  const std::string cut(kCutLine);
  const std::string a = "M" + std::string(60, '0') + "\n";  // 45 bytes of 0x41
  const std::string b = "M" + std::string(60, '4') + "\n";  // of 0xD3 0x4D 0x34
  const struct {
    std::string text;
    std::size_t bytes;
  } cases[] = {
      // A begin line right after a run is no framed one, though a cut line
      // stood before the run.
      {"begin 644 a.out\n" + a + cut + "\n" + a + "begin 644 out.bin\n" + b + cut + "\n" + b + cut +
           "\n" + b + "`\nend\n",
       135},
      // A run that ends in the terminator ends the data, though the first
      // line's count was 0.
      {"begin 644 out.bin\n\240\n#86)C\n#86)C\n`\n#86)c\n`\nend\n", 6},
      // A line of a greater count than the full lines' is none of the data,
      // in a run or not.
      {"begin 644 out.bin\n#86)C\n#86)C\n#86)C\nM" + std::string(60, '-') + "\n#86)C\n`\nend\n",
       12},
      {"begin 644 out.bin\n#86)C\nM" + std::string(60, '-') + "\n#86)C\n#86)C\n`\nend\n", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Decoded outcomes[2] = {decode_text(c.text, false, LineReading::kBulk),
                                 decode_text(c.text, false, LineReading::kLineByLine)};
    EXPECT_EQ(outcomes[0].output.size(), c.bytes);
    EXPECT_EQ(outcomes[0].result, outcomes[1].result);
    EXPECT_EQ(outcomes[0].said, outcomes[1].said);
    EXPECT_TRUE(outcomes[0].output == outcomes[1].output);
  }
}

TEST(DecodeFile, AnEncodingWhoseNameIsRefusedEndsWhereItsEndLineStands) {
  // Its end line ends its mail as any encoding's does: how that mail was
  // sent (quoted-printable) holds no longer for the next one, saved with no
  // empty line before its headers, whose "=27" is the data's.
  const std::string line = "MO52CP[&BS6-\\GEC\"%VUGD4%<Z@.*!G-O=27>L;%??P1N6V:Y>L079V1/R_,?\n";
  const std::string text =
      "Content-Transfer-Encoding: quoted-printable\n\nbegin 644 .\n`\nend\n"
      "From: x\nTo: y\n\nbegin 666 out.bin\n" +
      line + "`\nend\n";
  for (const LineReading reading : {LineReading::kBulk, LineReading::kLineByLine}) {
    const Decoded decoded = decode_text(text, false, reading);
    unsigned char bytes[64];
    const int count = decode_line(line.c_str(), bytes);
    EXPECT_EQ(decoded.output,
              std::string(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(count)));
  }
}
