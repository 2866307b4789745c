// Microbenchmarks of the cell paths: whole data lines encoded and decoded,
// in bytes of data per second, for every path the processor can run, cell
// by cell per line and in bulk (count characters and CR LF included); and
// base64 lines of as many cells decoded the same two ways (LF included, as
// GNU uuencode -m writes them).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "codec/cell_paths.h"
#include "codec/data_lines.h"
#include "codec/line_format.h"
#include "tests/support/encoded_text.h"

namespace {

// One pass converts this many lines. At 15 cells a line that is 4096 * 45 = 184,320 bytes of data,
// held as 245,760 cell characters before any count characters or line ends.
constexpr std::size_t kLines = 4096;

// The seed is fixed, so every path and every run works on the same bytes and their rates can be
// compared. Only the low 8 bits of each 32-bit draw are kept.
std::vector<unsigned char> random_bytes(std::size_t size) {
  std::mt19937 random(1);
  std::vector<unsigned char> bytes(size);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// The lines here are bare cells packed end to end, with no count character or CR LF between them.
// Each line costs one call through the path's function pointer, so the rate includes that per-line
// overhead; encode_bulk makes one call for all the lines. The buffers are filled before the timed
// loop.
void encode_lines(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(kLines * 3 * cells);
  // No slack is added, because encode_cells writes nothing beyond its cells.
  std::string text(kLines * 4 * cells, '\0');
  for (auto _ : state) {
    for (std::size_t line = 0; line < kLines; ++line) {
      path->encode_cells(bytes.data() + line * 3 * cells, text.data() + line * 4 * cells, cells);
    }
    benchmark::DoNotOptimize(text.data());
  }
  // The rate counts bytes of data, not characters, so encoding and decoding figures compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void decode_lines(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(kLines * 3 * cells);
  std::string text(kLines * 4 * cells, '\0');
  // Cells are independent of each other, so one call over all of them lays out the same text as
  // one call per line would.
  path->encode_cells(bytes.data(), text.data(), kLines * cells);
  std::vector<unsigned char> out(bytes.size());
  for (auto _ : state) {
    for (std::size_t line = 0; line < kLines; ++line) {
      path->decode_cells(text.data() + line * 4 * cells, out.data() + line * 3 * cells, cells);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A buffer of whole lines, as the encoder writes them, decoded in bulk.
void decode_bulk(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(kLines * 3 * cells + kBulkSlack);
  // Each line takes a count character, its cells and CR LF: 1 + 60 + 2 = 63 characters at 15
  // cells.
  std::string text(kLines * (4 * cells + 3) + kBulkSlack, '\0');
  path->encode_lines(bytes.data(), cells, kLines, text.data());
  // Room for one line more than the data: the decoder wants room for the
  // longest line before it takes one.
  std::vector<unsigned char> out(kLines * 3 * cells + kMaxLineCount + kBulkSlack);
  for (auto _ : state) {
    std::size_t written = 0;
    std::size_t lines = 0;
    // The slack is held back from both sizes: the decoder may run into it, but it is neither text
    // to decode nor room for data.
    const std::size_t taken = path->decode_lines(text.data(), text.size() - kBulkSlack, out.data(),
                                                 out.size() - kBulkSlack, written, lines);
    // A decoder that stopped early would do less work and show too high a rate, so the run reports
    // an error instead.
    if (taken != text.size() - kBulkSlack) state.SkipWithError("not every line was taken");
    benchmark::DoNotOptimize(out.data());
  }
  // out.size() would overstate the data here, since it also holds the spare line and the slack.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLines * 3 * cells));
}

void encode_bulk(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  const std::vector<unsigned char> bytes = random_bytes(kLines * 3 * cells + kBulkSlack);
  std::string text(kLines * (4 * cells + 3) + kBulkSlack, '\0');
  for (auto _ : state) {
    path->encode_lines(bytes.data(), cells, kLines, text.data());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLines * 3 * cells));
}

// kLines base64 lines of `cells` cells, of random bytes, each ended by LF.
std::string base64_text(std::size_t cells) {
  const std::vector<unsigned char> bytes = random_bytes(kLines * 3 * cells);
  // Every line holds a multiple of 3 bytes, so no "=" appears, which decode_base64_cells would
  // refuse.
  return base64_lines(std::string(bytes.begin(), bytes.end()), 4 * cells, "\n");
}

void decode_base64_line_by_line(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  const std::string text = base64_text(cells);
  std::vector<unsigned char> out(kLines * 3 * cells);
  for (auto _ : state) {
    for (std::size_t line = 0; line < kLines; ++line) {
      // The stride of 4 * cells + 1 steps over the LF, which lies outside the alphabet and would
      // make the line fail.
      if (!path->decode_base64_cells(text.data() + line * (4 * cells + 1),
                                     out.data() + line * 3 * cells, cells)) {
        state.SkipWithError("a line was refused");
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void decode_base64_bulk(benchmark::State& state, const CellPath* path) {
  const auto cells = static_cast<std::size_t>(state.range(0));
  std::string text = base64_text(cells);
  // The size is taken before the slack is added, so that the padding is never offered as text.
  const std::size_t size = text.size();
  text.resize(size + kBulkSlack);
  std::vector<unsigned char> out(kLines * 3 * cells + kBulkSlack);
  for (auto _ : state) {
    std::size_t written = 0;
    std::size_t lines = 0;
    const std::size_t taken = path->decode_base64_lines(
        text.data(), size, out.data(), out.size() - kBulkSlack, written, lines, 4 * cells);
    if (taken != size) state.SkipWithError("not every line was taken");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLines * 3 * cells));
}

// The initializer runs before main, so the benchmarks are registered by the time the library looks
// for them.
const bool registered = [] {
  for (const CellPath* path : cell_paths()) {
    // Running a path whose instructions the processor lacks would crash the whole program.
    if (!path->supported()) continue;
    // The arguments are cells per line: 15 cells carry 45 bytes and 19 carry 57. The library
    // appends them to the name, as in "encode_lines/scalar/15".
    benchmark::RegisterBenchmark((std::string("encode_lines/") + path->name).c_str(), encode_lines,
                                 path)
        ->Arg(15)
        ->Arg(19);
    benchmark::RegisterBenchmark((std::string("decode_lines/") + path->name).c_str(), decode_lines,
                                 path)
        ->Arg(15)
        ->Arg(19);
    benchmark::RegisterBenchmark((std::string("encode_bulk/") + path->name).c_str(), encode_bulk,
                                 path)
        ->Arg(15)
        ->Arg(19);
    benchmark::RegisterBenchmark((std::string("decode_bulk/") + path->name).c_str(), decode_bulk,
                                 path)
        ->Arg(15)
        ->Arg(19);
    // The reported name differs from the function's, so a benchmark filter must use
    // "decode_base64_lines".
    benchmark::RegisterBenchmark((std::string("decode_base64_lines/") + path->name).c_str(),
                                 decode_base64_line_by_line, path)
        ->Arg(15)
        ->Arg(19);
    benchmark::RegisterBenchmark((std::string("decode_base64_bulk/") + path->name).c_str(),
                                 decode_base64_bulk, path)
        ->Arg(15)
        ->Arg(19);
  }
  return true;
}();

}  // namespace

// This defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
