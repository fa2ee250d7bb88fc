/*
 * Runs the whole program on six short songs and drives its jump dialog through messages and
 * injected keys. SetUp makes the files; RunOnSongs puts the loading and titling stages in front of
 * each test's own, so a test can rely on the playlist indexes matching kTitles. PressJ, WhenOpen
 * and WhenClosed then build the steps that open the dialog, act in it and wait for it to go. Keys
 * take effect after an action returns, so their results are checked in a later stage.
 */
#include "dialogs/SongJumpDialog.h"

#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "runtime/locks/AccessLockMgr.h"
#include "tests/dialogs/DialogWatchdog.h"
#include "tests/dialogs/options/OptionsAppFixture.h"
#include "tests/platform/audiolib/Media.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The list titles the songs get, in playlist order; the last one is made a
// group head.
const std::vector<std::string> kTitles = {"Alpha Beta One", "Beta Gamma", "Alphabet Soup", "Delta Blues",
                                          "Ärger im Büro", "Alpha Group"};

// Null when another kind of window, or none, is active. The stages therefore take "closed" to mean
// that the dialog is not the active window.
CSongJumpDialog* OpenJump()
{
    return dynamic_cast<CSongJumpDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
}

std::vector<std::string> Listed(CSongJumpDialog& dialog)
{
    std::vector<std::string> titles;
    for (int i = 0; i < dialog.GetList().GetCount(); ++i)
        titles.push_back(dialog.GetList().GetItemText(i).GetString());
    return titles;
}

// Callers read the list right after this, so the dialog must have filtered it by the time the text
// is set.
void Search(CSongJumpDialog& dialog, const char* text) { ::SetWindowTextA(dialog.GetEdit().m_hWnd, text); }

// The modifier stays down until the test lets it go: the keys are read
// when the dialog's loop takes the message.
void PressWith(WPARAM modifier, WPARAM key)
{
    // The modifier goes in first so that it is already down when the key arrives.
    quorix::win::InjectKey(WM_KEYDOWN, modifier);
    PressKey(key);
}

class SongJumpDialogTest : public OptionsAppFixture {
protected:
    void SetUp() override
    {
        OptionsAppFixture::SetUp();
        // Long enough that a song started by the dialog is still playing when the test looks.
        const std::string wav = media::Wav("jump.wav", "10 sine 440 vol 0.3");
        // One sound is copied under six names, jump0.wav to jump5.wav, to give each title a file
        // of its own; copies left by an earlier test are overwritten.
        for (size_t i = 0; i < kTitles.size(); ++i) {
            const std::filesystem::path copy = media::Folder() / ("jump" + std::to_string(i) + ".wav");
            std::filesystem::copy_file(wav, copy, std::filesystem::copy_options::overwrite_existing);
            files.push_back(copy.string());
        }
    }

    // The songs loaded through the loading manager, then given their titles.
    std::vector<Stage> Loaded() const
    {
        // Appending goes through the loading manager and may finish later, so a second stage waits
        // for all six songs before it touches any by index.
        return {{[] { return GLoadingMgr && GPlaylist; },
                 [this] {
                     for (const std::string& file : files)
                         GLoadingMgr->HandleFileInput_Append(file.c_str(), CString(), nullptr);
                 }},
                {[] { return GPlaylist->GetSongCount() == static_cast<int32_t>(kTitles.size()); },
                 [] {
                     // Held to the end of the action, over every change to the songs.
                     CPlaylist::Access access(*GPlaylist, "test", ACCESS_ID_NONE);
                     for (size_t i = 0; i < kTitles.size(); ++i)
                         GPlaylist->GetSongAt(static_cast<int32_t>(i))->m_strListTitle = kTitles[i].c_str();
                     // Marks "Alpha Group" as a group head, which the dialog must leave out:
                     // searching "group" is expected to list nothing.
                     GPlaylist->GetSongAt(static_cast<int32_t>(kTitles.size() - 1))->m_nFlags |= SONGFLAG_GROUPHEAD;
                 }}};
    }
    static Stage PressJ()
    {
        // Posted, not sent: a send would return once the dialog had closed, and the stages that
        // work in it could not follow. Waiting for no open dialog keeps a second opening from
        // overlapping the first.
        return {[] { return GQuorixWnd && !OpenJump(); }, [] { GQuorixWnd->PostMessage(WM_COMMAND, 271, 0); }};
    }
    static Stage WhenOpen(std::function<void(CSongJumpDialog&)> action)
    {
        // Visibility is asked for as well, so an action does not run on a dialog that is still
        // being set up.
        return {[] { return OpenJump() && ::IsWindowVisible(OpenJump()->m_hWnd); },
                [action] { action(*OpenJump()); }};
    }
    static Stage WhenClosed(std::function<void()> action)
    {
        return {[] { return OpenJump() == nullptr; }, std::move(action)};
    }

