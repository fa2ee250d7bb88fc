/*
 * Runs a playlist's arranges, updates and cancels on a background task and checks the rows,
 * titles, notices and access they leave behind. A request returns before its work ends, so the
 * tests wait for the task to go idle before reading a final result, or poll to catch it midway.
 * The playlist, the task and the recording services come from the shared fixture. Later tests
 * cancel, rewrite settings or clear the selection while the task still runs.
 */
#include "playlist/model/PlaylistAction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <set>
#include <thread>

#include "tests/playlist/PlaylistGroupingFixture.h"

namespace {

using quorix::test::HoldsInvariants;
using quorix::test::RowIDs;
using quorix::test::WaitFor;
using Rows = std::vector<std::string>;

class Action : public quorix::test::GroupingFixture {
protected:
    // Title, length, file name and path each sort these songs differently, and none gives 1, 2, 3,
    // 4, so an arrange that did nothing or used the wrong key shows up. Capitals matter too: a
    // case-blind title sort gives ids 2, 1, 4, 3, while a byte-wise one would put Charlie before
    // beta.
    void AddFour()
    {
        Add({.id = 1, .title = "beta", .length = 30.0f, .path = "/z/Alpha.mp3"});
        Add({.id = 2, .title = "Alpha", .length = 10.0f, .path = "/a/delta.ogg"});
        Add({.id = 3, .title = "delta", .length = 40.0f, .path = "/c/Charlie.flac"});
        Add({.id = 4, .title = "Charlie", .length = 20.0f, .path = "/b/bravo.mp3"});
    }
    // Returns once the arrange has ended, so callers can read the rows at once. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void ArrangeBy(int32_t key)
    {
        playlist.Arrange(key);
        ASSERT_TRUE(task.WaitIdle(playlist));
    }
};

}  // namespace

TEST_F(Action, ArrangeByKey)
{
    AddFour();
    struct Case {
        int32_t key;
        std::vector<DWORD> order;
    };
    // Each case starts from the order the last one left. By file name, Alpha, bravo, Charlie,
    // delta gives 1, 4, 3, 2; the folder plays no part, or id 2 under /a would lead.
    for (const Case& arrange : {Case{ARRANGE_KEY_LISTTITLE, {2, 1, 4, 3}}, Case{ARRANGE_KEY_LENGTH, {2, 4, 1, 3}},
                                Case{ARRANGE_KEY_FILENAME, {1, 4, 3, 2}}, Case{ARRANGE_KEY_PATH, {2, 4, 3, 1}}}) {
        ArrangeBy(arrange.key);
        EXPECT_EQ(RowIDs(playlist), arrange.order) << "key " << arrange.key;
        EXPECT_EQ(playlist.IsGrouped(), 0);
        EXPECT_TRUE(HoldsInvariants(playlist));
    }
    EXPECT_STREQ(playlist.GetGroupTitleFormat(), "");
    // An ungrouped list still reports two groups, so a count above zero does not mean it is
    // grouped.
    EXPECT_EQ(playlist.GetGroupCount(), 2);
    EXPECT_EQ(playlist.GetGroupField0(1), 4);
    EXPECT_EQ(playlist.GetGroupField1(1), 4);
}

TEST_F(Action, RandomArrangeKeepsEverySongOnce)
{
    for (DWORD id = 1; id <= 50; ++id)
        Add({.id = id, .title = "s"});
    ArrangeBy(ARRANGE_KEY_RANDOM);
    const std::vector<DWORD> order = RowIDs(playlist);
    // Fifty distinct ids show that no song was dropped or overwritten by another. The order itself
    // is random and stays unchecked.
    EXPECT_EQ(std::set<DWORD>(order.begin(), order.end()).size(), 50u);
    EXPECT_TRUE(HoldsInvariants(playlist));

    playlist.RemoveAllSongs();
    Add({.id = 99, .title = "one"});
    ArrangeBy(ARRANGE_KEY_RANDOM);
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{99}));
}

