// The playlist window in the whole program with the real player on the
// "no sound" device: a double click plays, the song menu's commands reach
// the window's operations, and removing the playing song goes on with the
// song that took its place.

#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "audio/AudioCore.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "tests/TestHome.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/skin/controls/ModalScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The main window's commands of the song menu.
constexpr WPARAM kPlaySong = 268;
constexpr WPARAM kRemoveSongs = 269;
constexpr WPARAM kPlayAsNext = 40129;
constexpr WPARAM kRepeat = 40130;

class PlaylistProgram : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "quorix-test-none", 1);
        setenv("XDG_RUNTIME_DIR", quorix::test::PrivateRuntimeFolder().c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

    struct Stage {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    void Run(std::vector<std::string> songs, std::vector<Stage> stages)
    {
        std::vector<char*> argv{name};
        for (std::string& song : songs)
            argv.push_back(song.data());
        app.m_argc = static_cast<int>(argv.size());
        app.m_argv = argv.data();
        std::deque<std::function<void()>> steps;
        for (int i = 0; i < 3000; ++i)
            steps.push_back([&] {
                if (next < stages.size() && stages[next].ready()) {
                    stages[next].action();
                    if (++next == stages.size())
                        GQuorixWnd->PostMessage(WM_CLOSE);
                }
            });
        steps.push_back([] { GQuorixWnd->PostMessage(WM_CLOSE); });
        ModalScript script(std::move(steps));
        app.InitInstance();
    }

    static bool Playing() { return g_pAudioCore && g_pAudioCore->IsPlaying(); }
    static bool PlayingRow(int row) { return Playing() && GPlaylist->GetActiveSongIndex() == row; }
    static bool ActiveIs(const char* file)
    {
        const CSong* song = GPlaylist->GetActiveSong();
        return song && song->m_strPath.Right(static_cast<int>(strlen(file))) == file;
    }
    static void Command(WPARAM command) { GQuorixWnd->SendMessage(WM_COMMAND, command, 0); }
    static int32_t SongID(int row) { return static_cast<int32_t>(GPlaylist->GetSongAt(row)->m_nSongID); }
    // A double click on a row of the playlist window, as the mouse gives it.
    static void DoubleClick(int row)
    {
        CSkinMgr_Playlist& window = *GPlaylistWnd;
        const int y = (row - window.GetTopIndex()) * window.GetRowHeight() + 2;
        window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, y));
        window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, y));
        window.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(9, y));
        window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, y));
    }

    char name[7] = "quorix";
    CQuorixApp app;
    size_t next = 0;
};

TEST_F(PlaylistProgram, PlaysQueuesRepeatsAndRemovesFromTheWindow)
{
    std::vector<std::string> songs;
    for (const char* title : {"pl_a", "pl_b", "pl_c", "pl_d"})
        songs.push_back(media::Wav(std::string(title) + ".wav", "20 sine 300 vol 0.3"));
    int32_t repeatAfter = 0;
    Run(songs,
        {
            {[] { return GPlaylist && GPlaylist->GetSongCount() == 4 && GPlaylistWnd && GPlaylistWnd->IsWindowVisible(); },
             [] { DoubleClick(1); }},
            {[] { return PlayingRow(1); },
             [&] {
                 // Queuing the playing song does nothing; another song is
                 // marked, and marked again unmarked.
                 GPlaylist->Select_Single(1);
                 Command(kPlayAsNext);
                 EXPECT_EQ(GPlayer->GetPlayAsNextSongID(), -1);
                 GPlaylist->Select_Single(2);
                 Command(kPlayAsNext);
                 EXPECT_EQ(GPlayer->GetPlayAsNextSongID(), SongID(2));
                 Command(kPlayAsNext);
                 EXPECT_EQ(GPlayer->GetPlayAsNextSongID(), -1);
                 // Repeat only on the playing song, and it takes the queue mark away.
                 Command(kPlayAsNext);
                 Command(kRepeat);
                 EXPECT_EQ(GPlayer->GetRepeatSongID(), -1);
                 GPlaylist->Select_Single(1);
                 Command(kRepeat);
                 repeatAfter = GPlayer->GetRepeatSongID();
                 EXPECT_EQ(GPlayer->GetPlayAsNextSongID(), -1);
                 GPlayer->SetRepeatSongID(-1);
                 GPlayer->Pause();
             }},
            {[] { return g_pAudioCore->IsPaused(); },
             [] {
                 // Another song while one is paused: that one stops and the new one plays.
                 GPlaylist->Select_Single(2);
                 Command(kPlaySong);
             }},
            {[] { return PlayingRow(2); },
             [] {
                 GPlaylist->Select_Single(2);
                 Command(kRemoveSongs);
             }},
            {[] { return Playing() && ActiveIs("pl_d.wav"); },
             [] {
                 EXPECT_EQ(GPlaylist->GetActiveSongIndex(), 2);
                 for (int i = 0; i < GPlaylist->GetSongCount(); ++i)
                     GPlaylist->Select_Add(i, 3);
                 Command(kRemoveSongs);
             }},
            {[] { return GPlaylist->IsEmpty() && g_pAudioCore->IsStopped(); }, [] {}},
        });
    EXPECT_EQ(next, 6u) << "stage " << next << " never came";
    EXPECT_NE(repeatAfter, -1);
}

}  // namespace
