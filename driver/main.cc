// PELKAN: carries binary files through text-only mail and news systems.
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"
#include "console/console.h"
#include "driver/command_line.h"
#include "messages/actions.h"
#include "platform/program_arguments.h"
#include "platform/temporary_files.h"
#include "screens/about.h"
#include "screens/main_menu.h"

int main(int count, char* arguments[]) {
  start_console();
  remove_temporary_files_when_ended();
  const ProgramArguments words(count, arguments);
  Settings settings;
  parse_options(words.count(), words.values(), settings);
  show_about(settings);
  std::vector<std::pair<Action, std::string>> actions;
  std::string input_name;
  for (int cursor = kFirstArgument;;) {
    const Action action = next_action(words.count(), words.values(), cursor, input_name);
    if (action == Action::kNone) break;
    actions.emplace_back(action, input_name);
  }
  std::string output_name;
  RunRecord run;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // No decoding replaces, with a name from its data, a file that the
    // run's decodings read (a mailbox, read already or still to be read),
    // nor one that a later encoding reads. An earlier encoding's input may
    // come back from its own encoding: "-ex.bin -dx.uue". A merge reads
    // NAME.1, NAME.2, ..., never NAME itself, so "-m -dbig.zip" may replace
    // an older big.zip.
    run.files().inputs.clear();
    for (std::size_t j = 0; j < actions.size(); ++j) {
      const bool read_as_named =
          actions[j].first == Action::kDecode && !settings.merge_multiple_files;
      if (read_as_named || j > i) {
        run.files().inputs.push_back(actions[j].second);
      }
    }
    output_name.clear();  // Batch names are always derived or taken from the data.
    // A failed action is said, and the next one runs all the same.
    if (actions[i].first == Action::kEncode) {
      (void)encode_and_report(settings, actions[i].second, output_name, run);
    } else {
      (void)decode_and_report(settings, actions[i].second, output_name, run);
    }
  }
  if (settings.interactive) main_menu(settings, run);
  flush_output();
  return run.exit_status();
}
