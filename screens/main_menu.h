#ifndef SCREENS_MAIN_MENU_H_
#define SCREENS_MAIN_MENU_H_

#include <cstdint>
#include <string>

#include "common/settings.h"

// The main menu of the menu-driven mode: encode, decode, options, help,
// about. Runs until the user chooses 0, or standard input ends, which counts
// as choosing 0. The options menu changes `settings`; the encoder and the
// decoder read them.
void main_menu(Settings& settings);

// Asks for the input and the output file name. Returns -1 when the input
// name was left empty, else 0; an empty output name lets the encoder derive
// one and the decoder take the begin line's.
std::int16_t ask_file_names(std::string& input_name, std::string& output_name);

#endif  // SCREENS_MAIN_MENU_H_
