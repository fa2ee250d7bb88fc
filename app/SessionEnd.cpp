#include "app/SessionEnd.h"

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "platform/win32/window/SessionModal.h"
#include "playlist/MainThreadCalls.h"
#include "runtime/crash/CrashContext.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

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
    m_stop = true;
    m_watcher.join();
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

void SessionEnd::Watch()
{
    CrashContext_RegisterThread("SessionEnd");
    const sigset_t signals = TerminationSignals();
    // Woken now and then to see whether the program ends.
    const timespec pause{0, 200 * 1000 * 1000};
    while (!m_stop) {
        if (sigtimedwait(&signals, nullptr, &pause) != SIGTERM)
            continue;
        if (Request())
            continue;
        std::signal(SIGTERM, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        std::raise(SIGTERM);
    }
    CrashContext_UnregisterThread();
}
