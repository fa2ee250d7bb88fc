// Speed goals of the playlist window in the built-in skin, placed in the main
// window by the program's own skin-manager services:
// - one repaint of the visible rows: at most 1 ms, the same for a playlist of
//   1,000 and of 100,000 songs (the drawing follows the rows shown, never the
//   list's length); the counters show the six band bitmaps built once;
// - the 50,000-entry M3U of the player benchmark loaded through the loading
//   thread while the window is shown and its frame timer repaints it: at
//   most 2 s, and no gap over 50 ms between two pictures of the main thread.
//   A gap counts where a picture was owed: from a change of the rows in view
//   to the picture that shows it (longest_wait_ms, what a person sees stall), and
//   any time the main thread was away from its loop, when no picture could
//   have come whether owed or not (longest_blocked_ms); longest_gap_ms is
//   the larger. A stretch with nothing to show (the M3U read before the
//   first song, on the loading thread; songs appended below the rows in
//   view) draws nothing, rightly: it is shown apart as
//   gap_between_pictures_ms, the longest gap between any two.
//   The loader's requests only set the window's flags, which its frame
//   timer turns into at most one repaint (and one follow of the list) a frame.
// - a folder of 3,000 songs appended through the loading thread while the
//   window is shown, at the default pace (the loading thread's pause of
//   5 ms after each song) and at full speed (pause 0): the process's CPU
//   over the load, and its share of one core over the load's time (goal at
//   the default pace: under 3 %). The rows shown stay those of the first
//   songs; the window repaints what changes on screen, no more.

#include "app/AppComponentWindows.h"
#include "app/SettingsRegistry.h"
#include "app/SkinManagerServicesImpl.h"
#include "bench/LargeCollection.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "config/PublishedSettings.h"
#include "playlist/PlaylistServices.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/controls/images/SkinBitmapBuffer.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"

#include "platform/win32/window/Message.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using namespace quorix::bench;
using Clock = std::chrono::steady_clock;

// The built-in skin on a main window, with the playlist window the program
// makes in it.
struct PlaylistWindow {
    PlaylistWindow()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        LoadOptionalEntryPoints();
        SetComponentWindows(&windows);
        SetSkinManagerServices(&services);
        manager.LoadDefaultConfig();
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        window = manager.m_pPlaylistWnd;
    }
    ~PlaylistWindow()
    {
        manager.ExitSystem();
        SetSkinManagerServices(nullptr);
        SetComponentWindows(nullptr);
        FreeOptionalEntryPoints();
    }

    AppComponentWindows windows;
    SkinManagerServicesImpl services;
    CSkinMgr manager;
    CSkinWnd main;
    CSkinMgr_Playlist* window = nullptr;
};

void AddSongs(CPlaylist& playlist, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* song = new CSong;
        song->m_strListTitle.Format("Some Band - Song title %d", i);
        song->m_strLength = "03:21";
        song->m_fLength = 201.0f;
        song->m_nFlags = SONGFLAG_LOADED;
        song->m_nSongID = static_cast<DWORD>(i + 1);
        playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
    }
}

