// The queue of command lines that the main window runs one at a time on its
// timer 582, and the program's own command line at start.

#include "app/window/QuorixWnd.h"

#include "app/AppServices.h"
#include "app/commands/FileArguments.h"
#include "app/commands/LineBoxes.h"
#include "app/commands/LRCManager.h"
#include "app/QuorixApp.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Window.h"
#include "playlist/loading/LoadingMgr.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace {

constexpr UINT kCommandQueueInterval = 50;

// The process's own arguments from the second on, without "-console"; files
// made absolute as a second start's are, since the playlist keeps them for
// sessions started elsewhere. An "-exit" among them ends the player once the
// work before it is done, as it does in a second start's line.
std::vector<CString> OwnArguments(const CWinApp& app)
{
    std::vector<CString> arguments;
    for (int i = 1; i < app.m_argc; ++i) {
        const char* argument = app.m_argv[i];
        if (strcasecmp(argument, "-console") != 0)
            arguments.emplace_back(argument);
    }
    std::error_code noFolder;
    MakeFileArgumentsAbsolute(arguments, std::filesystem::current_path(noFolder).string());
    return arguments;
}

// Whether the default playlist is loaded before the arguments.
bool UsesDefaultPlaylist(const CWinApp& app)
{
    if (app.m_argc < 2)
        return true;
    for (int i = 1; i < app.m_argc; ++i) {
        const char* argument = app.m_argv[i];
        const size_t length = strlen(argument);
        if (length > 9 && strncasecmp(argument, "-replace=", 9) == 0)
            return false;
        if (strcasecmp(argument, "-no_default_xpl") == 0)
            return false;
        if (app.m_argc == 2 && argument[0] != '-')
            return false;
    }
    return true;
}

}  // namespace

void CQuorixWnd::QueueOwnCommandLine()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const CString defaultPlaylist = MakeAppDirPath("Quorix.xpl");
    std::vector<CString> arguments = OwnArguments(*app);
    if (arguments.empty()) {
        if (GLoadingMgr)
            GLoadingMgr->HandleFileInput_Append(defaultPlaylist, "", nullptr);
        return;
    }
    // The arguments stay apart: a path is never turned back into text to be parsed again.
    const bool withDefault = UsesDefaultPlaylist(*app);
    if (withDefault)
        arguments.insert(arguments.begin(), "-append=" + defaultPlaylist);
    else if (GLoadingMgr)
        GLoadingMgr->SetStandInPlaylist(defaultPlaylist);
    auto commandLine = std::make_unique<CCommandLine>(CommandSource::Own);
    commandLine->ParseArguments(arguments);
    // The default playlist, when loaded, is the first record.
    commandLine->PlayFirstSongFrom(withDefault ? 1 : 0);
    EnqueueCommandLine(std::move(commandLine));
}

void CQuorixWnd::QueueCommandLine(const CString& text)
{
    auto commandLine = std::make_unique<CCommandLine>();
    commandLine->Parse(text);
    EnqueueCommandLine(std::move(commandLine));
}

void CQuorixWnd::QueueCommandArguments(const std::vector<CString>& arguments)
{
    auto commandLine = std::make_unique<CCommandLine>();
    commandLine->ParseArguments(arguments);
    EnqueueCommandLine(std::move(commandLine));
}

void CQuorixWnd::QueueDroppedScripts(const std::vector<CString>& paths)
{
    for (const CString& path : paths) {
        auto commandLine = std::make_unique<CCommandLine>();
        commandLine->ParseArguments({"-execute=" + path});
        EnqueueCommandLine(std::move(commandLine));
    }
}

void CQuorixWnd::EnqueueCommandLine(std::unique_ptr<CCommandLine> commandLine)
{
    if (commandLine->GetSize() == 0)
        return;
    // An end asked for by itself (a terminal's "quorix -exit") is not held
    // back by the waits of a script line that runs, a sleep timer's among
    // them: that line stops, and the end follows the lines queued before it.
    if (m_pRunner && commandLine->AsksOnlyToExit())
        m_pRunner->Stop();
    m_CommandQueue.push_back(std::move(commandLine));
    SetTimer(kTimerCommandQueue, kCommandQueueInterval, nullptr);
}

void CQuorixWnd::RunCommandQueue()
{
    if (m_pRunner || m_bRunningCommandLine || m_CommandQueue.empty())
        return;
    KillTimer(kTimerPlaylistNotice);
    KillTimer(kTimerCommandQueue);
    std::unique_ptr<CCommandLine> commandLine = std::move(m_CommandQueue.front());
    m_CommandQueue.pop_front();
    const bool needsRunner = commandLine->NeedsRunner();
    // The boxes the line causes show once it has ended, and what it gives
    // that the player cannot take is named in one of them: nothing waits
    // for their answer.
    LineBoxes boxes;
    const LoadingMgr::UntakenGathering gathering(GLoadingMgr);
    m_bRunningCommandLine = true;
    m_bRunningExit = commandLine->AsksToExit();
    if (needsRunner) {
        if (!m_bInTray && !m_bMinimized && !m_bAlwaysOnTop) {
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        DragAcceptFiles(FALSE);
        LockForLine(true);
        LRCManager runner(commandLine.get());
        if (runner.Run())
            runner.DoModal();
        m_pRunner = nullptr;
    } else {
        commandLine->ExecuteAll();
    }
    if (IsEnding())
        boxes.Drop();
    m_bRunningCommandLine = false;
    m_bRunningExit = false;
    commandLine.reset();
    if (!m_CommandQueue.empty())
        SetTimer(kTimerCommandQueue, kCommandQueueInterval, nullptr);
    if (needsRunner) {
        LockForLine(false);
        DragAcceptFiles(TRUE);
    }
}

bool CQuorixWnd::IsInputEnabled()
{
    return m_hWnd && ::IsWindowEnabled(m_hWnd);
}

bool CQuorixWnd::IsEnding()
{
    if (m_bClosing || m_bRunningExit || m_bExitAsked || m_nClosesPosted > 0)
        return true;
    return std::any_of(m_CommandQueue.begin(), m_CommandQueue.end(),
                       [](const std::unique_ptr<CCommandLine>& line) { return line->AsksToExit(); });
}

bool CQuorixWnd::IsReady()
{
    const CQuorixApp* app = CQuorixApp::Get();
    return app && app->m_bWindowReady;
}

CWnd* CQuorixWnd::GetRunnerOwner()
{
    return m_bInTray || m_bMinimized ? nullptr : this;
}
