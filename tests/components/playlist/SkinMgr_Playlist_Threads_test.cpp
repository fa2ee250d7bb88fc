// Painting while other threads change the playlist: the loader appends,
// removals and the emptying of the list run at once, and every paint either
// reads a whole list or keeps its last picture. Under the sanitizers a read
// of a list halfway through a change fails the test.

#include "tests/components/playlist/PlaylistWindowFixture.h"
#include "tests/runtime/MessagePump.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace quorix::test;

namespace {

class PlaylistThreads : public PlaylistWindowFixture {};

CSong* NewSong(DWORD id)
{
    auto* song = new CSong;
    song->m_strListTitle.Format("Song %lu", static_cast<unsigned long>(id));
    song->m_strLength = "1:01";
    song->m_fLength = 61.0f;
    song->m_nFlags = SONGFLAG_LOADED;
    song->m_nSongID = id;
    return song;
}

}  // namespace

TEST_F(PlaylistThreads, PaintsNeverReadAListBeingChanged)
{
    AddSongs(50);
    std::atomic<bool> stop{false};
    std::atomic<DWORD> nextId{1000};
    std::vector<std::thread> writers;
    for (int appender = 0; appender < 2; ++appender)
        writers.emplace_back([&] {
            while (!stop)
                playlist.AppendSong(NewSong(nextId++), true, false, false, ACCESS_ID_NONE);
        });
    writers.emplace_back([&] {
        while (!stop)
            playlist.RemoveSongAt(0, true, false, ACCESS_ID_NONE, false, true);
    });
    writers.emplace_back([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            playlist.RemoveAllSongs();
        }
    });

    int painted = 0;
    int kept = 0;
    CSkinBitmapBuffer buffer;
    buffer.CreateBlank(window->m_Rect.right - window->m_Rect.left, window->m_Rect.bottom - window->m_Rect.top, "test");
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int top = 0; std::chrono::steady_clock::now() < end; top = (top + 7) % 200) {
        window->SetTopIndex(top, true);
        const HDC dc = buffer.GetDC("test");
        (window->PaintTo(dc) ? painted : kept)++;
        buffer.ReleaseDC(dc);
    }
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_GT(painted, 0);
    RecordProperty("painted", painted);
    RecordProperty("kept", kept);
}

TEST_F(PlaylistThreads, TheFrameTimerRunsOnlyWhileRequestsCome)
{
    const HWND handle = window->GetSafeHwnd();
    // Frames enough for the window to find nothing left to do.
    const auto settle = [] { PumpUntil([] { return false; }, std::chrono::milliseconds(300)); };
    // Idle, the window has no timer that wakes the program.
    settle();
    EXPECT_FALSE(KillTimer(handle, CSkinMgr_Playlist::kFrameTimer));

    // A request from another thread starts the frames; the frame that finds
    // nothing left to do ends them.
    std::thread([&] { window->RequestScrollbarPos(); window->SetDirty(); }).join();
    ASSERT_TRUE(PumpUntil([&] { return !window->IsDirty(); }));
    settle();
    EXPECT_FALSE(KillTimer(handle, CSkinMgr_Playlist::kFrameTimer));

    // Each later request is served again.
    for (int i = 0; i < 3; ++i) {
        window->SetDirty();
        ASSERT_TRUE(PumpUntil([&] { return !window->IsDirty(); }));
    }
}