TEST_F(Action, ArrangeUngroupsAGroupedList)
{
    AddFour();
    GroupByArtist();
    ArrangeBy(ARRANGE_KEY_LENGTH);
    // Just four rows remain: the group heads are gone and the lengths run 10, 20, 30, 40.
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{2, 4, 1, 3}));
    for (int32_t row = 0; row < 4; ++row)
        EXPECT_EQ(playlist.GetSongAt(row)->m_pGroupHead, nullptr);
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Action, UpdateReportsOrRemovesUnreadableSongs)
{
    SetBoolSetting("quorix_cfg/playlist:try_to_parse_filename", false);
    AddFour();
    services.unreadable = {"/z/Alpha.mp3", "/c/Charlie.flac"};
    // The reporting pass must come first: it leaves the two unreadable songs in the list for the
    // removing pass to find.
    for (const bool removeOnError : {false, true}) {
        SetBoolSetting("quorix_cfg/playlist:remove_on_error", removeOnError);
        services.ClearCalls();
        playlist.UpdateSongs(1);
        ASSERT_TRUE(task.WaitIdle(playlist));
        // Two of the four songs can be read, and only those count as progress.
        EXPECT_EQ(playlist.GetUpdateProgress(), 2);
        EXPECT_EQ(services.Calls("notice"),
                  (std::vector<std::string>{removeOnError
                                                ? "notice Removed 2 songs because of Errors during Update."
                                                : "notice Found 2 songs with Errors during Update."}));
        EXPECT_TRUE(playlist.HasAccess(PLAYLIST_ACCESS_WRITE));
    }
    EXPECT_EQ(RowIDs(playlist), (std::vector<DWORD>{2, 4}));
    EXPECT_TRUE(HoldsInvariants(playlist));
}

TEST_F(Action, UpdateRequests)
{
    AddFour();
    // Mode 1 updates the whole list and mode 2 the selection; 0 is refused with an error.
    playlist.UpdateSongs(0);
    EXPECT_EQ(services.Calls("error"),
              (std::vector<std::string>{"error: Updating faild because of an internal failure."}));
    EXPECT_EQ(playlist.GetUpdateMode(), 0);

    // Only selected songs; a selection of nothing but group heads gives an empty list.
    playlist.Select_Add(1, 2);
    playlist.Select_Add(3, 2);
    playlist.UpdateSongs(2);
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_EQ(playlist.GetUpdateProgress(), 2);
    GroupByArtist();
    CPlaylistSelection heads;
    heads.SetSelected(0, 2, true);
    playlist.SetSelection(heads);
    playlist.UpdateSongs(2);
    EXPECT_EQ(playlist.GetAuxTableCount(), 0);
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_EQ(playlist.GetUpdateProgress(), 0);
}

TEST_F(Action, ASecondUpdateRequestStopsTheRunningOne)
{
    for (DWORD id = 1; id <= 400; ++id)
        Add({.id = id, .title = "s"});
    playlist.UpdateSongs(1);
    // The first update must be under way, or the second request would have nothing to stop.
    ASSERT_TRUE(WaitFor([&] { return playlist.GetUpdateProgress() > 0; }));
    playlist.UpdateSongs(1);
    ASSERT_TRUE(task.WaitIdle(playlist));
    // Fewer than 400 shows that the second request ended the first run and did not start a full
    // one of its own.
    EXPECT_LT(playlist.GetUpdateProgress(), 400);
    EXPECT_TRUE(playlist.HasAccess(PLAYLIST_ACCESS_ALL));
    EXPECT_TRUE(services.Calls("notice").empty());
    EXPECT_FALSE(playlist.IsCancelRequested());
    EXPECT_EQ(playlist.GetSongCount(), 400);
}

