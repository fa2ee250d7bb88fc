#include "app/window/TaskBodies.h"

#include "app/ComponentWindows.h"
#include "app/window/ClockChangeWatch.h"
#include "app/window/QuorixWnd.h"
#include "app/window/SongExtrasWalk.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/model/PlaylistAutosave.h"
#include "runtime/files/DatabaseMgr.h"
#include "runtime/crash/report/CrashReportTexts.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr unsigned long long kFeedCounterLimit = 1ull << 62;

bool IsPlaying() { return g_pAudioCore && g_pAudioCore->IsPlaying(); }
bool IsStopped() { return !g_pAudioCore || g_pAudioCore->IsStopped(); }
bool Setting(const char* path) { return g_ConfigSettings.GetValue(path).GetVariant(0).GetBool(); }

void SeekStep(int32_t mode)
{
    if (IsStopped() || !GPlayer || GPlayer->HasSavedState() || (GQuorixWnd && GQuorixWnd->IsSeekByKey()))
        return;
    GPlayer->Seek(mode, -1);
}

// Lives as long as the process: the task's thread is joined before the end.
ClockChangeWatch& ClockChanges()
{
    static ClockChangeWatch watch;
    return watch;
}

}  // namespace

unsigned long long& XVFFeedCounter()
{
    static unsigned long long counter = 0;
    return counter;
}

void CALLBACK VirtualTask_Idle(HWND, UINT, UINT_PTR, DWORD) {}

void CALLBACK VirtualTask_SeekSync(HWND, UINT, UINT_PTR, DWORD)
{
    ComponentWindows& windows = GetComponentWindows();
    windows.Skin_Progbar_UpdateValue(1);
    // The knob moves on only every so often: the task sleeps until it does, and
    // looks at least once a second (a pitch plays the song faster; seeks and
    // song changes update the bar themselves).
    if (GTaskMgr)
        GTaskMgr->SetTaskInterval("SeekSync", std::clamp<DWORD>(windows.Skin_Progbar_NextStepIn(1), kSeekSyncInterval,
                                                                kSeekSyncLongestInterval));
}

DWORD TimeSync_NextSecondIn(double position, double speed)
{
    const double left = std::floor(position) + 1 - position;
    const double ms = std::ceil(left * 1000 / (speed > 0 ? speed : 1.0));
    return static_cast<DWORD>(std::clamp(ms + kTimeSyncMargin, double{kTimeSyncShortestInterval},
                                         double{kTimeSyncLongestInterval}));
}

void CALLBACK VirtualTask_TimeSync(HWND, UINT, UINT_PTR, DWORD)
{
    if (!IsPlaying() || !GSkinMgr)
        return;
    GSkinMgr->Infobox_UpdateTime(nullptr);
    // The box shows whole seconds: the task sleeps until the next one begins.
    if (GTaskMgr)
        GTaskMgr->SetTaskInterval("TimeSync", TimeSync_NextSecondIn(g_pAudioCore->GetPositionSeconds(),
                                                                    g_pAudioCore->GetSpeed()));
}

void CALLBACK VirtualTask_XVFDoFrame(HWND, UINT, UINT_PTR, DWORD)
{
    // The window's copy of the setting, which it reads again with its
    // settings: no walk through the settings 40 times a second. A hidden
    // window is not invalidated (XVF_Invalidate looks).
    ComponentWindows& windows = GetComponentWindows();
    if (IsPlaying() && windows.XVF_IsEffectEnabled())
        windows.XVF_Invalidate();
}

void CALLBACK VirtualTask_XVFFFTFlush(HWND, UINT, UINT_PTR, DWORD)
{
    ComponentWindows& windows = GetComponentWindows();
    if (!windows.XVF_Exists() || !GPlayer)
        return;
    unsigned long long& counter = XVFFeedCounter();
    const bool frames = windows.XVF_IsFrameTaskRunning();
    const int32_t mode = windows.XVF_GetMode();
    if (((frames && mode == 2) || Setting("quorix_cfg/xvf/vu_meter:seemless")) && counter % 4 == 0)
        windows.XVF_SampleLevels();
    if ((frames && mode == 3) || Setting("quorix_cfg/xvf/voice_print:seemless"))
        windows.XVF_AddColumn();
    if (counter >= kFeedCounterLimit)
        counter = 0;
    ++counter;
}

void CALLBACK VirtualTask_URLRecorder(HWND, UINT, UINT_PTR, DWORD)
{
    if (GPlayer && GPlayer->GetRecorderState() == RECORDER_RECORDING)
        GetComponentWindows().Toolpool_UpdateRecorderState();
}

void CALLBACK VirtualTask_GlobalAutoSave(HWND, UINT, UINT_PTR, DWORD)
{
    SongExtrasWalk::Start();
    // No temporary handle maps exist here: nothing to free between these steps.
    // The playlist is written on the autosave's own thread.
    if (GPlaylist)
        GPlaylist->Autosave().Request();
    SaveTheOtherFiles();
}

