#ifndef SCREENS_OPTIONS_MENU_H_
#define SCREENS_OPTIONS_MENU_H_

#include "common/settings.h"

// The options menu: switches splitting and merging independently and sets
// the maximum output size and the cells per line. Runs until the user
// chooses 0, or standard input ends.
void options_menu(Settings& settings);

#endif  // SCREENS_OPTIONS_MENU_H_
