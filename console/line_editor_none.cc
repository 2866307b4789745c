// A build without line editing: typed lines are read as the terminal's own
// line reading gives them.
#include "console/line_editor.h"

EditedLine edit_line(std::string_view, PromptKind, const NextKey&, std::string&) {
  return EditedLine::kNoEditor;
}