// One picture of the visible rows: a selection run with its most recent
// entry, the playing song, a song with an error, the time column.
void BM_RepaintVisibleRows(benchmark::State& state)
{
    CPlaylist playlist;
    GPlaylist = &playlist;
    {
        PlaylistWindow shown;
        CSkinMgr_Playlist& window = *shown.window;
        const int count = static_cast<int>(state.range(0));
        AddSongs(playlist, count);
        const int top = count / 2;
        window.SetTopIndex(top, true);
        playlist.Select_Single(top + 2);
        playlist.Select_Add(top + 3, 2);
        playlist.Select_Add(top + 4, 2);
        playlist.GetSongAt(top + 6)->m_nFlags |= SONGFLAG_ACTIVE;
        playlist.GetSongAt(top + 8)->m_nError = 1;

        CSkinBitmapBuffer picture;
        picture.CreateBlank(window.m_Rect.right - window.m_Rect.left, window.m_Rect.bottom - window.m_Rect.top, "bench");
        const HDC dc = picture.GetDC("bench");
        for (auto _ : state)
            benchmark::DoNotOptimize(window.PaintTo(dc));
        picture.ReleaseDC(dc);
        state.counters["rows"] = window.GetVisibleRows();
        state.counters["band_bitmap_builds"] = window.GetGradients().GetBuildCount();
        playlist.RemoveAllSongs();
    }
    GPlaylist = nullptr;
}
BENCHMARK(BM_RepaintVisibleRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The loader's requests to the playlist window, as the program hands them on:
// the flags at once from any thread, following the list on the main thread.
class WindowRequests final : public PlaylistServices {
public:
    explicit WindowRequests(CSkinMgr_Playlist& window) : m_window(window) { SetPlaylistServices(this); }
    ~WindowRequests() override { SetPlaylistServices(nullptr); }

    bool Player_IsPlayingSong(DWORD) override { return false; }
    void Player_Stop() override {}
    void Player_StopSong(DWORD) override {}
    void Player_RemoveFromHistory(DWORD) override {}
    void Player_ResetHistories() override {}
    int32_t Player_GetPlayAsNextSongID() override { return -1; }
    void Player_SetPlayAsNextSongID(int32_t) override {}
    void Player_ClearPlayAsNext(DWORD) override {}
    void Player_UpdateFavoritesOnly() override {}
    void Player_SaveStateAndStop() override {}
    void Player_RestoreState() override {}
    bool Player_ProbeSong(CSong& song) override { return CPlayer::ProbeSong(song, true); }
    bool Player_IsFavoritesOnlyEffective() override { return false; }
    bool Player_IsPreferFavoritesEnabled() override { return false; }
    int32_t Player_GetPreferRatio() override { return 1; }
    DWORD Player_GetLastStartedSongID() override { return 0; }
    int32_t LoadingMgr_GetQueueCount() override { return GLoadingMgr ? GLoadingMgr->GetQueueCount() : 0; }
    void SkinMgr_Infobox_UpdateGeneral(int32_t, int32_t, int32_t) override {}
    void SkinMgr_Infobox_ShowMessage(int32_t, bool) override {}
    void PlaylistWnd_SetDirty() override { m_window.SetDirty(); }
    void PlaylistWnd_Redraw() override { m_window.SetDirty(); }
    void PlaylistWnd_Refresh(bool) override { m_window.SetDirty(); }
    void PlaylistWnd_RequestScrollbarRange() override { m_window.RequestScrollbarRange(); }
    void PlaylistWnd_RequestScrollbarPos() override { m_window.RequestScrollbarPos(); }
    void PlaylistWnd_UpdateScrollbarRange() override { m_window.RequestScrollbarRange(); }
    void PlaylistWnd_UpdateScrollbarPos() override { m_window.RequestScrollbarPos(); }
    void PlaylistWnd_FollowAppend() override { m_window.RequestFollowAppend(); }
    void PlaylistWnd_SetCurSel(int32_t) override {}
    int32_t PlaylistWnd_GetTopIndex() override { return 0; }
    void PlaylistWnd_SetTopIndex(int32_t) override {}
    void PlaylistWnd_RemoveAt(int32_t, ULONGLONG) override {}
    void MainWnd_Lock(bool) override {}
    void MainWnd_PostPlaylistNotice() override {}
    void MessageBox_Warning(const CString&) override {}
    void MessageBox_Error(const CString&) override {}

private:
    CSkinMgr_Playlist& m_window;
};

void BM_LoadM3UWithPlaylistWindowShown(benchmark::State& state)
{
    const std::string& list = Collection();
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    PlaylistWindow shown;
    CSkinMgr_Playlist& window = *shown.window;
    WindowRequests requests(window);
    double longestPictureGap = 0.0;
    double longestWait = 0.0;
    double longestBlocked = 0.0;
    int pictures = 0;
    const auto milliseconds = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    for (auto _ : state) {
        g_listDone = false;
        program.loading->HandleFileInput_Append(list.c_str(), "", ListDone);
        int painted = window.GetPaintCount();
        Clock::time_point last = Clock::now();
        const Clock::time_point end = last + std::chrono::minutes(5);
        // A change of the rows in view waiting for its picture: the first
        // row and how many there are differ from those of the last picture.
        const auto inView = [&] {
            const int top = window.GetTopIndex();
            return std::pair{top, std::min(program.playlist->GetSongCount() - top, window.GetVisibleRows())};
        };
        std::pair<int, int> shown = inView();
        std::optional<Clock::time_point> due;
        while (!g_listDone && Clock::now() < end) {
            const Clock::time_point turn = Clock::now();
            quorix::test::PumpWaiting();
            const Clock::time_point now = Clock::now();
            longestBlocked = std::max(longestBlocked, milliseconds(now - turn));
            if (window.GetPaintCount() != painted) {
                longestPictureGap = std::max(longestPictureGap, milliseconds(now - last));
                if (due)
                    longestWait = std::max(longestWait, milliseconds(now - *due));
                due.reset();
                last = now;
                pictures += window.GetPaintCount() - painted;
                painted = window.GetPaintCount();
                shown = inView();
            } else if (!due && inView() != shown) {
                due = now;
            }
            Sleep(1);
        }
        if (program.playlist->GetSongCount() != M3U_ENTRIES) {
            state.SkipWithError("not every song was loaded");
            return;
        }
        state.PauseTiming();
        program.playlist->RemoveAllSongs();
        quorix::test::PumpWaiting();
        state.ResumeTiming();
    }
    state.counters["longest_gap_ms"] = std::max(longestWait, longestBlocked);
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["longest_blocked_ms"] = longestBlocked;
    state.counters["gap_between_pictures_ms"] = longestPictureGap;
    state.counters["pictures"] = pictures;
    state.counters["top_index"] = window.GetTopIndex();
}
BENCHMARK(BM_LoadM3UWithPlaylistWindowShown)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

constexpr int kFolderSongs = 3000;

const std::string& Folder()
{
    static const std::string folder = [] {
        MakeSongs(kFolderSongs, "folder");
        return (media::Folder() / "folder").string();
    }();
    return folder;
}

void BM_PacedFolderLoadWithPlaylistWindowShown(benchmark::State& state)
{
    const std::string& folder = Folder();
    Program program;
    if (!program.started) {
        state.SkipWithError("the program did not start");
        return;
    }
    Setting("quorix_cfg/loading:load_timeout", ConfigKind_Int, static_cast<int>(state.range(0)));
    program.loading->LoadSettings();
    PlaylistWindow shown;
    CSkinMgr_Playlist& window = *shown.window;
    WindowRequests requests(window);
    // The program's message loop, which sleeps until a message comes; a
    // timer of the bench's own, which the window ignores, wakes it ten times
    // a second to see whether the load is done.
    constexpr UINT_PTR kLookTimer = 99;
    ::SetTimer(window.m_hWnd, kLookTimer, 100, nullptr);
    const auto loaded = [&] {
        return program.playlist->GetSongCount() == kFolderSongs && program.loading->GetQueueCount() == 0;
    };
    double cpu = 0.0;
    double seconds = 0.0;
    int pictures = 0;
    for (auto _ : state) {
        const int painted = window.GetPaintCount();
        const double cpuBefore = ProcessCpuSeconds();
        const Clock::time_point begun = Clock::now();
        const Clock::time_point end = begun + std::chrono::minutes(2);
        program.loading->HandleFileInput_Append(folder.c_str(), "", nullptr);
        MSG message{};
        while (!loaded() && Clock::now() < end && ::GetMessageA(&message, nullptr, 0, 0))
            ::DispatchMessageA(&message);
        cpu += ProcessCpuSeconds() - cpuBefore;
        seconds += std::chrono::duration<double>(Clock::now() - begun).count();
        pictures += window.GetPaintCount() - painted;
        if (!loaded()) {
            state.SkipWithError("not every song was loaded");
            break;
        }
        state.PauseTiming();
        program.playlist->RemoveAllSongs();
        quorix::test::PumpWaiting();
        state.ResumeTiming();
    }
    ::KillTimer(window.m_hWnd, kLookTimer);
    const auto rounds = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / rounds;
    state.counters["core_percent"] = seconds > 0.0 ? 100.0 * cpu / seconds : 0.0;
    state.counters["pictures"] = pictures / rounds;
}
BENCHMARK(BM_PacedFolderLoadWithPlaylistWindowShown)
    ->ArgName("pause_ms")
    ->Arg(5)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
