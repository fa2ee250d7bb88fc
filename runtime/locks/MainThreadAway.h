#pragma once
// What the main thread alone changes (the settings and the other files the
// autosave writes) another thread may write only while the main thread is
// away from it, inside a plug-in's code: the session's watcher writes the
// files of a main thread stuck there. Once that thread has taken them, the
// main thread never comes back from the plug-in; the taker ends the process.

#include <chrono>

// Around a call into a plug-in's code on the main thread; calls may nest.
class MainThreadAway {
public:
    MainThreadAway();
    // Waits for the end of the process once another thread took the files.
    ~MainThreadAway();

    MainThreadAway(const MainThreadAway&) = delete;
    MainThreadAway& operator=(const MainThreadAway&) = delete;

    // For the thread that writes the files in the main thread's place: true
    // when the main thread is away now or goes away within the wait, and from
    // then on stays away; false, taking nothing, when it stays in its own code.
    static bool TakeFiles(std::chrono::milliseconds wait);
};
