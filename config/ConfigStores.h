#pragma once
// The program's three configuration stores, alive before the application
// object starts and after it ends.

#include "config/ConfigTree.h"

// Every setting under "quorix_cfg", saved in quorix.cfg in the program folder.
extern CConfigTree g_ConfigSettings;
// A copy of the settings taken right after registration: the defaults the
// options dialog offers. Nothing writes it afterwards.
extern CConfigTree g_ConfigDefaults;
// The grouping formatters under "quorix_grouping", saved in quorix_formater.cfg.
extern CConfigTree g_ConfigFormater;
