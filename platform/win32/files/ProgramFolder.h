#pragma once

#include <string>

// The folder that holds the settings, database, logs, skins, languages and
// templates: $QUORIX_HOME when set, else the executable's folder when it is
// writable, else $XDG_DATA_HOME/quorix (~/.local/share/quorix). Created when
// missing. Read anew on every call, since tests change QUORIX_HOME per test.
std::string GetProgramFolder();

// Where the executable really lies, for the resources shipped beside it.
std::string GetExecutableFolder();
