#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/utf16.h"

// The narrow arguments hold the words in the system's code page, which
// cannot hold every character; the wide command line can.
ProgramArguments::ProgramArguments(int count, char* arguments[]) {
  int wide_count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  if (wide != nullptr) {
    for (int i = 0; i < wide_count; ++i) words_.push_back(utf16_to_utf8(wide[i]));
    LocalFree(wide);
  } else {
    words_.assign(arguments, arguments + count);
  }
  for (const std::string& word : words_) values_.push_back(word.c_str());
}
