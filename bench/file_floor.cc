// The file system's own share of splitting and merging, as a floor to
// measure them against, through the program's own file calls: making
// `count` files of `size` bytes each (each an output as the program makes
// one: a look at the name, a temporary file opened, one write, a close, and
// the file put in place), or reading such files back in order into one file
// (an open, one read and a close each).
//
//   file_floor make <stem> <count> <size>    makes stem.1 ... stem.<count>
//   file_floor read <stem> <count> <output>  reads them into <output>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/binary_file.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "platform/file_system.h"

int main(int count, char* arguments[]) {
  if (count != 5) {
    std::fprintf(stderr, "usage: file_floor make|read <stem> <count> <size>|<output>\n");
    return 2;
  }
  const std::string stem = arguments[2];
  const long files = std::atol(arguments[3]);
  if (std::strcmp(arguments[1], "make") == 0) {
    const std::vector<char> bytes(static_cast<std::size_t>(std::atol(arguments[4])), 'M');
    OutputFile file;
    for (long i = 1; i <= files; ++i) {
      if (file.open(stem + "." + std::to_string(i), OutputRules{}) != OutputOpen::kOpened ||
          !write_to(file.file(), bytes.data(), bytes.size()) || !file.finish()) {
        return 1;
      }
    }
    return 0;
  }
  BinaryWriter output;
  if (output.open(arguments[4], OutputRules{}) != OutputOpen::kOpened) return 1;
  std::vector<char> buffer(kFileBufferSize);
  InputFile input;
  for (long i = 1; i <= files; ++i) {
    if (!input.open(stem + "." + std::to_string(i))) return 1;
    for (std::size_t got; (got = input.read(buffer.data(), buffer.size())) > 0;) {
      output.write(buffer.data(), got);
    }
  }
  return output.close() ? 0 : 1;
}
