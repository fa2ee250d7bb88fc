// The main thread during the minute's autosave of a large playlist: this
// thread is the main thread, with its message loop, and runs the
// "GlobalAutoSave" task's body as its timer does; then it goes on with its
// loop, taking the playlist's lock at every turn as the playlist window's
// paint and the user's edits do, until the autosave is over (the list no
// longer modified, and a second more for what it handed to the loop). The
// figure is the longest time the thread was away from its loop from the
// task's start on, in ms: after an edit (a favourite switched), and with
// nothing changed since the last autosave. A turn dispatches one message,
// as the program's loop looks at the desktop's events between two.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/window/TaskBodies.h"
#include "audio/Song.h"
#include "bench/LargePlaylist.h"
#include "platform/win32/window/Message.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "tests/TemporaryFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

void UseOwnProgramFolder()
{
    static const quorix::test::TemporaryFolder home("quorix-bench-autosave");
    static const bool set = setenv("QUORIX_HOME", home.Path().c_str(), 1) == 0;
    (void)set;
}

// One playlist of each size for the whole run, set as the program's.
CPlaylist& PlaylistOf(int count)
{
    static std::map<int, std::unique_ptr<CPlaylist>> playlists;
    std::unique_ptr<CPlaylist>& playlist = playlists[count];
    if (!playlist) {
        playlist = std::make_unique<CPlaylist>();
        quorix::bench::FillPlaylist(*playlist, count);
    }
    GPlaylist = playlist.get();
    return *playlist;
}

// One turn of the main loop: the next message waiting, then a read of the
// list under its lock.
void Turn(CPlaylist& playlist)
{
    MSG message{};
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    const CPlaylist::Access access(playlist, "bench", ACCESS_ID_NONE);
    benchmark::DoNotOptimize(playlist.GetSongAt(playlist.GetSongCount() / 2));
}

// The task's body and the loop after it, until the autosave is over; the
// longest time between two turns of the loop, in ms.
double LongestGap(CPlaylist& playlist)
{
    auto last = Clock::now();
    Clock::duration longest{};
    const auto turn = [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    };
    VirtualTask_GlobalAutoSave(nullptr, 0, 0, 0);
    turn();
    const auto limit = Clock::now() + std::chrono::minutes(2);
    while (playlist.IsModified() && Clock::now() < limit) {
        Turn(playlist);
        turn();
    }
    for (const auto quiet = Clock::now() + std::chrono::seconds(1); Clock::now() < quiet;) {
        Turn(playlist);
        turn();
    }
    return std::chrono::duration<double, std::milli>(longest).count();
}

void BM_AutosaveMainThreadGap(benchmark::State& state)
{
    UseOwnProgramFolder();
    MainThreadCalls calls;
    CPlaylist& playlist = PlaylistOf(static_cast<int>(state.range(0)));
    const bool edit = state.range(1) != 0;
    // Saved once, and walked, so that the list is as after a minute's autosave.
    LongestGap(playlist);
    double longest = 0;
    for (auto _ : state) {
        if (edit)
            playlist.Favorite_Switch(playlist.GetSongAt(7), false, ACCESS_ID_NONE);
        longest = std::max(longest, LongestGap(playlist));
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_AutosaveMainThreadGap)
    ->ArgNames({"songs", "edit"})
    ->Args({150000, 1})
    ->Args({150000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
