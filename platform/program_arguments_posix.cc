/*
 * Copies the arguments into words_, complete before values_ points into it.
 */
#include "platform/program_arguments.h"

ProgramArguments::ProgramArguments(int count, char* arguments[])
    : words_(arguments, arguments + count) {
  for (const std::string& word : words_) values_.push_back(word.c_str());
}
