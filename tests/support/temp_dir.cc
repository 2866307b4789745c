/*
 * Gives a test its own directory and simple file helpers. `TempDir` changes the current directory
 * of the whole process, so relative names in the helpers land inside it while it lives.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

std::filesystem::path make_temp_directory(const std::string& prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
    // False means the name is already taken, so another number is tried.
    if (std::filesystem::create_directory(path)) return path;
  }
  throw std::runtime_error("no temporary directory could be made");
}

TempDir::TempDir()
    : previous_(std::filesystem::current_path()), path_(make_temp_directory("pelkan-test-")) {
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  // Leaves the directory first, since Windows will not remove a current directory.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  // A missing file and an empty one both give an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

bool file_exists(const std::string& name) {
  std::error_code ignored;
  // The link itself is examined, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

int count_files() {
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
  return files;
}
