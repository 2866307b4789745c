/*
 * Defines the one settings object the header declares.
 */
#include "driver/settings.h"

// Constant defaults: set before any dynamic initializer runs.
Settings settings;
