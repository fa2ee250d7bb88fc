// The managers: their creation, start and shut-down in a fixed order, and
// the services they give each other, installed while they live.

#include "app/QuorixApp.h"

#include "app/AppComponentWindows.h"
#include "app/AudioServicesImpl.h"
#include "app/ComponentWindows.h"
#include "app/EndSaveFailures.h"
#include "app/instance/IPCChannels.h"
#include "app/instance/IPCExchange.h"
#include "app/PlaylistServicesImpl.h"
#include "app/window/QuorixWnd.h"
#include "app/RuntimeServicesImpl.h"
#include "app/ComponentServicesImpl.h"
#include "app/SessionEnd.h"
#include "app/SettingsFiles.h"
#include "app/SkinManagerServicesImpl.h"
#include "audio/AudioCore.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/kernel/Time.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/model/PlaylistAutosave.h"
#include "playlist/export/TemplateMgr.h"
#include "runtime/text/Conversions.h"
#include "runtime/files/DatabaseMgr.h"
#include "runtime/log/DumpContext.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/images/FontMgr.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

namespace {

// The managers started by InitSystem, in order.
enum ManagerStage {
    kStageAudioCore,
    kStageTemplates,
    kStageFonts,
    kStageSplash,
    kStageDatabase,
    kStageLanguage,
    kStageSkin,
    kStagePlayer,
    kStageLoading,
    kStagePlugins,
    kStageCount
};

const char* const kStageNames[kStageCount] = {
    "audio core", "template manager", "font manager", "on-screen display", "database", "language manager",
    "skin manager", "player", "loading manager", "plug-in manager",
};

const char* const kHotKeyAtomNames[] = {"QUORIX_GHK_PLAY", "QUORIX_GHK_STOP", "QUORIX_GHK_PREV", "QUORIX_GHK_NEXT",
                                        "QUORIX_GHK_FAVORITES"};

}  // namespace

bool CQuorixApp::InitSystem()
{
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency)) {
        MessageBox_Error("FATAL: No support of high-resolution performance counters!");
        return false;
    }
    LoadOptionalEntryPoints();
    CreateManagers();
    m_pDumpContext->ApplyCommandLine(m_argc, m_argv);
    LogLaunch();
    InstallServices();
    if (!StartManagers()) {
        StopStartedManagers();
        RemoveServices();
        DeleteManagers();
        FreeOptionalEntryPoints();
        return false;
    }
    AddHotKeyAtoms();
    return true;
}

void CQuorixApp::CreateManagers()
{
    m_pAudioCore = std::make_unique<GAudioCore>();
    g_pAudioCore = m_pAudioCore.get();
    m_pTaskMgr = std::make_unique<TaskMgr>();
    m_pSkinMgr = std::make_unique<CSkinMgr>();
    m_pLoadingMgr = std::make_unique<LoadingMgr>();
    m_pPlayer = std::make_unique<CPlayer>();
    m_pLanguageMgr = std::make_unique<LanguageMgr>();
    m_pDatabaseMgr = std::make_unique<DatabaseMgr>();
    m_pFontMgr = std::make_unique<CFontMgr>();
    m_pTemplateMgr = std::make_unique<TemplateMgr>();
    m_pDumpContext = std::make_unique<DumpContext>();

    GTaskMgr = m_pTaskMgr.get();
    GSkinMgr = m_pSkinMgr.get();
    GLoadingMgr = m_pLoadingMgr.get();
    GPlayer = m_pPlayer.get();
    GLanguageMgr = m_pLanguageMgr.get();
    GDatabaseMgr = m_pDatabaseMgr.get();
    GFontMgr = m_pFontMgr.get();
    GTemplateMgr = m_pTemplateMgr.get();
    m_pPlaylist = std::make_unique<CPlaylist>();
    GPlaylist = m_pPlaylist.get();
    GDumpContext = m_pDumpContext.get();
}

