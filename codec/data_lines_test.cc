/*
 * Checks the bulk line conversions on each runnable CellPath, so that all of them give one answer
 * for the same text. Helpers build lines together with the bytes they carry, then run a path in
 * buffers padded by kBulkSlack and hand back what it took, wrote and counted. Several tests put a
 * broken line after good ones and expect the run to end just before it. Expected values come from
 * the portable code, from encode_line or from literals. Only the last test goes through the
 * function of data_lines.h; the others call the paths directly.
 */
#include "codec/data_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/cell_codec.h"
#include "codec/cell_paths.h"
#include "codec/cells_scalar.h"
#include "codec/line_format.h"
#include "tests/support/encoded_text.h"

namespace {

// A data line of `count` bytes (a pattern), its cells written by the
// portable path, ended by `line_break`; `data` gets its bytes.
std::string data_line(int count, const std::string& line_break, std::string& data) {
  std::string bytes;
  // Two bytes more than `count`, since the last cell is encoded from three whole bytes: a count of
  // 4 takes 2 cells, which read 6 bytes.
  for (int i = 0; i < count + 2; ++i) bytes += static_cast<char>((count * 37 + i * 101) & 0xFF);
  const std::size_t cells = static_cast<std::size_t>(count + 2) / 3;
  // The fill gives the line its size and its count character at once; the cells then overwrite all
  // but the first character. A count of 45 gives 'M' (77) and 61 characters, a count of 0 a lone
  // space.
  std::string line(1 + 4 * cells, static_cast<char>(count + 32));
  encode_cells_scalar(reinterpret_cast<const unsigned char*>(bytes.data()), line.data() + 1, cells);
  // The filler bytes of the last cell stay out: a decoder writes them but must not count them.
  data += bytes.substr(0, static_cast<std::size_t>(count));
  return line + line_break;
}

// What one decoding call reports: the bytes of text it consumed, the data it wrote and the lines
// it counted. The helpers fill it by position, so the order of the fields matters.
struct Taken {
  std::size_t taken;
  std::string data;
  std::size_t lines;
};

// What `path` takes of `text` with room for `room` bytes.
Taken run(const CellPath& path, const std::string& text, std::size_t room = 4096) {
  // Makes the slack readable, as the contract asks, while the size passed on stays that of `text`.
  // The byte 0xAA is no line break and in neither alphabet, so a path that took the padding for
  // text would not find a line there.
  std::string padded = text + std::string(kBulkSlack, '\xAA');
  // The last block of a line may write past `room`, so the buffer is larger than the room the path
  // is told of.
  std::vector<unsigned char> out(room + kBulkSlack);
  // Values that no right answer here has, so a path that leaves either unset is caught, even when
  // it takes no line.
  std::size_t written = 99999;
  std::size_t lines = 99999;
  const std::size_t taken =
      path.decode_lines(padded.data(), text.size(), out.data(), room, written, lines);
  return {taken, std::string(reinterpret_cast<char*>(out.data()), written), lines};
}

// `text` with the character at `at` replaced by `c`.
std::string replaced(std::string text, std::size_t at, char c) {
  text[at] = c;
  return text;
}

// What `path` takes of `text` as base64 lines of `line_chars` characters,
// with room for `room` bytes.
Taken run_base64(const CellPath& path, const std::string& text, std::size_t line_chars,
                 std::size_t room = 4096) {
  std::string padded = text + std::string(kBulkSlack, '\xAA');
  std::vector<unsigned char> out(room + kBulkSlack);
  std::size_t written = 99999;
  std::size_t lines = 99999;
  const std::size_t taken = path.decode_base64_lines(padded.data(), text.size(), out.data(), room,
                                                     written, lines, line_chars);
  return {taken, std::string(reinterpret_cast<char*>(out.data()), written), lines};
}

// `lines` full base64 lines of `line_chars` characters, of a pattern, ended
// by `line_break`; `data` gets their bytes.
std::string base64_text(std::size_t line_chars, std::size_t lines, const std::string& line_break,
                        std::string& data) {
  // Goes on with the pattern where `data` ended, so that lines added by repeated calls differ.
  // With 45 bytes in `data` and one line of 60 characters, it asks for 90 bytes and drops the
  // first 45.
  const std::string bytes = pattern(data.size() + line_chars / 4 * 3 * lines).substr(data.size());
  data += bytes;
  return base64_lines(bytes, line_chars, line_break);
}

// The paths this processor can run. The others are skipped without a word, so a pass on one
// machine says nothing of paths it does not support.
std::vector<const CellPath*> runnable_paths() {
  std::vector<const CellPath*> paths;
  for (const CellPath* path : cell_paths()) {
    if (path->supported()) paths.push_back(path);
  }
  return paths;
}

}  // namespace

