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

std::string section_name(std::string name, std::int64_t section_number, int width) {
  cut_extension(name);
  const std::string number = std::to_string(section_number);
  if (number.size() < static_cast<std::size_t>(width)) {
    name.append(static_cast<std::size_t>(width) - number.size(), '0');
  }
  name += number;
  return name;
}
