#pragma once
// The statistics page: a statistics template filled with the program's
// current state and written into the user's output folder, with the
// template's additional files beside it, and the user's command started
// afterwards (for example to upload the page).

#include "platform/mfc/Afx.h"

#include <ctime>

class CSong;
class TemplateMgr;
struct ExportTemplate;

struct StatisticValues {
    time_t tNow = 0;
    time_t tFirstLaunch = 0;
    LONGLONG nUptimeCurrent = 0;
    LONGLONG nUptimeLongest = 0;
    LONGLONG nUptimeTotal = 0;
    // Null when nothing is playing.
    const CSong* pCurrentSong = nullptr;
    int32_t nPlaylistSongs = 0;
    float fPlaylistLength = 0.0f;
};

struct StatisticOutput {
    CString strOutputDirectory;
    bool bExecute = false;
    // Split into arguments and started without a shell.
    CString strCommandLine;
};

// The first statistics template whose folder name equals the name, ignoring case; null when none.
ExportTemplate* FindStatsTemplate(const TemplateMgr& templates, const CString& folderName);

// One export. Every failure is one debug-log line and ends the export; the
// page is replaced whole, so a reader never sees half of it.
bool ExportStatisticPage(const ExportTemplate& statsTemplate, const StatisticValues& values,
                         const StatisticOutput& output);