TEST(DecodeDataLines, TakesEveryPlainDataLine) {
  // Every count from 0 to 63, with LF and CR LF breaks.
  std::string text, data;
  // Neighbouring lines differ in count, so a reader that keeps the shape of the last count
  // character, as FormLines does, must work it out anew for each line.
  for (int count = 0; count <= 63; ++count)
    text += data_line(count, count % 2 ? "\r\n" : "\n", data);
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    const Taken got = run(*path, text);
    EXPECT_EQ(got.taken, text.size());
    EXPECT_EQ(got.data, data);
    // Counts 0 to 63 make 64 lines; the first carries no data but is still a line taken.
    EXPECT_EQ(got.lines, 64u);
  }
}

TEST(DecodeDataLines, StopsBeforeAnyOtherLine) {
  std::string data;
  const std::string good = data_line(45, "\r\n", data);
  // Takes the bytes of the line that must not be decoded, so that `data` keeps only those of a
  // good line.
  std::string ignored;
  const std::string line = data_line(45, "", ignored);
  // Each follows two good lines; all but the last two are followed by one.
  struct Case {
    std::string name, next;
    // True when nothing may follow `next`: after a cut CR LF, another line would turn the case
    // into a lone CR.
    bool text_ends;
  };
  const Case cases[] = {
      // In place of a cell character, so that the line keeps its length.
      {"a CR among the cells", line.substr(0, 30) + "\r" + line.substr(31) + "\n", false},
      {"an LF among the cells", line.substr(0, 30) + "\n" + line.substr(31) + "\n", false},
      {"a CR as the last cell character", line.substr(0, 60) + "\r\n", false},
      {"CR CR LF", line + "\r\r\n", false},
      {"a lone CR", line + "\rx\n", false},
      {"one character short", line.substr(0, line.size() - 1) + "\n", false},
      {"one character long", line + "x\n", false},
      {"the end line", "end\r\n", false},
      {"an empty line", "\r\n", false},
      {"a CR first", "\r" + line + "\n", false},
      {"mail text", "Subject: part 2 of 3\r\n", false},
      {"a line of 254 characters", std::string(254, 'M') + "\n", false},
      // Of the right length, but with characters no encoder writes.
      {"a count character beyond the form's", replaced(line.substr(0, 9), 0, 'e') + "\n", false},
      {"endpoints", "endpoints\n", false},
      {"a cell character beyond the form's", replaced(line, 30, 'a') + "\n", false},
      {"a CR LF cut after the CR", line + "\r", true},
      {"a line cut before its break", line, true},
  };
  // Some cases pass the length check and fall to the range check alone. In "endpoints", 'e' is
  // 101, and (101 - 32) AND 0x3F is 5: two cells, 9 characters in all, with the break just where
  // it should be.
  for (const CellPath* path : runnable_paths()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path->name) + ": " + c.name);
      const Taken got = run(*path, good + good + c.next + (c.text_ends ? "" : good));
      EXPECT_EQ(got.taken, 2 * good.size());
      // A walk converts the cells of a line before it knows whether they are good, so this also
      // checks that `written` leaves out the bytes of the refused line.
      EXPECT_EQ(got.data, data + data);
      EXPECT_EQ(got.lines, 2u);
    }
  }
}

