#pragma once
// The minute's autosave of the playlist, written off the main thread. The
// main thread reads the player's state and asks for a save (Request); the
// autosave's thread copies the list in runs of rows under the playlist's
// lock, which it takes only when no other thread waits for it and gives back
// after each run, so that a waiter (the main thread) waits at most one run;
// then it writes the file whole (CPlaylist::WriteAutosaveCopy). A list whose
// rows move during the copy is copied again, a few times at most; past that,
// or when the save fails, the list stays modified for the next minute. A
// request while a save runs is dropped for the same reason. The end's save
// stays on the main thread: Stop comes first.

#include "playlist/files/XPLPlaylist.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

class CPlaylist;

class PlaylistAutosave {
public:
    // Rows copied under one hold of the lock.
    static constexpr int32_t kRowsPerRun = 2048;

    explicit PlaylistAutosave(CPlaylist& playlist) : m_playlist(playlist) {}
    ~PlaylistAutosave() { Stop(); }
    PlaylistAutosave(const PlaylistAutosave&) = delete;
    PlaylistAutosave& operator=(const PlaylistAutosave&) = delete;

    // Main thread: a save of the list as it is now, unless it is unchanged,
    // a save is under way, or the autosave has stopped.
    void Request();
    // A save asked for is still under way. Any thread.
    bool IsBusy() const;
    // Ends a save under way (a copy at its next run, a write once written)
    // and joins the thread; no save starts after. Any thread but its own.
    void Stop();

private:
    void Work(std::stop_token stop);
    void Save(const XPLPlayback& playback, std::stop_token stop);

    CPlaylist& m_playlist;
    mutable std::mutex m_lock;
    std::condition_variable_any m_asked;
    // Guarded by m_lock.
    std::optional<XPLPlayback> m_request;
    bool m_busy = false;
    bool m_stopped = false;
    // Started with the first request; last, so that it goes first.
    std::jthread m_thread;
};