// In the order the managers are started: the runtime's boxes and texts
// first, then the audio engine's, the playlist's and the skin manager's. The
// skinned controls' services are the skin manager's own, installed while it
// lives.
void CQuorixApp::InstallServices()
{
    m_pRuntimeServices = std::make_unique<RuntimeServicesImpl>();
    SetRuntimeServices(m_pRuntimeServices.get());
    m_pAudioServices = std::make_unique<AudioServicesImpl>();
    SetAudioServices(m_pAudioServices.get());
    m_pPlaylistServices = std::make_unique<PlaylistServicesImpl>();
    SetPlaylistServices(m_pPlaylistServices.get());
    m_pSkinManagerServices = std::make_unique<SkinManagerServicesImpl>();
    SetSkinManagerServices(m_pSkinManagerServices.get());
    m_pComponentServices = std::make_unique<ComponentServicesImpl>();
    SetComponentServices(m_pComponentServices.get());
    if (!HasComponentWindows()) {
        m_pComponentWindows = std::make_unique<AppComponentWindows>();
        SetComponentWindows(m_pComponentWindows.get());
    }
}

void CQuorixApp::RemoveServices()
{
    if (m_pComponentWindows) {
        SetComponentWindows(nullptr);
        m_pComponentWindows.reset();
    }
    SetComponentServices(nullptr);
    m_pComponentServices.reset();
    SetSkinManagerServices(nullptr);
    SetPlaylistServices(nullptr);
    SetAudioServices(nullptr);
    SetRuntimeServices(nullptr);
    m_pSkinManagerServices.reset();
    m_pPlaylistServices.reset();
    m_pAudioServices.reset();
    m_pRuntimeServices.reset();
}

void CQuorixApp::LogLaunch()
{
    DumpContext::Log(GDumpContext, "Launch: CommandLine = \"%s\"", m_lpCmdLine ? m_lpCmdLine : "");
    SIZE_T minimum = 0, maximum = 0;
    GetProcessWorkingSet(minimum, maximum);
    if (minimum > 0 && maximum > 0)
        DumpContext::Log(GDumpContext, "Launch: WorkingSetSize = %s | %s Pages",
                         FormatNumberGrouped(static_cast<LONGLONG>(minimum)).GetString(),
                         FormatNumberGrouped(static_cast<LONGLONG>(maximum)).GetString());
    else
        DumpContext::Log(GDumpContext, "Launch: Unable to receive WorkingSetSize");
    DumpContext::Log(GDumpContext, "Launch: Current ThreadID: %s", DWordToHex(GetCurrentThreadId()).GetString());
}

bool CQuorixApp::StartManagers()
{
    for (m_nStartedManagers = 0; m_nStartedManagers < kStageCount; ++m_nStartedManagers) {
        if (StartManager(m_nStartedManagers))
            continue;
        // The audio core tells its own reason; the others are named here.
        if (m_nStartedManagers != kStageAudioCore)
            MessageBox_Error("FATAL: The %s failed to start.", kStageNames[m_nStartedManagers]);
        return false;
    }
    return true;
}

bool CQuorixApp::StartManager(int stage)
{
    switch (stage) {
    case kStageAudioCore: {
        CString error;
        // The main window opens the sound card once it shows.
        if (m_pAudioCore->InitSystem(error, GAudioCore::OutputStart::Later))
            return true;
        MessageBoxText_Error(error);
        return false;
    }
    case kStageTemplates: return m_pTemplateMgr->Init();
    case kStageFonts: return m_pFontMgr->Init();
    case kStageSplash: return GetComponentWindows().Splash_InitSystem();
    case kStageDatabase: m_pDatabaseMgr->Load(); return true;
    case kStageLanguage: return m_pLanguageMgr->Init();
    case kStageSkin: return m_pSkinMgr->LoadDefaultConfig();
    case kStagePlayer: return m_pPlayer->InitSystem();
    case kStageLoading: return m_pLoadingMgr->InitSystem();
    case kStagePlugins: return GetComponentWindows().Plugins_InitSystem();
    default: return false;
    }
}

void CQuorixApp::StopManager(int stage)
{
    switch (stage) {
    case kStageAudioCore: m_pAudioCore->ExitSystem(); break;
    case kStageSplash: GetComponentWindows().Splash_ExitSystem(); break;
    case kStageDatabase: m_pDatabaseMgr->Shutdown(); break;
    case kStageSkin: m_pSkinMgr->ExitSystem(); break;
    case kStagePlayer: m_pPlayer->ExitSystem(true); break;
    case kStageLoading: {
        const CString failure = m_pLoadingMgr->ExitSystem();
        if (!failure.IsEmpty())
            MessageBoxText_Error(failure);
        break;
    }
    case kStagePlugins: GetComponentWindows().Plugins_ExitSystem(); break;
    default: break;
    }
}

