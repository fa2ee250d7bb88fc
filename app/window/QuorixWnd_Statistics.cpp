// The statistics page of the main window: the settings that choose its
// template and its timing, and the export itself, on the timer, on playback
// events and from the auto-save. One export runs at a time.

#include "app/window/QuorixWnd.h"

#include "app/QuorixApp.h"
#include "audio/AudioCore.h"
#include "config/ConfigStores.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/export/StatisticExport.h"
#include "playlist/export/TemplateMgr.h"
#include "runtime/tasks/TaskMgr.h"

#include <ctime>

namespace {

// Gathers uptime, song and playlist figures and hands them, with a template and the output
// settings, to ExportStatisticPage. ApplySettings looks up the template and sets the pace of the
// ExportStatistic task; until it has found a template, an export does nothing. Both it and
// ExportStatistic hold m_StatsExportLock, so the template is not switched while a page is being
// made from it.
constexpr int32_t kUpdateTimed = 0;
constexpr int32_t kUpdateOnEvents = 1;
constexpr int32_t kUpdateBoth = 2;

CConfigVariant& Setting(const char* path)
{
    return g_ConfigSettings.GetValue(path).GetVariant(0);
}

int32_t UpdateType()
{
    return Setting("quorix_cfg/stats_exporter:update_type").GetInt();
}

}  // namespace

void CQuorixWnd::ApplySettings(bool* found)
{
    m_bPauseWhileSeek = Setting("quorix_cfg/playback:pause_while_seek").GetBool();
    m_TrayIcons.TrayControl_UpdateLayout();

    m_StatsExportLock.Lock();
    m_pStatsTemplate =
        GTemplateMgr ? FindStatsTemplate(*GTemplateMgr, Setting("quorix_cfg/stats_exporter:template").GetCString())
                     : nullptr;
    if (found)
        *found = m_pStatsTemplate != nullptr;
    if (GTaskMgr && GTaskMgr->FindTask("ExportStatistic")) {
        const int32_t seconds = Setting("quorix_cfg/stats_exporter:update_interval").GetInt();
        // The setting is in seconds and the task's interval in milliseconds: 60 becomes 60000.
        GTaskMgr->SetTaskInterval("ExportStatistic", static_cast<DWORD>(seconds) * 1000);
        const bool enabled = Setting("quorix_cfg/stats_exporter:enabled").GetBool();
        const int32_t type = UpdateType();
        if ((enabled && type == kUpdateBoth) || type == kUpdateTimed)
            GTaskMgr->ResumeTask("ExportStatistic");
        else
            GTaskMgr->SuspendTask("ExportStatistic");
    }
    m_StatsExportLock.Unlock();
}

void CQuorixWnd::ExportStatistic()
{
    if (!IsReady() || !Setting("quorix_cfg/stats_exporter:enabled").GetBool() || !m_pStatsTemplate)
        return;
    m_StatsExportLock.Lock();
    // ApplySettings may have cleared the template between the test above and the lock, so the
    // pointer counts only once the lock is held.
    if (!m_pStatsTemplate) {
        m_StatsExportLock.Unlock();
        return;
    }
    // This must come first: GetUptime only copies the figures that the last UpdateUptime left.
    UpdateUptime();
    const Uptime uptime = GetUptime();
    StatisticValues values;
    values.tNow = std::time(nullptr);
    values.tFirstLaunch = uptime.firstLaunch;
    values.nUptimeCurrent = uptime.current;
    values.nUptimeLongest = uptime.longest;
    values.nUptimeTotal = uptime.total;
    if (g_pAudioCore && !g_pAudioCore->IsStopped() && GPlayer)
        values.pCurrentSong = GPlayer->GetCurrentSong();
    if (GPlaylist) {
        values.nPlaylistSongs = GPlaylist->GetSongIDCount();
        values.fPlaylistLength = GPlaylist->GetTotalLength();
    }
    StatisticOutput output;
    // The output settings are read at each export, so a change to them needs no ApplySettings,
    // unlike a change of template.
    output.strOutputDirectory = Setting("quorix_cfg/stats_exporter:output_directory").GetCString();
    output.bExecute = Setting("quorix_cfg/stats_exporter/execute:enabled").GetBool();
    output.strCommandLine = Setting("quorix_cfg/stats_exporter/execute:commandline").GetCString();
    ExportStatisticPage(*m_pStatsTemplate, values, output);
    m_StatsExportLock.Unlock();
}

// With type 0 an event exports nothing; with 1 or 2 it does, provided the export is enabled and
// has a template. The auto-save calls ExportStatistic directly, so the type does not hold it back.
void CQuorixWnd::ExportStatisticOnEvent()
{
    const int32_t type = UpdateType();
    if (type == kUpdateBoth || type == kUpdateOnEvents)
        ExportStatistic();
}
