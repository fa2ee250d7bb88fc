// The song information dialog in the running program, opened through the
// component services as the playlist window opens it.

#include "app/ComponentWindows.h"
#include "audio/AudioCore.h"
#include "components/ComponentServices.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "dialogs/SongInfoDialog.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/audio/TestMedia.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The checks run left to right, so a stage can poll this before the player exists: a null GPlayer
// ends the test before anything is called on it.
bool Playing() { return GPlayer && GPlayer->GetCurrentSong() && g_pAudioCore->IsPlaying(); }

// As the playlist window's Show Metadata does: from the main loop.
void OpenOn(const std::vector<CSong*>& songs)
{
    // The ids are read here, while the caller's pointers are good; the posted call carries plain
    // numbers and no CSong pointer.
    std::vector<DWORD> ids;
    for (const CSong* song : songs)
        ids.push_back(song->m_nSongID);
    // Captured by value, since the call may run after this function and its vector are gone.
    MainThreadCalls::Post([ids] { GetComponentServices().RunSongInfoDialog(ids); });
}

// Polled from the moment the dialog is asked for, so no open dialog counts as not ready. SaveTitle
// and the rename stage dereference GetOpen() without a check and rely on this having held first.
bool OpenAndIdle()
{
    CSongInfoDialog* open = CSongInfoDialog::GetOpen();
    return open && open->GetWorkState() == SONGINFO_IDLE && open->GetPage() == SONGINFO_PAGE_GENERAL;
}

// Needs an open dialog. The change is reported by hand between setting the text and pressing Save,
// so that Save finds the title marked as edited.
void SaveTitle(const char* title)
{
    CSongInfoDialog& dialog = *CSongInfoDialog::GetOpen();
    dialog.GetFieldEdit(SONGINFO_TITLE).SetText(title);
    dialog.OnFieldChanged(SONGINFO_TITLE);
    dialog.OnControl(CSongInfoDialog::kSave);
}

// The current song, playing or paused, while its tag is saved.
class SongInfoSaveProgram : public QuorixAppFixture, public testing::WithParamInterface<bool> {};

// Each stage pairs a condition to wait for with an action to run once it holds. The position is
// read just before the save and again after the dialog has gone and the core has left the stopped
// state, and the two are compared after the run.
TEST_P(SongInfoSaveProgram, SavingTheCurrentSongStopsItAndRestoresItWhereItWas)
{
    const bool paused = GetParam();
    const std::string song = (home / "playing.mp3").string();
    quorix::test::MakeMedia(quorix::test::Media::Mp3, song);
    float before = 0.0f, after = 0.0f;
    bool pausedAfter = false;
    RunStages({song},
              {{[] { return Playing() && g_pAudioCore->GetPositionSeconds() > 0.3f; },
                [&] {
                    // Pausing comes before the dialog opens, so the save meets a song that is
                    // already paused.
                    if (paused)
                        GPlayer->Pause();
                    OpenOn({GPlayer->GetCurrentSong()});
                }},
               {OpenAndIdle,
                [&] {
                    // Read as late as possible: a playing song moves on while the dialog opens,
                    // and that time must not count as a jump.
                    before = g_pAudioCore->GetPositionSeconds();
                    SaveTitle("Written while playing");
                }},
               {[] { return !CSongInfoDialog::GetOpen() && !g_pAudioCore->IsStopped(); },
                [&] {
                    after = g_pAudioCore->GetPositionSeconds();
                    pausedAfter = g_pAudioCore->IsPaused();
                }}});
    EXPECT_FALSE(unfinished);
    // On from where it was, not from the start; a paused song stays where it was.
    EXPECT_EQ(pausedAfter, paused);
    // With before at 0.40, a paused song must come back in 0.35 to 0.45 and a playing one in 0.35
    // to 1.40. The wider upper bound leaves room for what plays between the restart and the second
    // reading; a restart from zero falls below the lower one, as before is above 0.3.
    EXPECT_GE(after, before - 0.05f);
    EXPECT_LT(after, before + (paused ? 0.05f : 1.0f));
    // An outside reader checks the file itself, so a title held just in the program's memory would
    // not pass. The csv form with p=0 prints the bare value and a newline.
    const std::string tags = quorix::test::CommandOutput("ffprobe -v quiet -show_entries format_tags=title -of csv=p=0 '" +
                                                         song + "'");
    EXPECT_EQ(tags, "Written while playing\n");
}

// Here true means paused; in the rename suite below true means playing.
INSTANTIATE_TEST_SUITE_P(PlayingOrPaused, SongInfoSaveProgram, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Paused" : "Playing"; });

// With the program's own component windows, so that the playlist window is there.
class SongInfoRenameProgram : public QuorixAppFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the null set after it is what the program starts with.
        QuorixAppFixture::SetUp();
        SetComponentWindows(nullptr);
    }
};

