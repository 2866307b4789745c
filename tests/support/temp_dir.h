#ifndef TESTS_SUPPORT_TEMP_DIR_H_
#define TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>

// Makes a new directory in the system's temporary directory, named `prefix`
// and a random number.
std::filesystem::path make_temp_directory(const std::string& prefix);

// A fresh temporary directory that is the current directory for the life of
// the object; the previous one is restored and the directory removed after.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Whole-file helpers for fixtures built in code.
void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);
// How many entries the current directory holds.
int count_files();

#endif  // TESTS_SUPPORT_TEMP_DIR_H_
