/*
 * Builds the names of numbered sections and finds the sections that stand in a folder. Both
 * directions take their prefix from cut_extension, so sections are looked up under the same prefix
 * they are named with. sections_after folds the one listing made by for_each_section into a count
 * and a range.
 */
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
  // Compared before subtracting, because the unsigned difference would wrap when the number is
  // already wider than `width`.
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

void for_each_section(const std::string& name, int width,
                      const std::function<void(const ListedSection&)>& visit) {
  std::string prefix = name;
  cut_extension(prefix);
  const auto digits = static_cast<std::size_t>(width);
  for_each_name_after(prefix, [&](const NameAfter& entry) {
    const std::string_view rest = entry.rest;
    // At most 18 digits always fit std::int64_t, so std::stoll below cannot overflow. With width
    // 3, "002" and "1000" pass, "02" and "0002" do not.
    if (entry.is_folder || rest.size() < digits || rest.size() > 18 ||
        (rest.size() > digits && rest[0] == '0') ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return;
    }
    visit({std::stoll(std::string(rest)), entry.regular, entry.index});
  });
}

SectionsFound sections_after(const std::string& name, std::int64_t number, int width) {
  SectionsFound found;
  for_each_section(name, width, [&](const ListedSection& section) {
    if (section.number <= number) return;
    // The first match sets the low end, since the initial 0 would otherwise win every std::min.
    found.first = found.count == 0 ? section.number : std::min(found.first, section.number);
    found.last = std::max(found.last, section.number);
    ++found.count;
  });
  return found;
}
