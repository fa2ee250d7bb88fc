// Speed goals of the playlist window's input and actions in the built-in
// skin, with the program's own component windows and skin-manager services:
// - a playlist of 100,000 songs: selecting all with a click and a Shift
//   click, then removing 50,000 of them (every second song, a selection made
//   beforehand and set at once) at most 100 ms;
// - a selected block of 10,000 rows dragged with Space held (press, move,
//   release) at most 50 ms;
// - one AutoScroll step of a rubber band that spans 1,000 rows at most 2 ms.

#include "app/AppComponentWindows.h"
#include "app/SettingsRegistry.h"
#include "app/SkinManagerServicesImpl.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "playlist/model/Playlist.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"

#include <benchmark/benchmark.h>

namespace {

// The program's services with the Space key held down by the benchmark.
struct Services : SkinManagerServicesImpl {
    bool IsSpaceHeld() override { return space; }
    bool space = false;
};

struct PlaylistWindow {
    PlaylistWindow()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        LoadOptionalEntryPoints();
        SetComponentWindows(&windows);
        SetSkinManagerServices(&services);
        GPlaylist = &playlist;
        manager.LoadDefaultConfig();
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        window = manager.m_pPlaylistWnd;
    }
    ~PlaylistWindow()
    {
        manager.ExitSystem();
        playlist.RemoveAllSongs();
        GPlaylist = nullptr;
        SetSkinManagerServices(nullptr);
        SetComponentWindows(nullptr);
        FreeOptionalEntryPoints();
    }

    void AddSongs(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* song = new CSong;
            song->m_strListTitle.Format("Some Band - Song title %d", i);
            song->m_fLength = 201.0f;
            song->m_nFlags = SONGFLAG_LOADED;
            song->m_nSongID = static_cast<DWORD>(++m_nextId);
            playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
        }
    }
    void Send(UINT message, UINT flags, int x, int y)
    {
        window->SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }

    AppComponentWindows windows;
    Services services;
    CPlaylist playlist;
    CSkinMgr manager;
    CSkinWnd main;
    CSkinMgr_Playlist* window = nullptr;

private:
    DWORD m_nextId = 0;
};

void BM_SelectAllThenRemoveHalf(benchmark::State& state)
{
    PlaylistWindow fixture;
    CPlaylist& playlist = fixture.playlist;
    CPlaylistSelection half;
    for (int32_t row = 0; row < 100000; row += 2)
        half.SetSelected(row, 2, true);
    for (auto _ : state) {
        state.PauseTiming();
        playlist.RemoveAllSongs();
        fixture.AddSongs(100000);
        fixture.window->SetTopIndex(0, false);
        state.ResumeTiming();
        // All of them: the first row, then Shift on the last.
        fixture.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 2);
        fixture.Send(WM_LBUTTONUP, 0, 5, 2);
        fixture.window->SetTopIndex(100000, false);
        const int y = (fixture.window->GetVisibleRows() - 1) * fixture.window->GetRowHeight() + 2;
        fixture.Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 6, y);
        fixture.Send(WM_LBUTTONUP, MK_SHIFT, 6, y);
        // Then every second song of them (a selection made beforehand) goes.
        playlist.SetSelection(half);
        fixture.window->Action2CurSel_Remove(-1, ACCESS_ID_NONE, false);
    }
    state.counters["songs left"] = playlist.GetSongCount();
}
BENCHMARK(BM_SelectAllThenRemoveHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DragBlockOf10000Rows(benchmark::State& state)
{
    PlaylistWindow fixture;
    fixture.AddSongs(20000);
    CPlaylist& playlist = fixture.playlist;
    CSkinMgr_Playlist& window = *fixture.window;
    const int h = window.GetRowHeight();
    bool down = true;
    for (auto _ : state) {
        state.PauseTiming();
        // The block of 10,000 rows moves four rows down, then back up.
        const int first = down ? 5000 : 5004;
        playlist.Select_Single(first);
        for (int i = 1; i < 10000; ++i)
            playlist.Select_Add(first + i, 3);
        const int top = down ? first + 10000 - 10 : first - 14;
        window.SetTopIndex(top, false);
        fixture.services.space = true;
        window.OnKeySpace();
        state.ResumeTiming();
        // The press on a selected row; the drop below row top + 13 (down) or top + 9 (up).
        const int pressRow = down ? 0 : 14;
        fixture.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, pressRow * h + 2);
        const int y = down ? 14 * h + h / 4 : 10 * h + h / 4;
        fixture.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, y);
        fixture.Send(WM_LBUTTONUP, 0, 5, y);
        state.PauseTiming();
        fixture.services.space = false;
        if (playlist.GetFirstSelected() != (down ? 5004 : 5000))
            state.SkipWithError("the block did not move");
        down = !down;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragBlockOf10000Rows)->Unit(benchmark::kMillisecond);

void BM_RubberBandStepAcross1000Rows(benchmark::State& state)
{
    PlaylistWindow fixture;
    fixture.AddSongs(5000);
    CSkinMgr_Playlist& window = *fixture.window;
    const int h = window.GetRowHeight();
    const int height = window.m_Rect.bottom - window.m_Rect.top;
    // The band from row 0, dragged below the window one row a step.
    fixture.Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 2);
    fixture.Send(WM_MOUSEMOVE, MK_LBUTTON, 5, height + h / 2);
    for (auto _ : state) {
        state.PauseTiming();
        window.SetTopIndex(1000 - window.GetVisibleRows(), false);
        state.ResumeTiming();
        window.AutoScrollDown();
    }
    fixture.Send(WM_LBUTTONUP, 0, 5, height);
    state.counters["selected"] = fixture.playlist.GetSelectionCount();
}
BENCHMARK(BM_RubberBandStepAcross1000Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
