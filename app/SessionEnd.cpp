#include "app/SessionEnd.h"

#include "app/instance/HandOverSignal.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "app/window/TaskBodies.h"
#include "dialogs/SongInfoDialog.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/window/SessionModal.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/model/PlaylistAction.h"
#include "runtime/crash/CrashContext.h"
#include "runtime/crash/CrashThreadList.h"
#include "runtime/locks/MainThreadAway.h"
#include "runtime/SignalEnd.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// How long the main thread has to take up the end of the session before the
// watcher ends the program without it.
constexpr int kMainThreadAnswerMs = 3000;
// A shut-down that has begun saves at its own pace, but not for ever.
constexpr int kLongestShutDownMs = 30000;
// A save that waits for ever on a lock the stuck main thread holds must not
// keep the process alive.
constexpr unsigned kLongestSaveSeconds = 10;
// The playlist's lock is held for moments by the other threads; held longer,
// its owner may be the stuck main thread, and the playlist stays as it is.
constexpr std::chrono::milliseconds kLongestPlaylistWait{2000};
// A playlist action asked to stop may still be putting the songs of its
// finished sort in place, the list locked; it ends by itself, unlike a
// stuck main thread, and is waited for that long.
constexpr std::chrono::milliseconds kLongestActionWait{20000};
// A main thread in its own code may write the settings at any moment; one
// that is only slow is soon in a plug-in again (a frame comes 40 times a
// second). One that stays out of plug-ins keeps its files as they are.
constexpr std::chrono::milliseconds kLongestAwayWait{2000};

sigset_t TerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

// A window still starting would lose the request (its loop has not begun):
// the request stays for the window to take once it is ready.
void EndSessionOnMainThread()
{
    SessionEnd::Answer();
    // Also the boxes of the start-up, before the main window exists, and
    // those of the platform, which the main window's handler cannot reach.
    quorix::win::EndModalLoopsForSession();
    // A question the song information's task waits on is answered as Cancel:
    // the shut-down joins that task, and nobody is left to answer.
    if (CSongInfoDialog* songInfo = CSongInfoDialog::GetOpen())
        songInfo->EndTaskWork();
    const CQuorixApp* app = CQuorixApp::Get();
    if (GQuorixWnd && GQuorixWnd->GetSafeHwnd() && app && app->m_bWindowReady)
        GQuorixWnd->SendMessage(WM_ENDSESSION, TRUE, 0);
}

// As the signal's default action ends the process, but without leaving the
// memory of the named objects behind in /dev/shm.
[[noreturn]] void EndNowBySignal(int signal)
{
    NamedLock::LeaveAllAtEnd();
    EndBySignal(signal);
}

// An end whose playlist could not be saved says so and fails: nobody may
// take it for an end that kept the list.
[[noreturn]] void EndUnsaved(const CString& why)
{
    std::fprintf(stderr, "The playlist was not saved%s.\n", why.GetString());
    NamedLock::LeaveAllAtEnd();
    std::_Exit(1);
}