TEST(DecodeDataLines, StopsWhenTheOutputIsFull) {
  std::string text, data;
  for (int i = 0; i < 10; ++i) text += data_line(45, "\n", data);
  const std::size_t line_size = text.size() / 10;
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    // Room for four lines of 45 and not a fifth of 63.
    const Taken got = run(*path, text, 4 * 45 + 62);
    EXPECT_EQ(got.taken, 4 * line_size);
    EXPECT_EQ(got.data, data.substr(0, 4 * 45));
    // One byte short of that longest line, so not even the first is taken.
    EXPECT_EQ(run(*path, text, 62).taken, 0u);
  }
}

TEST(EncodeDataLines, EveryPathWritesTheLinesOfEncodeLine) {
  std::string bytes;
  // Enough for the largest case, 40 lines of 19 cells (57 bytes each), and the slack that the last
  // block may read.
  for (int i = 0; i < 57 * 40 + static_cast<int>(kBulkSlack); ++i) {
    bytes += static_cast<char>((i * 89 + i / 7) & 0xFF);
  }
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  // Going through the cell counts one by one leaves the last block of a line filled to different
  // degrees. With blocks of 4 cells, a line of 5 takes two, and the second writes 3 cells past the
  // line, where the CR LF and the next line must then land.
  for (std::size_t cells = 1; cells <= 19; ++cells) {
    for (const std::size_t lines : {1u, 2u, 40u}) {
      std::string expected;
      for (std::size_t line = 0; line < lines; ++line) {
        char out[kMaxDataLine];
        // The reference: one line at a time, from the same bytes that the bulk call reads for that
        // line.
        const auto length =
            encode_line(in + line * 3 * cells, out, static_cast<std::int16_t>(3 * cells));
        expected.append(out, static_cast<std::size_t>(length));
      }
      for (const CellPath* path : runnable_paths()) {
        SCOPED_TRACE(std::string(path->name) + " cells " + std::to_string(cells) + " lines " +
                     std::to_string(lines));
        std::string out(expected.size() + kBulkSlack, '?');
        EXPECT_EQ(path->encode_lines(in, cells, lines, out.data()), expected.size());
        // Compares the lines alone, since what a block leaves in the slack after them is not
        // fixed.
        EXPECT_EQ(out.substr(0, expected.size()), expected);
      }
    }
  }
}

TEST(DecodeDataLines, ACharacterBeyondTheFormAtAnyPlaceAmongTheCellsStopsTheRun) {
  // Every place of every block, the last block of a line included, where
  // only the line's own characters count: a line break, and the first
  // character on each side of space to "`" (which a run takes).
  for (const int count : {1, 4, 13, 45, 57, 63}) {
    std::string data;
    const std::string good = data_line(count, "\n", data);
    std::string ignored;
    const std::string line = data_line(count, "", ignored);
    // Starts after the count character, because a change there would alter the length the line
    // calls for.
    for (std::size_t at = 1; at < line.size(); ++at) {
      // The bytes from 0x80 up are negative where char is signed, which would show up a range
      // check made on signed values. A CR in the last place stands before the LF like a break come
      // one character early, and must still count as a bad cell.
      for (const char found : {'\r', '\n', '\x1f', 'a', '\x7f', '\x80', '\xff'}) {
        std::string broken = line;
        broken[at] = found;
        for (const CellPath* path : runnable_paths()) {
          SCOPED_TRACE(std::string(path->name) + " count " + std::to_string(count) + " at " +
                       std::to_string(at));
          const Taken got = run(*path, good + broken + "\n" + good);
          EXPECT_EQ(got.taken, good.size());
          EXPECT_EQ(got.data, data);
        }
      }
      for (const char kept : {' ', '`'}) {
        std::string odd = line;
        odd[at] = kept;
        for (const CellPath* path : runnable_paths()) {
          SCOPED_TRACE(std::string(path->name) + " count " + std::to_string(count) + " kept at " +
                       std::to_string(at));
          // Both characters read as 0 and so change the data; only the count of lines is compared.
          EXPECT_EQ(run(*path, good + odd + "\n" + good).lines, 3u);
        }
      }
    }
  }
}

