#pragma once
// The one way the shell's services reach the user interface from any
// thread: on the main thread a call runs at once, on any other it is posted
// to the main thread (MainThreadCalls) and runs from its message loop.

#include <functional>

// True on the thread that runs the application (or when none runs yet).
bool IsOnMainThread();
// Runs the call now on the main thread, or posts it from another; a call
// posted while no dispatcher exists (before the player's start, after its
// end) is dropped.
void RunOnMainThread(std::function<void()> call);
