// PELKAN: carries binary files through text-only mail and news systems.
#include <string>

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
  std::string input_name;
  std::string output_name;
  RunRecord run;
  int cursor = kFirstArgument;
  for (Action action; (action = next_action(words.count(), words.values(), cursor, input_name)) !=
                      Action::kNone;) {
    output_name.clear();  // Batch names are always derived or taken from the data.
    // A failed action is said, and the next one runs all the same.
    if (action == Action::kEncode) {
      (void)encode_and_report(settings, input_name, output_name, run);
    } else {
      (void)decode_and_report(settings, input_name, output_name, run);
    }
  }
  // The menus tell their outcomes on the screen, and end with 0.
  if (settings.interactive) main_menu(settings, run);
  flush_output();
  return settings.interactive ? 0 : run.exit_status();
}