TEST(DecodeBase64Lines, TakesEveryFullLineOfEveryLength) {
  // From 1 cell to 32, so that lines both shorter and longer than a block occur for a range of
  // block sizes.
  for (std::size_t line_chars = 4; line_chars <= 128; line_chars += 4) {
    std::string text, data;
    // One line for each call, so that the two breaks alternate within a single run.
    for (int i = 0; i < 6; ++i) text += base64_text(line_chars, 1, i % 2 ? "\r\n" : "\n", data);
    for (const CellPath* path : runnable_paths()) {
      SCOPED_TRACE(std::string(path->name) + " line " + std::to_string(line_chars));
      const Taken got = run_base64(*path, text, line_chars);
      EXPECT_EQ(got.taken, text.size());
      EXPECT_EQ(got.data, data);
      EXPECT_EQ(got.lines, 6u);
    }
  }
}

// GNU uuencode -m's encoding of the bytes 0 to 99: the full lines go in
// bulk, the last line and the closing line are left.
TEST(DecodeBase64Lines, TakesTheFullLinesOfAnEncoding) {
  // 100 bytes split into 45, 45 and 10. The last 10 fill three cells and leave one byte, hence the
  // "==" at the end of a line of only 16 characters.
  const std::string lines[] = {
      "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKiss",
      "LS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZ",
      "WltcXV5fYGFiYw==",
  };
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
  for (const std::string line_break : {"\n", "\r\n"}) {
    const std::string text = lines[0] + line_break + lines[1] + line_break;
    const std::string rest = lines[2] + line_break + std::string(kBase64End) + line_break;
    // Ties the helper base64_lines to the literal text, since other tests rely on it for their
    // input.
    EXPECT_EQ(base64_lines(bytes, 60, line_break), text + lines[2] + line_break);
    for (const CellPath* path : runnable_paths()) {
      SCOPED_TRACE(path->name);
      const Taken got = run_base64(*path, text + rest, 60);
      EXPECT_EQ(got.taken, text.size());
      EXPECT_EQ(got.data, bytes.substr(0, 90));
      EXPECT_EQ(got.lines, 2u);
    }
  }
}

TEST(DecodeBase64Lines, StopsBeforeAnyOtherLine) {
  std::string data;
  const std::string good = base64_text(60, 1, "\r\n", data);
  const std::string line = good.substr(0, 60);
  // Each follows two good lines; all but the last two are followed by one.
  struct Case {
    std::string name, next;
    bool text_ends;
  };
  const Case cases[] = {
      {"the last line, short", line.substr(0, 16) + "\n", false},
      {"the last line, short and padded", line.substr(0, 14) + "==\n", false},
      {"the last line, full and padded", line.substr(0, 59) + "=\n", false},
      {"the closing line", std::string(kBase64End) + "\n", false},
      {"a line four characters longer", line + "QUJD\n", false},
      {"a line one character longer", line + "Q\n", false},
      {"a line four characters shorter", line.substr(4) + "\n", false},
      {"an empty line", "\r\n", false},
      {"CR CR LF", line + "\r\r\n", false},
      {"a lone CR", line + "\rx\n", false},
      {"a CR among the characters", line.substr(0, 30) + "\r" + line.substr(31) + "\n", false},
      {"an LF among the characters", line.substr(0, 30) + "\n" + line.substr(31) + "\n", false},
      {"a CR first", "\r" + line.substr(1) + "\n", false},
      {"a pad among the characters", line.substr(0, 30) + "=" + line.substr(31) + "\n", false},
      {"mail text of the length", "Please find the file attached, as we said on the phone. Okay\n",
       false},
      {"a traditional data line", "M" + std::string(60, 'A') + "\n", false},
      {"a CR LF cut after the CR", line + "\r", true},
      {"a line cut before its break", line, true},
  };
  // The mail text and the line ending in a single "=" have 60 characters and a break in the right
  // place, so only the check of the alphabet can refuse them. The traditional line has 61, and its
  // break comes one too late.
  for (const CellPath* path : runnable_paths()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path->name) + ": " + c.name);
      const Taken got = run_base64(*path, good + good + c.next + (c.text_ends ? "" : good), 60);
      EXPECT_EQ(got.taken, 2 * good.size());
      EXPECT_EQ(got.data, data + data);
      EXPECT_EQ(got.lines, 2u);
    }
  }
}

