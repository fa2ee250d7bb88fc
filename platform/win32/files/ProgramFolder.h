#pragma once

#include <string>

// The folder that holds the settings, database, logs, skins, languages and
// templates: $QUORIX_HOME when set, else the executable's folder when it is
// writable, else the data home folder below. Created when missing. Read anew
// on every call, since tests change QUORIX_HOME per test. When the folder
// cannot be had, problem (when given) receives a message for the user; the
// result is empty when there is no safe folder at all.
std::string GetProgramFolder(std::string* problem = nullptr);

// $XDG_DATA_HOME/quorix, else ~/.local/share/quorix; without a home the
// "data" folder inside the private runtime folder (GetRuntimeFolder), never
// a folder that others could have made. Created when missing.
std::string GetDataHomeFolder(std::string* problem = nullptr);

// Where the executable really lies, for the resources shipped beside it.
std::string GetExecutableFolder();
