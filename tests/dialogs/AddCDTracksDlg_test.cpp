/*
 * Drives the dialog for adding CD tracks through the running application, with cue sheets standing
 * in for the drives. Each test prepares the drive list in an environment variable, then hands over
 * stages, pairs of a condition to wait for and an action to take once it holds. The actions set a
 * list's selection, send the notification a user's click would cause, and check the lists and
 * buttons. A last stage waits for the dialog to be gone before it looks at the playlist.
 */
#include "dialogs/AddCDTracksDlg.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "dialogs/AddDialogTemplates.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "tests/TestHome.h"
#include "tests/dialogs/DialogWatchdog.h"
#include "tests/dialogs/options/OptionsAppFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using AddDialogTemplates::kAddTracks;
using AddDialogTemplates::kDriveInfo;
using AddDialogTemplates::kDriveList;
using AddDialogTemplates::kTrackList;

// Null unless the active window is this dialog, so it also serves as the test for whether the
// dialog is open. A message box on top of it makes the result null as well.
CAddCDTracksDlg* OpenCD() { return dynamic_cast<CAddCDTracksDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow())); }

bool Enabled(CAddCDTracksDlg& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)); }

// The user's choice in a list, as the list tells the dialog.
void ChooseDrive(CAddCDTracksDlg& d, int drive)
{
    // Setting the selection from code sends no CBN_SELCHANGE, so without the message below the
    // dialog would go on showing the previous drive's tracks.
    d.GetDriveList().SetCurSel(drive);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(kDriveList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(d.GetDriveList().m_hWnd));
}

