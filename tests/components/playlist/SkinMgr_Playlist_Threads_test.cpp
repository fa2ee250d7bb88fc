// Painting while other threads change the playlist: the loader appends,
// removals and the emptying of the list run at once, and every paint either
// reads a whole list or keeps its last picture. Under the sanitizers a read
// of a list halfway through a change fails the test.

#include "app/PlaylistServicesImpl.h"
#include "tests/components/playlist/PlaylistWindowFixture.h"
#include "tests/runtime/MessagePump.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace quorix::test;

namespace {

class PlaylistThreads : public PlaylistWindowFixture {
protected:
    // Until the window has nothing left to paint or to request.
    void Settle()
    {
        ASSERT_TRUE(PumpUntil([&] {
            RECT due{};
            return !window->IsDirty() && !::GetUpdateRect(window->m_hWnd, &due, FALSE);
        }));
        // Frames enough for the last requests to be served.
        PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    }
};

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

namespace {

// The playlist's requests handed to the window as the program hands them.
struct ProgramPlaylistServices {
    ProgramPlaylistServices() { SetPlaylistServices(&services); }
    ~ProgramPlaylistServices() { SetPlaylistServices(nullptr); }
    PlaylistServicesImpl services;
};

// The window's pixels as they are on the screen now.
std::vector<COLORREF> OnScreen(CSkinMgr_Playlist& window)
{
    RECT client{};
    window.GetClientRect(&client);
    const HDC dc = ::GetDC(window.m_hWnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window.m_hWnd, dc);
    return pixels;
}

}  // namespace

// A loader appends a song every few milliseconds, as at the default pace.
// The window repaints only when rows come into view, at most once a frame;
// afterwards the screen and the scroll bar show the whole list.
TEST_F(PlaylistThreads, APacedLoadRepaintsOnlyTheRowsThatComeIntoView)
{
    struct Case {
        const char* name;
        int before;  // songs in the list before the load, the view at its top
        int appended;
        bool rowsComeIntoView;
    };
    ProgramPlaylistServices program;
    const int rows = window->GetVisibleRows();
    const Case cases[] = {
        {"the shown rows stay", rows + 5, 300, false},
        {"rows come into view", 2, rows + 40, true},
    };
    const DWORD frameMs = 1000 / 40;
    DWORD nextId = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playlist.RemoveAllSongs();
        AddSongs(c.before);
        window->SetTopIndex(0, true);
        ASSERT_NO_FATAL_FAILURE(Settle());
        const int painted = window->GetPaintCount();
        std::atomic<bool> done{false};
        const auto begun = std::chrono::steady_clock::now();
        std::thread loader([&] {
            for (int i = 0; i < c.appended; ++i) {
                playlist.AppendSong(NewSong(nextId++), true, true, true, ACCESS_ID_NONE);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            done = true;
        });
        const bool loaded = PumpUntil([&] { return done.load(); }, std::chrono::minutes(1));
        loader.join();
        ASSERT_TRUE(loaded);
        ASSERT_NO_FATAL_FAILURE(Settle());
        const auto frames =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count() /
            frameMs;
        const int paints = window->GetPaintCount() - painted;
        if (c.rowsComeIntoView) {
            EXPECT_GT(paints, 0);
            EXPECT_LE(paints, frames + 2);
        } else {
            EXPECT_EQ(paints, 0) << "in about " << frames << " frames";
            EXPECT_EQ(window->GetTopIndex(), 0);
        }
        const std::vector<COLORREF> shown = OnScreen(*window);
        window->InvalidateRect(nullptr, FALSE);
        window->UpdateWindow();
        EXPECT_TRUE(OnScreen(*window) == shown) << "the screen lacks a change of the list";
        const RECT peak = window->GetScrollbar().GetPeakRect();
        window->UpdateScrollbarRange();
        window->UpdateScrollbarPos();
        EXPECT_TRUE(window->GetScrollbar().IsEnabled());
        const RECT now = window->GetScrollbar().GetPeakRect();
        EXPECT_TRUE(peak.top == now.top && peak.bottom == now.bottom) << "the scroll bar lags the list";
    }
}

// A paint reads the list as it is when it runs, which may hold rows appended
// after its request: after the rows the frame saw come into view, or before
// a paint the system asks for. Those rows reach the screen too.
TEST_F(PlaylistThreads, RowsAppendedBeforeAPaintReachTheScreen)
{
    const int rows = window->GetVisibleRows();
    const RECT firstRow{0, 0, window->GetRowWidth(), window->GetRowHeight()};
    const struct {
        const char* name;
        std::function<void()> beforePaint;
    } cases[] = {
        {"after the frame's request",
         [&] {
             AddSong("Seen");
             window->RequestFollowAppend();
             window->OnFrame();
             AddSongs(rows);
         }},
        {"before the system's request",
         [&] {
             AddSongs(rows);
             window->InvalidateRect(&firstRow, FALSE);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playlist.RemoveAllSongs();
        AddSongs(2);
        window->SetTopIndex(0, true);
        ASSERT_NO_FATAL_FAILURE(Settle());
        c.beforePaint();
        window->UpdateWindow();
        window->RequestFollowAppend();
        ASSERT_NO_FATAL_FAILURE(Settle());
        const std::vector<COLORREF> shown = OnScreen(*window);
        window->InvalidateRect(nullptr, FALSE);
        window->UpdateWindow();
        EXPECT_TRUE(OnScreen(*window) == shown) << "rows in view are missing from the screen";
    }
}
