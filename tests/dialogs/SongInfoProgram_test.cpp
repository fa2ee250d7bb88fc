// The song information dialog in the running program, opened through the
// component services as the playlist window opens it.

#include "audio/AudioCore.h"
#include "components/ComponentServices.h"
#include "dialogs/SongInfoDialog.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "tests/app/QuorixAppFixture.h"
#include "tests/audio/TestMedia.h"

namespace {

using SongInfoProgram = QuorixAppFixture;

TEST_F(SongInfoProgram, SavingThePlayingSongStopsItAndPlaysItOnFromWhereItWas)
{
    const std::string song = (home / "playing.mp3").string();
    quorix::test::MakeMedia(quorix::test::Media::Mp3, song);
    float before = 0.0f, after = 0.0f;
    RunStages({song},
              {{[] { return GPlayer && GPlayer->GetCurrentSong() && g_pAudioCore->IsPlaying() &&
                            g_pAudioCore->GetPositionSeconds() > 0.3f; },
                [] {
                    // As the playlist window's Show Metadata does: from the main loop.
                    MainThreadCalls::Post(
                        [] { GetComponentServices().RunSongInfoDialog({GPlayer->GetCurrentSong()}); });
                }},
               {[] {
                    CSongInfoDialog* open = CSongInfoDialog::GetOpen();
                    return open && open->GetWorkState() == SONGINFO_IDLE && open->GetPage() == SONGINFO_PAGE_GENERAL;
                },
                [&] {
                    CSongInfoDialog& dialog = *CSongInfoDialog::GetOpen();
                    dialog.GetFieldEdit(SONGINFO_TITLE).SetText("Written while playing");
                    dialog.OnFieldChanged(SONGINFO_TITLE);
                    before = g_pAudioCore->GetPositionSeconds();
                    dialog.OnControl(CSongInfoDialog::kSave);
                }},
               {[] { return !CSongInfoDialog::GetOpen() && g_pAudioCore->IsPlaying(); },
                [&] { after = g_pAudioCore->GetPositionSeconds(); }}});
    EXPECT_FALSE(unfinished);
    // Played on from where it was, not from the start.
    EXPECT_GE(after, before - 0.05f);
    EXPECT_LT(after, before + 1.0f);
    const std::string tags = quorix::test::CommandOutput("ffprobe -v quiet -show_entries format_tags=title -of csv=p=0 '" +
                                                         song + "'");
    EXPECT_EQ(tags, "Written while playing\n");
}

}  // namespace
