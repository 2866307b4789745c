#ifndef PLATFORM_PROGRAM_ARGUMENTS_H_
#define PLATFORM_PROGRAM_ARGUMENTS_H_

#include <string>
#include <vector>

// The program's arguments as the user gave them, as UTF-8 strings on every
// system: on Windows they are taken from the wide command line, so a name
// in any script reaches the program whole. Argument 0 is the program itself.
class ProgramArguments {
 public:
  // `count` and `arguments` as `main` received them.
  ProgramArguments(int count, char* arguments[]);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const { return values_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<const char*> values_;
};

#endif  // PLATFORM_PROGRAM_ARGUMENTS_H_