    // Runs the program on the songs; the main window closes after the stages.
    void RunOnSongs(std::vector<Stage> stages)
    {
        std::vector<Stage> all = Loaded();
        all.insert(all.end(), stages.begin(), stages.end());
        // Created before the run so that it watches all of it; an empty list afterwards means it
        // had no window to end.
        DialogWatchdog watchdog;
        RunStages(std::move(all));
        EXPECT_EQ(watchdog.Ended(), std::vector<std::string>()) << "windows left open";
        // A run cut short leaves no held Shift to the next test.
        if (::GetKeyState(VK_SHIFT) < 0)
            quorix::win::InjectKey(WM_KEYUP, VK_SHIFT);
    }

    // Paths in the order of kTitles, filled by SetUp and appended in that order by Loaded.
    std::vector<std::string> files;
};

TEST_F(SongJumpDialogTest, TypingListsTheSongsHoldingEveryWordInPlaylistOrder)
{
    RunOnSongs({PressJ(), WhenOpen([](CSongJumpDialog& d) {
                    CString caption;
                    d.GetWindowText(caption);
                    EXPECT_STREQ(caption, "Jump 2 Song");
                    EXPECT_EQ(::GetWindow(d.m_hWnd, GW_OWNER), GQuorixWnd->m_hWnd);
                    EXPECT_EQ(::GetFocus(), d.GetEdit().m_hWnd) << "the typing goes to the edit";
                    // Words are split at spaces and each must occur somewhere in the title, in any
                    // order and case. So "BET alp" finds "Alphabet Soup", where both are parts of
                    // one word, but "beta alpha" does not, as "Alphabet" has no "beta". Blank
                    // searches list everything but the group head.
                    const struct {
                        const char* search;
                        std::vector<std::string> listed;
                    } cases[] = {
                        {"", {"Alpha Beta One", "Beta Gamma", "Alphabet Soup", "Delta Blues", "Ärger im Büro"}},
                        {"   ", {"Alpha Beta One", "Beta Gamma", "Alphabet Soup", "Delta Blues", "Ärger im Büro"}},
                        {"beta alpha", {"Alpha Beta One"}},
                        {"  BET   alp ", {"Alpha Beta One", "Alphabet Soup"}},
                        {"gamma", {"Beta Gamma"}},
                        {"ÄRGER BÜRO", {"Ärger im Büro"}},
                        {"group", {}},
                        {"alpha zeta", {}},
                    };
                    for (const auto& c : cases) {
                        Search(d, c.search);
                        EXPECT_EQ(Listed(d), c.listed) << '"' << c.search << '"';
                    }
                    Search(d, "beta");
                    EXPECT_EQ(d.GetList().GetCursor(), 0) << "the cursor starts on the first hit";
                    // Row 1 is "Beta Gamma", also song 1 of the playlist; the row's data is the
                    // song's id, not its index.
                    EXPECT_EQ(d.GetList().GetItemData(1), GPlaylist->GetSongAt(1)->m_nSongID);
                    // Without this the dialog would stay open and the run could not end by itself.
                    d.EndDialog(IDCANCEL);
                })});
    EXPECT_FALSE(unfinished) << "the stage " << pending << " never came";
}

