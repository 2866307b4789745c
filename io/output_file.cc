#include "io/output_file.h"

OutputOpen open_output(const std::string& name, const OutputRules& rules, SystemFile& file) {
  if (rules.regular_only && names_a_device(name)) return OutputOpen::kNotRegular;
  // A file that did not exist cannot be an input, a link or a device, and
  // needs no truncation: the usual case, with a split encoding's many
  // sections, costs one system call.
  switch (create_new_file(name, file)) {
    case WriteOpen::kOpened:
      return OutputOpen::kOpened;
    case WriteOpen::kNameTaken:
      break;
    case WriteOpen::kRefused:
    case WriteOpen::kFailed:
      return OutputOpen::kCannotOpen;
  }

  SystemFile opened = kNoFile;
  switch (open_existing_file(name, rules.regular_only, opened)) {
    case WriteOpen::kOpened:
      break;
    case WriteOpen::kRefused:
      return OutputOpen::kNotRegular;
    case WriteOpen::kNameTaken:
    case WriteOpen::kFailed:
      return OutputOpen::kCannotOpen;
  }
  const auto refuse = [opened](OutputOpen why) {
    close_file(opened);
    return why;
  };
  FileFacts facts;
  if (!describe(opened, facts)) return refuse(OutputOpen::kCannotOpen);
  // A second name of the file may stand anywhere: writing would change a
  // file outside the directory the name says.
  if (rules.regular_only && (facts.kind != FileKind::kRegular || facts.links > 1)) {
    return refuse(OutputOpen::kNotRegular);
  }
  if (facts.identity_known && rules.is_input && rules.is_input(facts.identity)) {
    return refuse(OutputOpen::kIsAnInput);
  }
  // Truncated only now, after the checks: a refused file keeps its bytes.
  if (facts.kind == FileKind::kRegular && !truncate_file(opened)) {
    return refuse(OutputOpen::kCannotOpen);
  }
  file = opened;
  return OutputOpen::kOpened;
}
