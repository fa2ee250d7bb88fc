/*
 * Sets up one playlist per test together with the fake services and the action task it relies on,
 * and offers shortcuts to write settings, append songs and read the rows back as text. A grouping
 * test typically adds songs, groups them through GroupByArtist and compares RowTexts with the
 * expected rows. Sorting is requested on the test thread but finished by the task, so results are
 * read only after WaitIdle.
 */
#pragma once
// A playlist with the "PlaylistAction" task and grouping formatters, for the
// tests of grouping, arranging and updating.

#include <gtest/gtest.h>

#include <string>

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "tests/config/KeptSettings.h"
#include "tests/playlist/PlaylistTestServices.h"

namespace quorix::test {

class GroupingFixture : public testing::Test {
protected:
    GroupingFixture()
    {
        // The shell registers the listing format at start-up.
        g_ConfigSettings.GetOrAddValue("quorix_cfg/playlist/title_format:listing", ConfigKind_String, 1, 0)
            .SetFirstString("%title");
        PublishedSettings::Publish();
    }
    // This body runs before the members are destroyed, so the songs are removed while the services
    // and the task still exist.
    ~GroupingFixture() override
    {
        playlist.SetAccessFlag(PLAYLIST_ACCESS_ALL, true, ACCESS_ID_NONE);
        playlist.RemoveAllSongs();
    }

    static void SetFormatter(int item, const char* groupHead, const char* songTitle)
    {
        // Item 1 gives keys such as "quorix_grouping/formater/item_01:name"; the zero is fixed
        // text, so only items 0 to 9 give two digits.
        const std::string prefix = "quorix_grouping/formater/item_0" + std::to_string(item) + ":";
        g_ConfigFormater.GetOrAddValue((prefix + "name").c_str(), ConfigKind_String, 1, 0).SetFirstString("test");
        g_ConfigFormater.GetOrAddValue((prefix + "group_head").c_str(), ConfigKind_String, 1, 0)
            .SetFirstString(groupHead);
        g_ConfigFormater.GetOrAddValue((prefix + "song_title").c_str(), ConfigKind_String, 1, 0)
            .SetFirstString(songTitle);
    }

    static void SetBoolSetting(const char* path, bool value)
    {
        g_ConfigSettings.GetOrAddValue(path, ConfigKind_Bool, 1, 0).SetFirstBool(value);
        PublishedSettings::Publish();
    }

    void Add(const SongFields& fields) { playlist.AppendSong(MakeSong(fields), false, false, true, ACCESS_ID_NONE); }

    // Arranges by formatter 1: grouped by artist, songs by title.
    void GroupByArtist()
    {
        SetFormatter(1, "%artist", "%title");
        playlist.Arrange_Sort(1);
        // A failed assertion leaves only this helper; the calling test goes on unless it checks
        // HasFatalFailure.
        ASSERT_TRUE(task.WaitIdle(playlist));
        ASSERT_EQ(playlist.IsGrouped(), 1);
    }

    // Each row as its group text ("[...]") or song title.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < playlist.GetSongCount(); ++row) {
            const CSong* entry = playlist.GetSongAt(row);
            rows.push_back(entry->m_nFlags & SONGFLAG_GROUPHEAD ? "[" + entry->m_strGroupedTitle.str() + "]"
                                                                : entry->m_strTitle.str());
        }
        return rows;
    }

    // The order matters: this member is built before the constructor writes settings and destroyed
    // last, while task goes first, with the playlist and services it uses still alive.
    KeptSettings keptSettings;
    CPlaylist playlist;
    FakePlaylistServices services{playlist};
    ActionTask task;
};

}  // namespace quorix::test
