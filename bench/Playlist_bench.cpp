// The playlist at 100,000 songs: appending them as the loading thread does,
// regrouping them all by a two-field format and sorting them by file name
// through the playlist action, and one shuffle draw from a full pool.

#include <benchmark/benchmark.h>

#include "audio/AudioServices.h"
#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "playlist/model/Playlist.h"
#include "playlist/model/PlaylistAction.h"

namespace {

constexpr int SONG_COUNT = 100000;

// Everything follows from the index, so each run builds the same list. For i = 1234 the path names
// Artist 234, Album 34 and file "14 Song number 1234.mp3", the track tag is "15/20" and the length
// is 180 + 34 = 214 s.
CSong* MakeSong(int i)
{
    auto* song = new CSong;
    song->m_nFlags |= SONGFLAG_LOADED;
    song->m_nFormat = SONGFORMAT_MP3;
    // Counting from 1 keeps the IDs unique and never 0.
    song->m_nSongID = static_cast<DWORD>(i + 1);
    song->m_fLength = 180.0f + static_cast<float>(i % 120);
    song->m_strPath.Format("/home/user/Music/Artist %d/Album %d/%02d Song number %d.mp3", i % 500, i % 50, i % 20, i);
    // One song in ten has no tags, as in a real collection.
    if (i % 10 != 0) {
        song->m_strArtist.Format("Artist %d", i % 500);
        song->m_strTitle.Format("Song number %d", i);
        song->m_strAlbum.Format("Album %d", i % 50);
        song->m_strTrack.Format("%d/20", i % 20 + 1);
    }
    return song;
}

// Untimed setup for the regroup, sort and shuffle benchmarks, which fill their playlist once
// before the loop.
void AppendAll(CPlaylist& playlist)
{
    for (int i = 0; i < SONG_COUNT; ++i)
        playlist.AppendSong(MakeSong(i), true, true, true, ACCESS_ID_NONE);
}

// What songs ask of the playlist, answered by the playlist under test.
class PlaylistFormats final : public AudioServices {
public:
    // Registers itself for the whole process and unregisters in the destructor. Declare it after
    // the playlist it refers to, so that it is destroyed first and no call reaches a playlist that
    // is gone.
    explicit PlaylistFormats(CPlaylist& playlist) : m_playlist(playlist) { SetAudioServices(this); }
    ~PlaylistFormats() override { SetAudioServices(nullptr); }
    int32_t Playlist_IsGrouped() override { return m_playlist.IsGrouped(); }
    CString Playlist_GetGroupHeadFormat() override { return m_playlist.GetGroupTitleFormat(); }
    CString Playlist_GetSongTitleFormat() override { return m_playlist.GetGroupItemTitleFormat(); }
    void Playlist_SetTitlesChanged() override {}
    void SkinMgr_Infobox_UpdateGeneral(HWND, bool, int32_t) override {}
    void SkinMgr_Playlist_SetDirty() override {}

private:
    CPlaylist& m_playlist;
};

// Each iteration starts from a new, empty playlist, and the songs are built off the clock, so the
// time is that of the appends and not of the string formatting in MakeSong.
void BM_AppendLoadedSongsUngrouped(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CPlaylist playlist;
        std::vector<CSong*> songs;
        for (int i = 0; i < SONG_COUNT; ++i)
            songs.push_back(MakeSong(i));
        state.ResumeTiming();
        for (CSong* song : songs)
            playlist.AppendSong(song, true, true, true, ACCESS_ID_NONE);
        // Emptying the playlist off the clock leaves only an empty playlist and a vector of plain
        // pointers to destroy once timing resumes.
        state.PauseTiming();
        playlist.RemoveAllSongs();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SONG_COUNT);
}
BENCHMARK(BM_AppendLoadedSongsUngrouped)->Unit(benchmark::kMillisecond);

// The list is filled once: the first iteration arranges it in index order, each later one starts
// from what the run before left.
void BM_RegroupByTwoFields(benchmark::State& state)
{
    CPlaylist playlist;
    PlaylistFormats formats(playlist);
    g_ConfigSettings.GetOrAddValue("quorix_cfg/playlist/title_format:listing", ConfigKind_String, 1, 0)
        .SetFirstString("%artist - %title");
    g_ConfigSettings.GetOrAddValue("quorix_cfg/alpha_splash:format", ConfigKind_String, 1, 0)
        .SetFirstString("%artist - %title");
    PublishedSettings::Publish();
    // Each key is this prefix plus a field name, such as
    // "quorix_grouping/formater/item_01:group_head".
    const char* prefix = "quorix_grouping/formater/item_01:";
    g_ConfigFormater.GetOrAddValue((CString(prefix) + "name").GetString(), ConfigKind_String, 1, 0)
        .SetFirstString("Artist and album");
    g_ConfigFormater.GetOrAddValue((CString(prefix) + "group_head").GetString(), ConfigKind_String, 1, 0)
        .SetFirstString("%artist - %album");
    g_ConfigFormater.GetOrAddValue((CString(prefix) + "song_title").GetString(), ConfigKind_String, 1, 0)
        .SetFirstString("%title");
    AppendAll(playlist);
    for (auto _ : state) {
        // Without a task manager the request only sets the arrange state; the
        // task's body then runs here, as it would on the task's thread.
        playlist.Arrange_Sort(1);
        CPlaylistAction::Run(playlist);
    }
    // Entries beyond those counted by song ID are taken as group heads. The artist number i % 500
    // also fixes the album number i % 50, and the 50 artists whose number is a multiple of 10 have
    // no tagged song, so the tagged songs hold 450 distinct pairs.
    state.counters["groups"] = static_cast<double>(playlist.GetSongCount() - playlist.GetSongIDCount());
    playlist.RemoveAllSongs();
}
BENCHMARK(BM_RegroupByTwoFields)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SortByFilename(benchmark::State& state)
{
    CPlaylist playlist;
    PlaylistFormats formats(playlist);
    AppendAll(playlist);
    for (auto _ : state) {
        playlist.Arrange(ARRANGE_KEY_FILENAME);
        CPlaylistAction::Run(playlist);
    }
    state.SetItemsProcessed(state.iterations() * SONG_COUNT);
    playlist.RemoveAllSongs();
}
BENCHMARK(BM_SortByFilename)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ShuffleDraw(benchmark::State& state)
{
    CPlaylist playlist;
    AppendAll(playlist);
    // Every 50th song gives 100,000 / 50 = 2,000 switched songs, done before the timed draws.
    for (int i = 0; i < SONG_COUNT; i += 50)
        playlist.Favorite_Switch(playlist.GetSongAt(i), false, ACCESS_ID_NONE);
    for (auto _ : state)
        benchmark::DoNotOptimize(playlist.ShufflePool_AccessRandomSong(ACCESS_ID_NONE));
    // Read after the loop, so it shows the pool as the draws left it.
    state.counters["pool"] = playlist.GetShufflePoolCount();
    playlist.RemoveAllSongs();
}
BENCHMARK(BM_ShuffleDraw);

}  // namespace
