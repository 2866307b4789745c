#ifndef DRIVER_ABOUT_H_
#define DRIVER_ABOUT_H_

// The about screen: the title and the distribution notice. In the
// menu-driven mode it ends with a key wait; in batch mode the run goes on.
void show_about();

#endif  // DRIVER_ABOUT_H_
