#include "app/SessionEnd.h"

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "app/window/TaskBodies.h"
#include "platform/win32/window/SessionModal.h"
#include "playlist/MainThreadCalls.h"
#include "runtime/crash/CrashContext.h"

#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t TerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// A window still starting would lose the request (its loop has not begun):
// the request stays for the window to take once it is ready.
void EndSessionOnMainThread()
{
    // Also the boxes of the start-up, before the main window exists, and
    // those of the platform, which the main window's handler cannot reach.
    quorix::win::EndModalLoopsForSession();
    const CQuorixApp* app = CQuorixApp::Get();
    if (GQuorixWnd && GQuorixWnd->GetSafeHwnd() && app && app->m_bWindowReady)
        GQuorixWnd->SendMessage(WM_ENDSESSION, TRUE, 0);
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
    // Without its event the watcher cannot be told to end; it holds nothing of this object.
    if (m_wait.Wake())
        m_watcher.join();
    else
        m_watcher.detach();
}

std::atomic<bool> SessionEnd::s_requested{false};

bool SessionEnd::Request()
{
    s_requested = true;
    return MainThreadCalls::Post(EndSessionOnMainThread);
}

bool SessionEnd::TakeRequest()
{
    return s_requested.exchange(false);
}

void SessionEnd::KeepFilesAtDisplayLoss()
{
    // Before the window is ready nothing changed yet; once it closes, the program's end saves.
    const CQuorixApp* app = CQuorixApp::Get();
    if (app && app->m_bWindowReady)
        GlobalAutoSave(true);
}

void SessionEnd::Watch()
{
    CrashContext_RegisterThread("SessionEnd");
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
        if (Request())
            continue;
        std::signal(SIGTERM, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        std::raise(SIGTERM);
    }
    if (terminations >= 0)
        close(terminations);
    CrashContext_UnregisterThread();
}
