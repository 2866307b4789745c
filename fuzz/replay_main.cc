// Runs fuzz inputs through a target without a fuzzer, so that the corpus and
// every regression case run as plain tests with any compiler:
//   decode_replay fuzz/corpus/decode
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int count, char* arguments[]) {
  // Taken whole before the first input runs: a target may change directory.
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < count; ++i) paths.push_back(std::filesystem::absolute(arguments[i]));
  int inputs = 0;
  for (const std::filesystem::path& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        replay(entry.path());
        ++inputs;
      }
    } else {
      replay(path);
      ++inputs;
    }
  }
  std::printf("%d inputs replayed without a finding\n", inputs);
  return 0;
}
