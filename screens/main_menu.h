#ifndef SCREENS_MAIN_MENU_H_
#define SCREENS_MAIN_MENU_H_

#include "common/settings.h"

// The main menu of the menu-driven mode: encode, decode, options, help,
// about. Runs until the user chooses 0, or standard input ends, which counts
// as choosing 0. The options menu changes `settings`; the encoder and the
// decoder read them.
void main_menu(Settings& settings);

#endif  // SCREENS_MAIN_MENU_H_
