#include "config/ConfigStores.h"

CConfigTree g_ConfigSettings;
CConfigTree g_ConfigDefaults;
CConfigTree g_ConfigFormater;