void ChooseTracks(CAddCDTracksDlg& d, const std::vector<int>& tracks)
{
    // Each item is set or cleared, so the given indices replace any earlier selection. The dialog
    // is told once, after the whole selection stands.
    CListBox& list = d.GetTrackList();
    for (int i = 0; i < list.GetCount(); ++i)
        list.SetSel(i, std::find(tracks.begin(), tracks.end(), i) != tracks.end());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(kTrackList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
}

std::vector<std::string> Tracks(CAddCDTracksDlg& d)
{
    std::vector<std::string> texts;
    for (int i = 0; i < d.GetTrackList().GetCount(); ++i) {
        CString text;
        d.GetTrackList().GetText(i, text);
        // Non-zero item data marks an audio track; the suffix makes a data track visible in the
        // compared text.
        texts.push_back(text.GetString() + std::string(d.GetTrackList().GetItemData(i) ? "" : " (no audio)"));
    }
    return texts;
}

class AddCDTracksDlgTest : public OptionsAppFixture {
protected:
    void TearDown() override
    {
        // The variable belongs to the process, so it is removed here to keep one test's drives out
        // of the next.
        unsetenv("QUORIX_CD_DRIVES");
        OptionsAppFixture::TearDown();
    }

    // Two discs and an empty drive: a disc of two audio tracks (2 s and 1 s)
    // with CD-TEXT titles and a data track, and a disc of one audio track
    // without CD-TEXT.
    static void ListDiscs()
    {
        // A raw CD sector has 2352 bytes and 75 sectors make a second. The 235 sectors thus hold
        // track 1 from 0 to 150 (2 s), track 2 from 150 to 225 (1 s) and 10 sectors of data track.
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before the dialog reads them.
        const std::filesystem::path folder = quorix::test::Home();
        std::ofstream(folder / "disc.bin", std::ios::binary) << std::string(235 * 2352, '\0');
        std::ofstream(folder / "disc.cue") << "TITLE \"Test Disc\"\n"
                                              "FILE \"disc.bin\" BINARY\n"
                                              "  TRACK 01 AUDIO\n    TITLE \"First Song\"\n    INDEX 01 00:00:00\n"
                                              "  TRACK 02 AUDIO\n    TITLE \"Second Song\"\n    INDEX 01 00:02:00\n"
                                              "  TRACK 03 MODE1/2352\n    INDEX 01 00:03:00\n";
        std::ofstream(folder / "plain.bin", std::ios::binary) << std::string(150 * 2352, '\0');
        std::ofstream(folder / "plain.cue") << "FILE \"plain.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
        // The colon separates the drives. The file nothing.cue is never written, which makes the
        // third drive the empty one.
        const std::string drives = (folder / "disc.cue").string() + ":" + (folder / "plain.cue").string() + ":" +
                                   (folder / "nothing.cue").string();
        setenv("QUORIX_CD_DRIVES", drives.c_str(), 1);
    }

    static Stage OpenDialog()
    {
        // The command is posted, not sent: a sent one would return only after the modal dialog had
        // closed, and the stages that operate the dialog could not follow.
        return {[] { return GQuorixWnd && GQuorixWnd->m_hWnd && !OpenCD(); },
                [] { GQuorixWnd->PostMessage(WM_COMMAND, 40135, 0); }};
    }
    static Stage WhenOpen(std::function<void(CAddCDTracksDlg&)> action)
    {
        // The action is captured by value because the stage runs after this function has returned.
        return {[] { return OpenCD() && ::IsWindowVisible(OpenCD()->m_hWnd); }, [action] { action(*OpenCD()); }};
    }

    void Run(std::vector<Stage> stages)
    {
        // Started before the stages, so that a dialog that never closes ends the run with its
        // caption recorded.
        DialogWatchdog watchdog;
        RunStages(std::move(stages));
        EXPECT_EQ(watchdog.Ended(), std::vector<std::string>()) << "windows left open";
        EXPECT_FALSE(unfinished);
    }
};

// Goes from the tracks shown on opening, through the choices that turn the Add button on or off,
// to a real add and the playback of a queued track.
TEST_F(AddCDTracksDlgTest, ListsTheTracksOfTheChosenDriveAndQueuesTheChosenAudioTracksThatPlay)
{
    ListDiscs();
    Run({OpenDialog(),
         WhenOpen([](CAddCDTracksDlg& d) {
             CString caption;
             d.GetWindowText(caption);
             EXPECT_STREQ(caption, "Add songs ...");
             ASSERT_EQ(d.GetDriveList().GetCount(), 3);
             CString drive;
             // Item 1 is the second drive and its text begins with "2: ", so the list shows
             // numbers from one over indices from zero.
             d.GetDriveList().GetLBText(1, drive);
             EXPECT_EQ(drive.Find("2: "), 0) << "counted as the playlist counts: " << drive.GetString();
             EXPECT_GT(drive.Find("plain.cue"), 0) << drive.GetString();
             EXPECT_TRUE(Enabled(d, kDriveInfo));

             // No drive has been chosen yet: the dialog opens with the first one selected and its
             // tracks listed.
             EXPECT_EQ(Tracks(d), (std::vector<std::string>{"First Song  [00:02]", "Second Song  [00:01]",
                                                             "Track 03  [data] (no audio)"}));
             EXPECT_EQ(d.GetAudioTrackCount(), 2);
             EXPECT_EQ(d.GetDataTrackCount(), 1);
             EXPECT_FALSE(Enabled(d, kAddTracks)) << "nothing chosen";
             // One data track is enough to turn the button off, even with an audio track chosen
             // beside it.
             ChooseTracks(d, {0, 2});
             EXPECT_FALSE(Enabled(d, kAddTracks)) << "a data track among the chosen";
             ChooseTracks(d, {1});
             EXPECT_TRUE(Enabled(d, kAddTracks));

             ChooseDrive(d, 1);
             EXPECT_EQ(Tracks(d), std::vector<std::string>{"Track 01  [00:02]"}) << "no CD-TEXT";
             ChooseDrive(d, 2);
             EXPECT_TRUE(Tracks(d).empty()) << "no disc";
             EXPECT_FALSE(Enabled(d, kAddTracks));
             // Called directly because the button is disabled; with nothing chosen, the handler
             // must leave the dialog open.
             d.OnAddTracks();
             EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)) << "nothing to add";

             ChooseDrive(d, 0);
             ChooseTracks(d, {0, 1});
             d.SendMessage(WM_COMMAND, MAKEWPARAM(kAddTracks, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, kAddTracks)));
         }),
         {[] { return !OpenCD() && GPlaylist->GetSongCount() == 2; },
          [] {
              // Tracks 0 and 1 of drive 0, both counted from zero, unlike the numbers shown in the
              // drive list.
              EXPECT_STREQ(GPlaylist->GetSongAt(0)->m_strPath, "CDA=0:0");
              EXPECT_STREQ(GPlaylist->GetSongAt(1)->m_strPath, "CDA=0:1");
              // Track 2 runs from 00:02:00 to the data track at 00:03:00, hence one second.
              EXPECT_EQ(GPlaylist->GetSongAt(1)->m_strLength, "00:01");
              GPlayer->PlayID(static_cast<int32_t>(GPlaylist->GetSongAt(1)->m_nSongID), true);
          }},
         {[] { return g_pAudioCore->IsPlaying(); },
          [] { EXPECT_EQ(GPlaylist->GetActiveSong(), GPlaylist->GetSongAt(1)); }}});
}

// With no drive to ask about, even the drive info button is off, and cancelling leaves the
// playlist as it was.
TEST_F(AddCDTracksDlgTest, WithoutDrivesTheListsAreEmptyAndDriveInfoIsOff)
{
    setenv("QUORIX_CD_DRIVES", "", 1);
    Run({OpenDialog(), WhenOpen([](CAddCDTracksDlg& d) {
             EXPECT_EQ(d.GetDriveList().GetCount(), 0);
             EXPECT_TRUE(Tracks(d).empty());
             EXPECT_FALSE(Enabled(d, kDriveInfo));
             EXPECT_FALSE(Enabled(d, kAddTracks));
             d.SendMessage(WM_COMMAND, IDCANCEL, 0);
         }),
         {[] { return !OpenCD(); }, [] { EXPECT_TRUE(GPlaylist->IsEmpty()); }}});
}

}  // namespace
