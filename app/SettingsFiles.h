#pragma once
// Loading the settings file and the grouping formatters at start-up. A file
// that cannot be parsed is never saved over: it is kept beside itself as
// "<name>.bad-<date>_<time>" and the program goes on with the defaults.

#include "platform/mfc/Afx.h"

class CConfigTree;

// Loads the file into the registered settings. A missing file is written
// with the defaults at once; an unreadable one is kept, logged and shown in
// a warning box, and the settings go back to the defaults. False when the
// file was not loaded.
bool LoadSettingsFile(CConfigTree& settings, const CConfigTree& defaults, const CString& path);

// Loads, repairs or creates the grouping formatters, then saves them: the
// nine defaults when the file is missing; items with a missing or invalid
// value are dropped and the rest renumbered. A file that cannot be read
// whole (it does not parse, or its count is missing, not a number or out
// of range) is kept aside and reported once, and the nine defaults stand in
// for it without being saved until the user saves formatters.
void LoadGroupingFormatters(CConfigTree& formatters, const CString& path);