bool AutoSavePlaylist(bool ending, std::optional<std::chrono::milliseconds> playlistLockWait, CString* why)
{
    if (GPlaylist && (ending ? GPlaylist->IsAutosaveDue() : GPlaylist->IsModified()))
        return GPlaylist->SavePlaylist2XPL_Autosave(playlistLockWait, why);
    return true;
}

bool GlobalAutoSave(bool ending, std::optional<std::chrono::milliseconds> playlistLockWait, CString* why)
{
    const bool saved = AutoSavePlaylist(ending, playlistLockWait, why);
    SaveTheOtherFiles();
    return saved;
}

void SaveTheOtherFiles()
{
    g_ConfigSettings.Save();
    g_ConfigFormater.Save();
    if (GQuorixWnd)
        GQuorixWnd->UpdateUptime();
    if (GDatabaseMgr)
        GDatabaseMgr->Save();
    if (GQuorixWnd)
        GQuorixWnd->ExportStatistic();
}

void RestIdleDisplayTasks()
{
    if (!GTaskMgr)
        return;
    const bool stopped = IsStopped();
    for (const char* task : {"SeekSync", "TimeSync", "CaptionScroll"})
        GTaskMgr->SetTaskResting(task, stopped);
    GTaskMgr->SetTaskResting("URLRecorder", stopped || !GPlayer || GPlayer->GetRecorderState() != RECORDER_RECORDING);
    // What it looks after (the seek bar's task, the visual effect's frames) runs only while a song is on.
    GTaskMgr->SetTaskResting("VisibilityCheck", stopped);
    for (const char* task : {"VolumeSync", "UpdateRadiodata"})
        GTaskMgr->SetTaskResting(task, true);
}

void CALLBACK VirtualTask_VisibilityCheck(HWND, UINT, UINT_PTR, DWORD)
{
    RestIdleDisplayTasks();
    ComponentWindows& windows = GetComponentWindows();
    windows.Skin_UpdateProgbarSyncTasks("VirtualTask_VisibilityCheck(...)");
    windows.XVF_UpdateActiveState();
}

void CALLBACK VirtualTask_WindowsTimeSync(HWND, UINT, UINT_PTR, DWORD)
{
    // Made before the first sample: a setting right after it is not missed.
    ClockChangeWatch& watch = ClockChanges();
    if (GQuorixWnd)
        GQuorixWnd->SampleClock();
    watch.Wait();
}

void WindowsTimeSync_Wake()
{
    ClockChanges().Wake();
}

void CALLBACK VirtualTask_UpdateCrashdata(HWND, UINT, UINT_PTR, DWORD)
{
    // The handler writes the crash's own second from these notes: they need
    // making again only when the local clock's offset changes.
    const time_t now = std::time(nullptr);
    CrashReportTexts::Update(now);
    if (GTaskMgr)
        GTaskMgr->SetTaskInterval("UpdateCrashdata", static_cast<DWORD>(CrashReportTexts::NextUpdateIn(now) * 1000));
}

void CALLBACK VirtualTask_ExportStatistic(HWND, UINT, UINT_PTR, DWORD)
{
    if (GQuorixWnd)
        GQuorixWnd->ExportStatistic();
}

void CALLBACK VirtualTask_UpdateUptime(HWND, UINT, UINT_PTR, DWORD)
{
    if (GQuorixWnd)
        GQuorixWnd->RefreshAboutBox();
}

void CALLBACK VirtualTask_TrayCheck(HWND, UINT, UINT_PTR, DWORD)
{
    if (GQuorixWnd)
        GQuorixWnd->GetTrayIcons().TrayControl_CheckExistance();
}

void CALLBACK VirtualTask_CaptionScroll(HWND, UINT, UINT_PTR, DWORD)
{
    if (IsStopped() || !GPlayer || GPlayer->HasSavedState() || !GQuorixWnd || !GQuorixWnd->IsTitleInTaskbar() ||
        !GQuorixWnd->IsWindowVisible())
        return;
    GQuorixWnd->ScrollCaption();
}

void CALLBACK VirtualTask_FForward(HWND, UINT, UINT_PTR, DWORD)
{
    SeekStep(0);
}

void CALLBACK VirtualTask_FRewind(HWND, UINT, UINT_PTR, DWORD)
{
    SeekStep(4);
}

void SeekButtons_OnResume()
{
    if (!GQuorixWnd || GQuorixWnd->IsSeekActive() || GQuorixWnd->IsSeekByKey())
        return;
    const bool pauseWhileSeek = GQuorixWnd->IsPauseWhileSeek();
    GQuorixWnd->BeginButtonSeek(pauseWhileSeek && g_pAudioCore && g_pAudioCore->IsPaused());
    if (pauseWhileSeek && IsPlaying() && g_pAudioCore->IsSeekable() && GPlayer)
        GPlayer->Pause();
}

void SeekButtons_OnSuspend()
{
    if (!GQuorixWnd || !GQuorixWnd->EndButtonSeek())
        return;
    if (GQuorixWnd->IsPauseWhileSeek() && !GQuorixWnd->WasPausedBeforeSeek() && GPlayer)
        GPlayer->Resume();
}
