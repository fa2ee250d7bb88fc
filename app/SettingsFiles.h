#pragma once
// Loading the settings file and the grouping formatters at start-up, and
// saving them at the end. A file that cannot be read whole is never saved
// over: it is kept beside itself as "<name>.bad-<date>_<time>" and the
// program goes on with the defaults.

#include "platform/mfc/Afx.h"

#include <vector>

class CConfigTree;

// What a load has to tell the user. The files are read before the start can
// show a box: the start shows these once it can.
struct StartNotice {
    enum class Kind { Warning, ErrorTopmost };
    Kind kind;
    CString text;
};

// Loads the file into the registered settings. A missing file is written
// with the defaults at once; one that cannot be opened, read or parsed, or
// that ends inside a block (cut short), is kept aside and logged, a notice
// names it and where it was kept, and the settings go back to the defaults.
// False when the file was not loaded.
bool LoadSettingsFile(CConfigTree& settings, const CConfigTree& defaults, const CString& path,
                      std::vector<StartNotice>& notices);

// Loads, repairs or creates the grouping formatters, then saves them: the
// nine defaults when the file is missing; items with a missing or invalid
// value are dropped and the rest renumbered. A file that cannot be read
// whole (it cannot be read or parsed, it ends inside a block, its count is
// missing, not a number or out of range, or items below its count are not
// there at all) is kept aside with a notice, and the nine defaults stand
// in for it without being saved until the user saves formatters.
void LoadGroupingFormatters(CConfigTree& formatters, const CString& path, std::vector<StartNotice>& notices);

// Whether the last load of the store found a fault in its text: one that
// could not read the file leaves none.
bool ParseFailed(const CConfigTree& store);

// Why a file of the program's own could not be read, for the user: " (<the
// system's error>)" for the error a read left in errno, a folder's own
// error for a folder, or " (it is no regular file)".
CString ReadFailureText(const CString& path, int readError);

// Saves the store to its file: the text that tells of a failed save, naming
// what (the "settings"), the file and the system's reason; empty when it was
// saved. A store that holds its saves or has no file writes nothing, and
// gives no text.
CString SaveStoreFailure(CConfigTree& store, const char* what);
