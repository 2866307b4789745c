#ifndef SCREENS_HELP_PAGES_H_
#define SCREENS_HELP_PAGES_H_

// Shows the four help pages, each ended by a key press.
void show_help();

#endif  // SCREENS_HELP_PAGES_H_
