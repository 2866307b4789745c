#include "common/file_names.h"

void cut_extension(std::string& name) {
  const std::size_t dot = name.find('.');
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