// After a failed start: what did start is stopped in reverse order, so that
// no thread outlives the objects it uses.
void CQuorixApp::StopStartedManagers()
{
    m_pTaskMgr->RemoveAllTasks();
    while (m_nStartedManagers > 0)
        StopManager(--m_nStartedManagers);
}

void CQuorixApp::AddHotKeyAtoms()
{
    for (size_t i = 0; i < std::size(kHotKeyAtomNames); ++i)
        m_HotKeyAtoms[i] = GlobalAddAtomA(kHotKeyAtomNames[i]);
}

void CQuorixApp::DeleteHotKeyAtoms()
{
    for (ATOM& atom : m_HotKeyAtoms) {
        if (atom)
            GlobalDeleteAtom(atom);
        atom = 0;
    }
}

void CQuorixApp::ExitSystem(bool immediate)
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    // First, so that the loader leaves its file at once and no box it posted
    // shows in a message loop of the steps below.
    m_pLoadingMgr->BeginStop();
    DeleteHotKeyAtoms();
    if (GQuorixWnd)
        GQuorixWnd->UpdateUptime();
    // An update of all songs would run to its end first: it ends at its next song.
    m_pPlaylist->CancelPlaylistAction();
    // Joins every thread task, so no task body runs while what it uses goes.
    m_pTaskMgr->RemoveAllTasks();
    // A minute's save still writing ends first: the end's own save below
    // writes the list as it is now, and is the file left.
    m_pPlaylist->Autosave().Stop();
    // From here on the shut-down writes the files and takes apart what they
    // hold, unless the session's watcher writes them already.
    SessionEnd::TakeOverSaving();
    EndSaveFailures failures;
    const CString playlistFailure = m_pLoadingMgr->ExitSystem();
    // The loading manager saved the playlist; a save of it that failed is tried once more.
    if (!m_pPlaylist->IsAutosaveDue() || !m_pPlaylist->SavePlaylist2XPL_Autosave())
        failures.Add(playlistFailure);
    m_pPlayer->ExitSystem(immediate);
    m_pPlaylist->RemoveAllSongs();
    m_pSkinMgr->ExitSystem();
    m_pLanguageMgr->SaveConfiguredLanguage();
    failures.Add(m_pDatabaseMgr->Shutdown());
    GetComponentWindows().Splash_ExitSystem();
    m_pAudioCore->ExitSystem();
    failures.Add(SaveStoreFailure(g_ConfigSettings, "settings"));
    failures.Add(SaveStoreFailure(g_ConfigFormater, "grouping formatters"));
    // The plug-ins end only once the user's files are written: one that
    // crashes or hangs in its end costs none of the session's changes.
    GetComponentWindows().Plugins_ExitSystem();
    // An "-exit" that came during the saves learns what they wrote.
    if (GIPCChannels)
        TakeEndLines(*GIPCChannels);
    // Only the user who ended the player on screen, or an "-exit" no start
    // waits on, waits for a box; a signal or the session is not held by one.
    failures.Tell(immediate                                  ? EndAskedBy::Session
                  : GQuorixWnd && GQuorixWnd->ExitAsked() ? EndAskedBy::Exit
                                                            : EndAskedBy::User);
    m_bEndUnsaved = failures.Any();
    RemoveServices();
    DeleteManagers();
    FreeOptionalEntryPoints();
}

void CQuorixApp::DeleteManagers()
{
    g_pAudioCore = nullptr;
    m_pAudioCore.reset();
    GLoadingMgr = nullptr;
    m_pLoadingMgr.reset();
    GPlayer = nullptr;
    m_pPlayer.reset();
    GPlaylist = nullptr;
    m_pPlaylist.reset();
    GSkinMgr = nullptr;
    m_pSkinMgr.reset();
    GLanguageMgr = nullptr;
    m_pLanguageMgr.reset();
    GDatabaseMgr = nullptr;
    m_pDatabaseMgr.reset();
    GTaskMgr = nullptr;
    m_pTaskMgr.reset();
    GFontMgr = nullptr;
    m_pFontMgr.reset();
    GTemplateMgr = nullptr;
    m_pTemplateMgr.reset();
    GDumpContext = nullptr;
    m_pDumpContext.reset();
}
