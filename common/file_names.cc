#include "common/file_names.h"

void cut_extension(std::string& name, std::string_view separators) {
  const std::size_t last_separator = name.find_last_of(separators);
  const std::size_t own_name = last_separator == std::string::npos ? 0 : last_separator + 1;
  const std::size_t dot = name.find('.', own_name);
  if (dot == std::string::npos) {
    name.push_back('.');
  } else {
    name.resize(dot + 1);
  }
}

std::string section_name(std::string name, std::int64_t section_number) {
  cut_extension(name);
  name += std::to_string(section_number);
  return name;
}
