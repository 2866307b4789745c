#include "io/binary_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/system_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 509) & 0xFF);
  return bytes;
}

// Reads `bytes` back through a BinaryReader in requests of `count` with as
// much history, checking every request and the history before it, and that
// each stands at its bytes' offset within a page of the file, where a
// refill places them (io/input_file.h).
void read_back(const std::string& bytes, std::size_t count) {
  TempDir dir;
  write_file("in.bin", bytes);
  BinaryReader reader;
  ASSERT_TRUE(reader.open("in.bin"));
  std::size_t at = 0;
  for (;;) {
    const unsigned char* data = nullptr;
    const std::size_t got = reader.next(count, count, data);
    ASSERT_EQ(got, std::min(count, bytes.size() - at)) << "at " << at;
    if (got == 0) break;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(data), got), bytes.substr(at, got))
        << "at " << at;
    ASSERT_EQ((reinterpret_cast<std::uintptr_t>(data) - at) % kFileBufferPlacing, 0u)
        << "at " << at;
    if (at >= count) {
      // The previous request's bytes stay readable before the new ones,
      // across every refill: a short last line is padded from them.
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(data - count), count),
                bytes.substr(at - count, count))
          << "at " << at;
    }
    at += got;
  }
  EXPECT_EQ(at, bytes.size());
  const unsigned char* data = nullptr;
  EXPECT_EQ(reader.next(count, count, data), 0u);  // and so it stays
  EXPECT_FALSE(reader.read_failed());
}

}  // namespace

TEST(BinaryReader, KeepsTheHistoryAcrossRefills) {
  // 64-byte lines end exactly at the buffer's end, so a refill falls on a
  // line boundary; 45-byte lines (the encoder's default) straddle it. Each
  // file ends with a short line.
  for (const std::size_t count : {64u, 45u}) {
    SCOPED_TRACE(count);
    read_back(pattern(2 * kFileBufferSize + 3 * count + 1), count);
  }
}

TEST(BinaryReader, FilesOfOneBufferAndOneByteMore) {
  for (const std::size_t size : {kFileBufferSize, kFileBufferSize + 1}) {
    SCOPED_TRACE(size);
    read_back(pattern(size), 45);
    read_back(pattern(size), 64);
  }
}

TEST(BinaryReader, AFileCutShortWhileReadIsAReadError) {
  // What was read is not the whole file: no encoding of it may end as if it
  // were.
  TempDir dir;
  write_file("in.bin", pattern(3 * kFileBufferSize));
  BinaryReader reader;
  ASSERT_TRUE(reader.open("in.bin"));
  const unsigned char* data = nullptr;
  ASSERT_EQ(reader.next(45, 0, data), 45u);  // the first buffer is read now
  std::filesystem::resize_file("in.bin", kFileBufferSize + 100);
  std::size_t total = 45;
  while (const std::size_t got = reader.next(45, 45, data)) total += got;
  EXPECT_TRUE(reader.read_failed());
  EXPECT_EQ(total, kFileBufferSize + 100);
}

TEST(BinaryWriter, RefusedOutputKeepsItsBytes) {
  TempDir dir;
  write_file("in.bin", "keep these");
  BinaryReader reader;
  ASSERT_TRUE(reader.open("in.bin"));
  const auto the_input = [&](const FileIdentity& existing) {
    return existing == reader.identity();
  };
  BinaryWriter writer;
  EXPECT_EQ(writer.open("in.bin", OutputRules{the_input, false}), OutputOpen::kIsAnInput);
  EXPECT_FALSE(writer.is_open());
  EXPECT_EQ(read_file("in.bin"), "keep these");
  // Any other file is created, or truncated and written.
  write_file("out.bin", "old bytes, longer than the new ones");
  ASSERT_EQ(writer.open("out.bin", OutputRules{the_input, true}), OutputOpen::kOpened);
  writer.write("new", 3);
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(read_file("out.bin"), "new");
}

TEST(BinaryWriter, AWriteFailureIsStickyUntilTheNextFile) {
  TempDir dir;
  std::string full;
  if (!full_disk_file(full)) GTEST_SKIP() << "no file that fails every write here";
  BinaryWriter writer;
  ASSERT_EQ(writer.open(full, OutputRules{}), OutputOpen::kOpened);
  const std::string bytes = pattern(3 * kFileBufferSize);
  // Written a line at a time, as the encoder does: the failure shows within
  // a buffer or two of the write that failed, and stays.
  std::size_t written = 0;
  while (written < bytes.size() && !writer.failed()) {
    writer.write(bytes.data() + written, 63);
    written += 63;
  }
  EXPECT_TRUE(writer.failed());
  EXPECT_LE(written, 2 * kFileBufferSize + 63);
  writer.write("more", 4);
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.close());
  EXPECT_FALSE(writer.close());  // a closed writer still reports it

  // The next file starts clean.
  ASSERT_EQ(writer.open("fine.bin", OutputRules{}), OutputOpen::kOpened);
  EXPECT_FALSE(writer.failed());
  writer.write("ok", 2);
  EXPECT_TRUE(writer.close());
  EXPECT_EQ(read_file("fine.bin"), "ok");
}
