#ifndef SCREENS_ABOUT_H_
#define SCREENS_ABOUT_H_

struct Settings;

// The about screen: the title with the version, and the licence notice. In
// the menu-driven mode (`interactive` on) it ends with a key wait; in batch
// mode the run goes on.
void show_about(const Settings& settings);

#endif  // SCREENS_ABOUT_H_
