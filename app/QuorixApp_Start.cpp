// The life of the program: folders, crash texts, settings, the managers, the
// main window's loop and the shut-down.

#include "app/QuorixApp.h"

#include "app/AppServices.h"
#include "app/instance/IPCChannels.h"
#include "app/instance/IPCExchange.h"
#include "app/instance/ProgramFolderLock.h"
#include "app/instance/RemoteInputWindow.h"
#include "app/window/QuorixWnd.h"
#include "app/SettingsFiles.h"
#include "app/SettingsRegistry.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/window/SessionModal.h"
#include "playlist/MainThreadCalls.h"
#include "runtime/files/PathUtils.h"
#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashHandler.h"
#include "runtime/crash/report/CrashReportTexts.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace {

// The folders beside the program, made when missing. False, after a
// message, when one cannot be had.
bool PrepareEssentialFolders()
{
    for (const char* name : {"skins", "cache", "templates", "output", "plugins", "library", "languages"}) {
        const CString path = MakeAppDirPath(name);
        if (DirectoryExists(path))
            continue;
        if (FileExists(path)) {
            MessageBox_Error("FATAL: '%s' is aspected to be a directory", path.GetString());
            return false;
        }
        errno = 0;
        if (!CreateDirectoryA(path, nullptr)) {
            const int failure = errno;
            MessageBox_Error("FATAL: Failed to create essential directory: '%s' (%s)", path.GetString(),
                             std::system_category().message(failure).c_str());
            return false;
        }
    }
    return true;
}

// The program folder is this process's for its life: false, after a
// message, when a player started where this start cannot reach it (another
// runtime folder) holds it, or when that cannot be told. A start that only
// ends the player says so on standard error: a script waits on no box.
bool TakeProgramFolder(ProgramFolderLock& folderLock, bool onlyEnds)
{
    const CString lockPath = MakeAppDirPath("Quorix.lock");
    CString problem;
    switch (folderLock.Take(lockPath.str())) {
    case ProgramFolderLock::Outcome::Taken: return true;
    case ProgramFolderLock::Outcome::Held:
        problem.Format("Quorix already runs on the program folder '%s', started where its command line cannot "
                       "reach it (another runtime folder). End that player first, or start this one as it "
                       "was started.",
                       GetProgramFolder().c_str());
        break;
    case ProgramFolderLock::Outcome::Unusable:
        problem.Format("Quorix cannot tell whether another player runs on the program folder '%s': its lock "
                       "file '%s' cannot be opened (%s). End any player on that folder, then remove the file "
                       "or let this user write it.",
                       GetProgramFolder().c_str(), lockPath.GetString(), folderLock.Problem().c_str());
        break;
    }
    if (onlyEnds)
        std::fprintf(stderr, "%s\n", problem.GetString());
    else
        MessageBoxText_Error(problem);
    return false;
}

// The settings and the formatters are read before the runtime's boxes are
// there; what their loads found is shown now, in the boxes those loads
// would have shown.
void ShowStartNotices(const std::vector<StartNotice>& notices)
{
    for (const StartNotice& notice : notices) {
        if (notice.kind == StartNotice::Kind::Warning)
            MessageBoxText_Warning(notice.text);
        else
            MessageBoxText_ErrorTopmost(notice.text);
    }
}

bool HasArgument(const CWinApp& app, const char* argument)
{
    for (int i = 1; i < app.m_argc; ++i)
        if (strcasecmp(app.m_argv[i], argument) == 0)
            return true;
    return false;
}

}  // namespace

BOOL CQuorixApp::InitInstance()
{
    if (!PrepareEssentialFolders()) {
        m_bStartFailed = true;
        return FALSE;
    }
    CrashReportTexts::Update(std::time(nullptr));
    CrashContext_Trace();
    if (HasArgument(*this, "-crash")) {
        quorix::gdi::OpenDisplay();
        RunCrashTests(m_argc, m_argv);
        return FALSE;
    }
    m_nMainThreadId = GetCurrentThreadId();

    // A later start hands its command line to the running instance and ends.
    IPCChannels channels;
    std::vector<CString> arguments(m_argv + 1, m_argv + m_argc);
    std::error_code noFolder;
    const std::string workingFolder = std::filesystem::current_path(noFolder).string();
    const IPCChannels::Outcome outcome = SettleSingleInstance(channels, MakeHandOverMessage(arguments, workingFolder));
    if (outcome == IPCChannels::HandedOver || outcome == IPCChannels::Failed || outcome == IPCChannels::EndUnsaved) {
        m_bStartFailed = outcome != IPCChannels::HandedOver;
        return FALSE;
    }
    // Held until the process ends, past every file the shut-down writes. A
    // start that only ends the player finds none in its runtime folder: one
    // that holds the program folder runs where it cannot reach it.
    ProgramFolderLock folderLock;
    if (!TakeProgramFolder(folderLock, outcome == IPCChannels::NoPlayer)) {
        m_bStartFailed = true;
        return FALSE;
    }
    if (outcome == IPCChannels::NoPlayer)
        return FALSE;
    // Only a start that goes on as the player needs the display. A player
    // nobody can see would take every later start's line, from the desktop
    // too: without a display the start fails instead.
    quorix::gdi::OpenDisplay();
    if (quorix::gdi::RunsWithoutDisplay()) {
        std::fprintf(stderr, "Quorix: the player does not start without a display.\n");
        m_bStartFailed = true;
        return FALSE;
    }
    // The bell reaches the main thread from here on, in the start's boxes
    // too, and what it brings is kept for the main window.
    const MainThreadCalls startCalls;
    KeepLinesForTheMainWindow();
    IPCExchange_SetShutDown(nullptr);
    GIPCChannels = &channels;
    channels.bell.Listen(IPCExchange_Rung);

    CQuorixWnd window;
    m_pMainWnd = &window;
    m_pMainWindow = &window;

    RegisterSettings(g_ConfigSettings);
    g_ConfigDefaults.CopyFrom(g_ConfigSettings);
    std::vector<StartNotice> notices;
    LoadSettingsFile(g_ConfigSettings, g_ConfigDefaults, MakeAppDirPath("quorix.cfg"), notices);
    LoadGroupingFormatters(g_ConfigFormater, MakeAppDirPath("quorix_formater.cfg"), notices);
    ShowStartNotices(notices);
    ClampSettings(g_ConfigSettings);
    // Before the loading thread and the tasks start, which read this copy.
    PublishedSettings::Publish();

    m_bStartFailed = !InitSystem();
    if (!m_bStartFailed) {
        // An end handed over during the start ended its boxes; it is the
        // main window's loop that carries it out.
        quorix::win::BeginModalLoops();
        window.DoModal();
        // An ending player takes no more lines: their starts wait for its
        // end and become the player, rather than be lost with it. A line of
        // only "-exit" learns what the end wrote.
        IPCExchange_SetShutDown(&channels);
        // What the handlers asked for after the close is answered; the
        // shut-down's own boxes (a failed save, a crash report) are shown.
        quorix::win::BeginModalLoops();
        ExitSystem(m_bImmediateExit);
        // Lines that came as the last box went learn of this end too, not
        // of the next player's.
        TakeEndLines(channels);
    }
    m_pMainWnd = nullptr;
    m_pMainWindow = nullptr;
    GIPCChannels = nullptr;
    return FALSE;
}

int CQuorixApp::ExitInstance()
{
    CrashContext_UnregisterThread();
    const int code = CWinApp::ExitInstance();
    return m_bStartFailed || m_bEndUnsaved ? 1 : code;
}