// The closed dialog's list once stopped the thread's timer that had its tip
// timer's number; run alone, that was this test's own script.
TEST_F(SongJumpDialogTest, EnterPlaysShiftEnterSelectsAndNothingListedKeepsTheDialogOpen)
{
    bool stayed = false;
    RunOnSongs({PressJ(),
                WhenOpen([](CSongJumpDialog& d) {
                    Search(d, "nothing like it");
                    // No row is listed, so Enter must do nothing; the next stage waits for an open
                    // dialog and would not come if this had closed it.
                    PressKey(VK_RETURN);
                }),
                WhenOpen([&](CSongJumpDialog& d) {
                    stayed = true;
                    // One hit, "Delta Blues", which is song 3 of the playlist.
                    Search(d, "blues");
                    PressWith(VK_SHIFT, VK_RETURN);
                }),
                WhenClosed([] {
                    // Let go before the dialog opens again, or the plain Enter below would be read
                    // as Shift+Enter and select instead of play.
                    quorix::win::InjectKey(WM_KEYUP, VK_SHIFT);
                    EXPECT_TRUE(GPlaylist->IsSelected(3)) << "Shift+Enter selects the song";
                    EXPECT_EQ(GPlaylist->GetSelectionCount(), 1);
                    EXPECT_TRUE(g_pAudioCore->IsStopped()) << "and plays nothing";
                }),
                PressJ(),
                WhenOpen([](CSongJumpDialog& d) {
                    Search(d, "beta");
                    // "beta" has two hits. Going round at the end takes the cursor from 0 to 1, 0
                    // and 1, which the next stage expects; stopping at the last row would leave it
                    // on 0.
                    PressKey(VK_DOWN);
                    PressKey(VK_DOWN);
                    PressKey(VK_UP);
                }),
                WhenOpen([](CSongJumpDialog& d) {
                    EXPECT_EQ(d.GetList().GetCursor(), 1);
                    PressKey(VK_RETURN);
                }),
                {[] { return !OpenJump() && GPlaylist->GetActiveSong(); },
                 [] { EXPECT_EQ(GPlaylist->GetActiveSong(), GPlaylist->GetSongAt(1)) << "Enter plays the song"; }}});
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(unfinished) << "the stage " << pending << " never came";
}

TEST_F(SongJumpDialogTest, ASongRemovedMeanwhileIsNotChosenAndTheDialogStays)
{
    RunOnSongs({PressJ(), WhenOpen([](CSongJumpDialog& d) {
                    Search(d, "gamma");
                    {
                        // The inner block gives the playlist access back before the dialog is
                        // asked to play, so the choice does not run while the test still holds it.
                        CPlaylist::Access access(*GPlaylist, "test", ACCESS_ID_NONE);
                        GPlaylist->RemoveSongAt(1, false, false, access.Id(), false, true);
                    }
                    // Called directly, with the row of the removed song chosen by the search
                    // before it, to meet an id the playlist no longer has.
                    d.OnClose2Play();
                    EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
                    // Zero means no song was taken.
                    EXPECT_EQ(d.GetSongID(), 0u);
                    d.EndDialog(IDCANCEL);
                })});
    EXPECT_FALSE(unfinished) << "the stage " << pending << " never came";
}

TEST_F(SongJumpDialogTest, StaysOnTopWithTheMainWindow)
{
    RunOnSongs({{[] { return GQuorixWnd && GQuorixWnd->m_hWnd; },
                 [] {
                     // The command switches the state over, so it is sent just when the window is
                     // not yet on top. Sending it, not posting, has the state set before the
                     // dialog opens.
                     if (!GQuorixWnd->IsAlwaysOnTop())
                         GQuorixWnd->SendMessage(WM_COMMAND, 40210, 0);
                 }},
                PressJ(), WhenOpen([](CSongJumpDialog& d) {
                    EXPECT_TRUE(::GetWindowLongPtrA(d.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
                    d.EndDialog(IDCANCEL);
                    // Switches it back, so the main window does not end the run on top.
                    GQuorixWnd->SendMessage(WM_COMMAND, 40210, 0);
                })});
    EXPECT_FALSE(unfinished) << "the stage " << pending << " never came";
}

}  // namespace
