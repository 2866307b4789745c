#ifndef SCREENS_MAIN_MENU_H_
#define SCREENS_MAIN_MENU_H_

#include "common/settings.h"
#include "messages/actions.h"

// The main menu of the menu-driven mode: encode, decode, options, help,
// about. Runs until the user chooses 0, or standard input ends, which counts
// as choosing 0; `run` is told which (the end of input at a terminal is a
// person leaving, from a pipe or a file a script that ran out). The options
// menu changes `settings`; the encoder and the decoder read them. Each
// encoding and decoding is one action of `run`.
void main_menu(Settings& settings, RunRecord& run);

#endif  // SCREENS_MAIN_MENU_H_
