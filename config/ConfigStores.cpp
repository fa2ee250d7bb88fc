#include "config/ConfigStores.h"

// Constructed before the objects of default priority (the application object
// among them) and so destroyed after them.
__attribute__((init_priority(1000))) CConfigTree g_ConfigSettings;
__attribute__((init_priority(1000))) CConfigTree g_ConfigDefaults;
__attribute__((init_priority(1000))) CConfigTree g_ConfigFormater;