TEST_P(SongInfoRenameProgram, RenamingTheSongKeepsItsPlaceAndThePlaylistShowsTheNewName)
{
    const bool playing = GetParam();
    const std::string song = (home / "before.mp3").string();
    quorix::test::MakeMedia(quorix::test::Media::Mp3, song);
    CSong* entry = nullptr;
    float before = 0.0f, after = 0.0f;
    bool playingAfter = false, repaint = false;
    CString title, path;
    RunStages({song},
              {{[] { return Playing() && g_pAudioCore->GetPositionSeconds() > 0.3f && GPlaylistWnd; },
                [&] {
                    // Taken before Stop and kept across the rename: the later checks read the new
                    // title and path from this same object, so the entry must be updated in place
                    // and not replaced.
                    entry = GPlayer->GetCurrentSong();
                    if (!playing)
                        GPlayer->Stop();
                    OpenOn({entry});
                }},
               {OpenAndIdle,
                [&] {
                    CSongInfoDialog& dialog = *CSongInfoDialog::GetOpen();
                    dialog.OnControl(CSongInfoDialog::kRename);
                    // Typed without an extension; the file is expected to become after.mp3, so the
                    // rename has to keep the old one.
                    dialog.GetRenameEdit().SetText("after");
                    dialog.OnRenameChanged();
                    // Drawn first, so that a dirty window after the save is the rename's doing and
                    // not left from earlier.
                    GPlaylistWnd->Redraw();
                    before = g_pAudioCore->GetPositionSeconds();
                    dialog.OnControl(CSongInfoDialog::kRenameSave);
                    // All results are read in the same action as the save, before the main loop
                    // runs again, so the rename must be complete when OnControl returns.
                    repaint = GPlaylistWnd->IsDirty();
                    title = entry->m_strListTitle;
                    path = entry->m_strPath;
                    // Both parts count: the core plays and the renamed entry is still the current
                    // song. In the stopped run this must be false, so the rename may not start
                    // playback.
                    playingAfter = g_pAudioCore->IsPlaying() && GPlayer->GetCurrentSong() == entry;
                    after = g_pAudioCore->GetPositionSeconds();
                    dialog.OnControl(CSongInfoDialog::kCancel);
                }},
               {[] { return !CSongInfoDialog::GetOpen(); }, [] {}}});
    EXPECT_FALSE(unfinished);
    EXPECT_FALSE(fs::exists(song));
    EXPECT_TRUE(fs::exists(home / "after.mp3"));
    EXPECT_EQ(path, (home / "after.mp3").string().c_str());
    EXPECT_NE(title.Find("after"), -1) << title.GetString();
    EXPECT_TRUE(repaint);
    EXPECT_EQ(playingAfter, playing);
    // A stopped song has no place to keep, so the position is compared just for the playing run.
    if (playing) {
        EXPECT_GE(after, before - 0.05f);
        EXPECT_LT(after, before + 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(PlayingOrStopped, SongInfoRenameProgram, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Playing" : "Stopped"; });

// Quitting while the task waits for the user's answer answers it as Cancel:
// the program ends at once and writes nothing more.
using SongInfoQuitProgram = QuorixAppFixture;

TEST_F(SongInfoQuitProgram, QuittingWhileTheTaskAsksEndsTheProgramPromptly)
{
    std::vector<std::string> paths;
    // Both songs are made read-only, which is what brings the save to a question instead of
    // letting it run through.
    for (const char* name : {"a.mp3", "b.mp3"}) {
        paths.push_back((home / name).string());
        quorix::test::MakeMedia(quorix::test::Media::Mp3, paths.back());
        ::chmod(paths.back().c_str(), 0444);
    }
    // Read after the mode change and before the program starts, as the reference for the unchanged
    // files.
    const std::string bytes[2] = {quorix::test::ReadBytes(paths[0]), quorix::test::ReadBytes(paths[1])};
    std::chrono::steady_clock::time_point quit;
    // The count of two is checked before the songs are fetched by index, so both entries exist
    // when the dialog is opened on them.
    RunStages(paths, {{[] { return GPlaylist->GetSongCount() == 2 && Playing(); },
                       [] { OpenOn({GPlaylist->GetSongAt(0), GPlaylist->GetSongAt(1)}); }},
                      {OpenAndIdle, [] { SaveTitle("Never written"); }},
                      // The window is closed (as Exit does it) once the question is up.
                      {[] { return CSongInfoDialog::GetOpen() && CSongInfoDialog::GetOpen()->IsAsking(); },
                       [&] { quit = std::chrono::steady_clock::now(); }}});
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_FALSE(unfinished);
    // Measured from the moment the question was seen to the return of RunStages; a task still
    // waiting for its answer would hold up the end.
    EXPECT_LT(ended - quit, std::chrono::seconds(5));
    EXPECT_EQ(quorix::test::ReadBytes(paths[0]), bytes[0]);
    EXPECT_EQ(quorix::test::ReadBytes(paths[1]), bytes[1]);
}

}  // namespace