TEST(DecodeBase64Lines, StopsWhenTheOutputIsFull) {
  std::string data;
  const std::string text = base64_text(60, 10, "\n", data);
  for (const CellPath* path : runnable_paths()) {
    SCOPED_TRACE(path->name);
    // Room for four lines of 45 bytes and not a fifth.
    const Taken got = run_base64(*path, text, 60, 4 * 45 + 44);
    EXPECT_EQ(got.taken, 4 * 61u);
    EXPECT_EQ(got.data, data.substr(0, 4 * 45));
    EXPECT_EQ(run_base64(*path, text, 60, 44).taken, 0u);
    // With 44 above, this pins the limit to the byte: room for exactly one line is enough.
    EXPECT_EQ(run_base64(*path, text, 60, 45).lines, 1u);
  }
}

TEST(DecodeBase64Lines, EveryByteOutsideTheAlphabetAtAnyPlaceStopsTheRun) {
  // Every byte at every place of every block, the last block of a line
  // included, where only the line's own characters count. A byte of the
  // alphabet is taken, as the portable path takes it.
  for (const std::size_t line_chars : {4u, 20u, 60u, 76u}) {
    std::string data;
    const std::string good = base64_text(line_chars, 1, "\n", data);
    for (std::size_t at = 0; at < line_chars; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string broken = good;
        broken[at] = static_cast<char>(byte);
        const std::string text = good + broken + good;
        const bool in_alphabet = kBase64Alphabet.find(static_cast<char>(byte)) != std::string::npos;
        // The portable path is checked against the alphabet first and then serves as the
        // reference, so the data expected for a changed but valid character need not be worked out
        // here.
        const Taken portable = run_base64(kScalarCells, text, line_chars);
        ASSERT_EQ(portable.lines, in_alphabet ? 3u : 1u) << "at " << at << " byte " << byte;
        for (const CellPath* path : runnable_paths()) {
          SCOPED_TRACE(std::string(path->name) + " line " + std::to_string(line_chars) + " at " +
                       std::to_string(at) + " byte " + std::to_string(byte));
          const Taken got = run_base64(*path, text, line_chars);
          // ASSERT ends the test at the first mismatch; with EXPECT, one fault could be reported
          // for thousands of combinations of place and byte.
          ASSERT_EQ(got.taken, portable.taken);
          ASSERT_EQ(got.data, portable.data);
        }
      }
    }
  }
}

TEST(DecodeBase64Lines, TakesNothingForALengthOfNoWholeCells) {
  std::string data;
  const std::string text = base64_text(60, 3, "\n", data);
  // Besides 0, these leave the remainders 2, 3 and 1 when divided by 4.
  for (const std::size_t line_chars : {0u, 58u, 59u, 61u}) {
    SCOPED_TRACE(line_chars);
    unsigned char out[4096 + kBulkSlack];
    std::string padded = text + std::string(kBulkSlack, '\xAA');
    std::size_t written = 99;
    std::size_t lines = 99;
    // Calls the public function and not a path, because the check of the length stands there,
    // ahead of the path.
    EXPECT_EQ(
        decode_base64_lines(padded.data(), text.size(), out, 4096, written, lines, line_chars), 0u);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(lines, 0u);
  }
  std::size_t written = 0;
  std::size_t lines = 0;
  unsigned char out[4096 + kBulkSlack];
  std::string padded = text + std::string(kBulkSlack, '\xAA');
  // The same text is taken whole at its true length, which shows that the lengths, and not the
  // text, caused the refusals above.
  EXPECT_EQ(decode_base64_lines(padded.data(), text.size(), out, 4096, written, lines, 60),
            text.size());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), written), data);
}