// Until the playlist's action has ended (it was asked to stop), or the time
// is up; a crash holds its thread, which then never ends.
void WaitForPlaylistAction()
{
    const auto end = std::chrono::steady_clock::now() + kLongestActionWait;
    while (GPlaylist && GPlaylist->GetArrangeState() != ARRANGE_STATE_IDLE && !CrashThreadList::Holding() &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

SessionEnd::SessionEnd()
{
    const sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    m_watcher = std::thread([this] { Watch(); });
}

SessionEnd::~SessionEnd()
{
    m_ending = true;
    // Without its event the watcher cannot be told to end; it holds nothing of this object.
    if (m_wait.Wake())
        m_watcher.join();
    else
        m_watcher.detach();
}

std::atomic<bool> SessionEnd::s_requested{false};
std::atomic<bool> SessionEnd::s_answered{false};
std::atomic<SessionEnd::Stage> SessionEnd::s_stage{Stage::Starting};

bool SessionEnd::Request()
{
    s_requested = true;
    // A sort of the playlist holds the list for seconds, and a main thread
    // that waits for it to stop the song holds the end back.
    CPlaylistAction::StopForEnd();
    return MainThreadCalls::Post(EndSessionOnMainThread);
}

bool SessionEnd::TakeRequest()
{
    return s_requested.exchange(false);
}

void SessionEnd::Answer()
{
    s_answered = true;
}

void SessionEnd::Opened()
{
    Stage starting = Stage::Starting;
    s_stage.compare_exchange_strong(starting, Stage::Open);
}

void SessionEnd::Closing()
{
    Stage open = Stage::Open;
    s_stage.compare_exchange_strong(open, Stage::Closing);
}

void SessionEnd::TakeOverSaving()
{
    Stage stage = s_stage.load();
    if (stage != Stage::SavedByWatcher && s_stage.compare_exchange_strong(stage, Stage::SavedByShutDown))
        return;
    // Only the watcher changes the stage meanwhile: it writes the files, and
    // its signal then ends the process.
    for (;;)
        pause();
}

bool SessionEnd::TakeSavingForWatcher()
{
    // Before the window is ready nothing changed yet.
    for (Stage stage : {Stage::Open, Stage::Closing})
        if (s_stage.compare_exchange_strong(stage, Stage::SavedByWatcher))
            return true;
    return false;
}

bool SessionEnd::ShutDownUnderWay()
{
    const Stage stage = s_stage;
    return stage == Stage::Closing || stage == Stage::SavedByShutDown;
}

bool SessionEnd::WaitForEnd(int milliseconds)
{
    // A signal may end a sleep early: the time is measured, not counted.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); !m_ending && now < end; now = std::chrono::steady_clock::now())
        m_wait.Sleep(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
    return m_ending;
}

void SessionEnd::EndWithoutMainThread(int signal)
{
    // The main thread never came to the shut-down's saves: the settings and
    // the playlist are as the autosave would find them, written only while
    // the main thread is away in a plug-in, which it then never leaves. The
    // playlist has a lock of its own.
    // The player may be stuck with the main thread: its place is left alone.
    const bool away = MainThreadAway::TakeFiles(kLongestAwayWait);
    if (TakeSavingForWatcher()) {
        WaitForPlaylistAction();
        alarm(kLongestSaveSeconds);
        CString why;
        const bool saved = away ? GlobalAutoSave(false, kLongestPlaylistWait, &why)
                                : AutoSavePlaylist(false, kLongestPlaylistWait, &why);
        if (!saved)
            EndUnsaved(why);
        EndNowBySignal(signal);
    }
    // Nothing to write yet, or the shut-down came meanwhile and writes the files itself.
    if (s_stage != Stage::SavedByShutDown)
        EndNowBySignal(signal);
}

void SessionEnd::EndAtDisplayLoss()
{
    CQuorixApp* app = CQuorixApp::Get();
    // Before the window is ready nothing changed yet.
    if (!app || s_stage == Stage::Starting)
        return;
    // The shut-down may wait on what never ends without the display (a
    // task's join, a plug-in's exit): what the autosave writes is written
    // before it, unless a shut-down under way writes the files already.
    if (s_stage != Stage::SavedByShutDown && GPlaylist) {
        CPlaylistAction::StopForEnd();
        TakeOverSaving();
        GlobalAutoSave(true, kLongestPlaylistWait);
    }
    EndSessionOnMainThread();
    // The main loop never comes back to run the shut-down: it runs here.
    app->ExitSystem(true);
    // One under way when the display went stopped there: its managers are
    // still there, and what it had yet to write the autosave writes.
    if (GPlaylist)
        GlobalAutoSave(true);
}

void SessionEnd::Watch()
{
    CrashContext_RegisterThread("SessionEnd");
    // A crash's dialogs hold the main thread: the end comes from here then.
    CrashThreadList::KeepRunningAtCrash();
    const sigset_t signals = TerminationSignals();
    // Asleep until the signal comes or the program ends.
    const int terminations = signalfd(-1, &signals, SFD_CLOEXEC);
    short revents = 0;
    while (m_wait.Wait(terminations, &revents) == WakeableWait::Result::Ready) {
        signalfd_siginfo info{};
        const bool taken = (revents & POLLIN) &&
                           read(terminations, &info, sizeof info) == static_cast<ssize_t>(sizeof info);
        if (!taken)
            continue;
        const int signal = static_cast<int>(info.ssi_signo);
        // A start still handing its line over takes it back, then ends by it.
        if (HandOverSignal::Hold(signal))
            continue;
        // A crash holds the main thread in its dialogs (its report is
        // written already): nothing there takes the request, as when the
        // main thread is stuck.
        if (CrashThreadList::Holding()) {
            EndWithoutMainThread(signal);
            EndNowBySignal(signal);
        }
        // A shut-down past its saves, ending the plug-ins, takes no more
        // requests; it goes on at its own pace all the same.
        if (!Request() && !ShutDownUnderWay())
            EndNowBySignal(signal);
        if (WaitForEnd(kMainThreadAnswerMs))
            break;
        // A shut-down begun for this request or before it saves by itself.
        if (!s_answered && !ShutDownUnderWay())
            EndWithoutMainThread(signal);
        if (WaitForEnd(kLongestShutDownMs - kMainThreadAnswerMs))
            break;
        EndWithoutMainThread(signal);
        EndNowBySignal(signal);
    }
    if (terminations >= 0)
        close(terminations);
    CrashContext_UnregisterThread();
}
