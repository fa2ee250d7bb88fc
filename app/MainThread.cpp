/*
 * Compares the caller's thread id with the application's to choose between an immediate call and a
 * posted one.
 */
#include "app/MainThread.h"

#include "app/QuorixApp.h"
#include "platform/win32/kernel/Thread.h"
#include "playlist/MainThreadCalls.h"

bool IsOnMainThread()
{
    const CQuorixApp* app = CQuorixApp::Get();
    // An id still 0 counts as the main thread, so the call runs at once.
    return !app || app->GetMainThreadId() == 0 || app->GetMainThreadId() == GetCurrentThreadId();
}

void RunOnMainThread(std::function<void()> call)
{
    if (IsOnMainThread())
        call();
    else
        MainThreadCalls::Post(std::move(call));
}
