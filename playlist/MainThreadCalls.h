#pragma once
// Hands work from the loading thread and the audio library's threads to the
// main thread, which owns every window: a call posted here runs on the
// thread that created the object, from its message loop, after the messages
// already waiting. Posting is safe from any thread; without an object (before
// the player's start-up, after its shut-down) a call is dropped.

#include "platform/win32/window/WindowTypes.h"

#include <functional>

class MainThreadCalls {
public:
    // Creates the hidden message window on the calling thread and makes
    // this the object that Post uses.
    MainThreadCalls();
    // Drops the calls still waiting; no call runs after this.
    virtual ~MainThreadCalls();

    MainThreadCalls(const MainThreadCalls&) = delete;
    MainThreadCalls& operator=(const MainThreadCalls&) = delete;

    // True when the call was queued.
    static bool Post(std::function<void()> call);
    // True on the thread that owns the object.
    static bool IsMainThread();
    // Runs the call at once on the main thread, else posts it.
    static void Run(std::function<void()> call);
    // On the main thread: runs the calls posted so far, for a main thread
    // that waits for another thread which may wait for one of them.
    static void RunWaiting();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    DWORD m_threadId = 0;
};
