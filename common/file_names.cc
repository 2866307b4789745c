#include "common/file_names.h"

#include <algorithm>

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

std::string_view own_name(std::string_view name, std::string_view separators) {
  const std::size_t cut = name.find_last_of(separators);
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

SectionsFound sections_after(const std::string& name, std::int64_t number) {
  std::string prefix = name;
  cut_extension(prefix);
  SectionsFound found;
  for_each_name_after(prefix, [&](const NameAfter& entry) {
    const std::string_view rest = entry.rest;
    // The names the series gives its sections: digits with no leading 0.
    if (entry.is_folder || rest.empty() || rest.size() > 18 || rest[0] == '0' ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return;
    }
    const std::int64_t n = std::stoll(std::string(rest));
    if (n <= number) return;
    found.first = found.count == 0 ? n : std::min(found.first, n);
    found.last = std::max(found.last, n);
    ++found.count;
  });
  return found;
}