// Holds the action at its n-th repaint request while another thread cancels it.
TEST_F(Action, CancelAtAnyStepLosesNoSong)
{
    for (DWORD id = 1; id <= 6; ++id)
        Add({.id = id, .title = id % 2 ? "odd" : "even", .artist = id < 4 ? "low" : "<?>"});
    SetFormatter(4, "%artist", "%title");
    // Each round holds the action one repaint later, until a round ends before its stop is
    // reached.
    for (int stop = 1;; ++stop) {
        // A round that ran to completion leaves the list grouped; arranging by path ungroups it,
        // so every round starts ungrouped.
        if (playlist.IsGrouped() == 1)
            ArrangeBy(ARRANGE_KEY_PATH);
        const std::vector<DWORD> before = RowIDs(playlist);
        const CString formatBefore = playlist.GetGroupTitleFormat();
        std::atomic<int> seen{0};
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        services.onDirty = [&] {
            if (++seen != stop)
                return;
            held = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        playlist.Arrange_Sort(4);
        ASSERT_TRUE(WaitFor([&] { return held || !task.IsBusy(); }));
        const bool reached = held;
        // The cancel waits for the task to end, so calling it on this thread would block before
        // release is set.
        std::thread canceller([&] { playlist.CancelPlaylistAction(); });
        // The request must be visible before the action resumes, or it could run on past the step
        // under test.
        ASSERT_TRUE(WaitFor([&] { return playlist.IsCancelRequested() || !reached; }));
        release = true;
        canceller.join();
        // The callback refers to this round's locals, so it must go before they do.
        services.onDirty = nullptr;
        EXPECT_FALSE(task.IsBusy());
        EXPECT_EQ(playlist.GetArrangeState(), ARRANGE_STATE_IDLE);
        EXPECT_TRUE(playlist.HasAccess(PLAYLIST_ACCESS_ALL)) << "step " << stop;
        EXPECT_TRUE(HoldsInvariants(playlist)) << "step " << stop;
        EXPECT_EQ(playlist.GetSongIDCount(), 6) << "step " << stop;
        // Only two outcomes are allowed: the old order and format untouched, or the finished
        // grouping.
        if (playlist.IsGrouped() == 0) {
            EXPECT_EQ(RowIDs(playlist), before) << "step " << stop;
            EXPECT_STREQ(playlist.GetGroupTitleFormat(), formatBefore) << "step " << stop;
        } else {
            // Ids 1 to 3 fall under low and 4 to 6 under misc, each group sorted by title.
            EXPECT_EQ(RowTexts(), (Rows{"[low]", "even", "odd", "odd", "[misc]", "even", "even", "odd"}));
        }
        if (!reached)
            break;
    }
}

// The options dialog rewrites the title formats and its check boxes in place
// on the main thread, and publishes them, while an update re-reads and
// retitles the songs on the task's thread: each song is titled by one
// publish's formats, whole.
TEST_F(Action, SettingsRewrittenWhileAnUpdateRunsReachEachSongWhole)
{
    constexpr DWORD kSongs = 200;
    for (DWORD id = 1; id <= kSongs; ++id)
        Add({.id = id, .title = "Song"});
    const auto setText = [](const char* path, const std::string& text) {
        g_ConfigSettings.GetOrAddValue(path, ConfigKind_String, 1, 0).SetFirstString(text.c_str());
    };
    // A longer format than the last, so that each rewrite gives up the text the last one held.
    const std::string tail(300, '-');
    const std::string formats[] = {"$upper(%filename)", "$lower(%filename)" + tail};
    setText("quorix_cfg/playlist:title_parser", "");
    const auto rewrite = [&](int round) {
        // Both formats are set before the last call publishes them; publishing earlier would pair
        // a new format with an old one.
        setText("quorix_cfg/playlist/title_format:listing", formats[round % 2]);
        setText("quorix_cfg/alpha_splash:format", formats[round % 2]);
        SetBoolSetting("quorix_cfg/playlist:remove_on_error", false);
        // Publishes the round's settings.
        SetBoolSetting("quorix_cfg/playlist:try_to_parse_filename", round % 2 != 0);
    };

    // Publishes valid formats before the update starts, so even the first song gets one of the two
    // expected titles.
    rewrite(0);
    playlist.UpdateSongs(1);
    for (int round = 1; task.IsBusy() || playlist.GetArrangeState() != ARRANGE_STATE_IDLE; ++round) {
        rewrite(round);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.WaitIdle(playlist));
    EXPECT_EQ(playlist.GetUpdateProgress(), static_cast<int32_t>(kSongs));
    // A mix of two rounds, such as SONG followed by dashes, matches neither title and fails.
    const std::set<std::string> whole = {"SONG", "song" + tail};
    for (int32_t row = 0; row < playlist.GetSongCount(); ++row) {
        const CSong* song = playlist.GetSongAt(row);
        EXPECT_TRUE(whole.contains(song->m_strListTitle.str())) << row << ": " << song->m_strListTitle.str();
        EXPECT_TRUE(whole.contains(song->m_strSplashTitle.str())) << row << ": " << song->m_strSplashTitle.str();
    }
}

// The playlist window clears the selection on the main thread (the Refresh
// an arrange posts) and reads it while the arrange clears it on the task's
// thread under the playlist's lock, which the main thread does not take.
TEST_F(Action, TheSelectionClearedOnBothThreadsDuringAnArrange)
{
    constexpr DWORD kSongs = 2000;
    for (DWORD id = 1; id <= kSongs; ++id)
        Add({.id = id, .title = "s"});
    for (int run = 0; run < 3; ++run) {
        playlist.Select_Add(static_cast<int32_t>(run), 2);
        playlist.Arrange(ARRANGE_KEY_RANDOM);
        while (task.IsBusy() || playlist.GetArrangeState() != ARRANGE_STATE_IDLE) {
            // Nothing selects a row after the arrange starts, so the selection must read empty
            // whichever thread cleared it last.
            playlist.Select_Clear();
            EXPECT_FALSE(playlist.IsSelected(run));
            EXPECT_EQ(playlist.GetSelectionCount(), 0);
        }
        ASSERT_TRUE(task.WaitIdle(playlist));
        EXPECT_EQ(playlist.GetSelectionCount(), 0);
        EXPECT_EQ(playlist.GetSelectedLength(), 0.0f);
    }
    EXPECT_TRUE(HoldsInvariants(playlist));
}
