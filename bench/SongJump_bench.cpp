// Speed goal of the song jump dialog: one keystroke over a playlist of
// 100,000 songs to the updated and repainted result list, at most 15 ms.
// The keystrokes alternate between two texts: one that every title holds
// (the longest result list) and one that few titles hold.

#include "app/SettingsRegistry.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "dialogs/SongJumpDialog.h"
#include "platform/win32/Window.h"
#include "playlist/model/Playlist.h"
#include "runtime/locks/AccessLockMgr.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinMgr.h"
#include "tests/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The built-in skin on a main window, and the playlist.
struct Program {
    Program()
    {
        static const quorix::test::TemporaryFolder home("quorix-bench-songjump");
        setenv("QUORIX_HOME", home.Path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        RegisterSettings(g_ConfigSettings);
        PublishedSettings::Publish();
        manager.LoadDefaultConfig();
        main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&main, false, true, "QuorixWnd");
        GPlaylist = &playlist;
    }
    ~Program()
    {
        playlist.RemoveAllSongs();
        GPlaylist = nullptr;
        manager.ExitSystem();
    }

    CPlaylist playlist;
    CSkinMgr manager;
    CSkinWnd main;
};

void AddSongs(CPlaylist& playlist, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* song = new CSong;
        song->m_strListTitle.Format("Some Band - Song title %d", i);
        song->m_nFlags = SONGFLAG_LOADED;
        song->m_nSongID = static_cast<DWORD>(i + 1);
        playlist.AppendSong(song, false, false, false, ACCESS_ID_NONE);
    }
}

void BM_SongJumpKeystroke(benchmark::State& state)
{
    Program program;
    AddSongs(program.playlist, 100000);
    CSongJumpDialog dialog;
    dialog.Create(&program.main, false);
    const HWND edit = dialog.GetEdit().m_hWnd;
    const HWND list = dialog.GetList().m_hWnd;
    const char* texts[] = {state.range(0) ? "band song" : "title 4242", "title"};
    int results = 0;
    size_t next = 0;
    for (auto _ : state) {
        ::SetWindowTextA(edit, texts[next]);
        ::UpdateWindow(list);
        results += dialog.GetList().GetCount();
        next ^= 1;
    }
    state.counters["results_per_keystroke"] =
        benchmark::Counter(results, benchmark::Counter::kAvgIterations);
    dialog.DestroyWindow();
}
BENCHMARK(BM_SongJumpKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
