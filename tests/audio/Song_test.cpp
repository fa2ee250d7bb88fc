/*
 * Checks the state of a CSong in memory: its defaults, what Reset clears, and how group heads and
 * group keys are built. A head refers to its members by address, and each added member points back
 * to the head. Adding, removing and clearing members recompute the head's length and its text, so
 * the two have to stay in step. Group keys are built from the tags, with fixed or file-based texts
 * where tags are missing.
 */
#include <gtest/gtest.h>

#include "audio/Song.h"
#include "runtime/text/NumberFormat.h"
#include "tests/audio/AudioTestServices.h"

namespace {

using quorix::test::LoadSong;
using quorix::test::SetTags;

TEST(Song, NewEntryIsUnloaded)
{
    const CSong song;
    // All bits set stands for "no identifier yet"; 0 is not free for this, as group heads use it.
    EXPECT_EQ(song.m_nSongID, 0xFFFFFFFFu);
    EXPECT_EQ(song.m_nIndex, -1);
    EXPECT_EQ(song.m_nFormat, SONGFORMAT_NONE);
    EXPECT_EQ(song.m_nFlags, 0);
    EXPECT_STREQ(song.m_strLength, "00:00");
    EXPECT_STREQ(song.m_strBitrate, "N/A");
    for (const CString* tag : {&song.m_strTitle, &song.m_strArtist, &song.m_strAlbum, &song.m_strYear,
             &song.m_strTrack, &song.m_strGenre})
        EXPECT_STREQ(*tag, "<?>");
    for (const CString* icy : {&song.m_strIcyName, &song.m_strIcyGenre, &song.m_strIcyPub, &song.m_strIcyUrl,
             &song.m_strIcyIrc, &song.m_strIcyIcq, &song.m_strIcyAim})
        EXPECT_STREQ(*icy, "N/A");
    // The length starts as unknown (-1) although its text starts as "00:00"; the two agree only
    // once a length has been set.
    EXPECT_EQ(song.m_fLength, -1.0f);
    EXPECT_EQ(song.m_tModified, -1);
    EXPECT_EQ(song.m_nFileSize, -1);
    EXPECT_EQ(song.GetGroupMemberCount(), 0);
    EXPECT_TRUE(song.HasNoGroupMembers());
}

TEST(Song, ResetKeepsOnlyTheMeaninglessFlagsAndTheStreamData)
{
    CSong song;
    LoadSong(song, SONGFORMAT_STREAM, "http://radio.example.org:8000/");
    song.m_nFlags = 0xFF;
    song.m_arIcyHeaders.Add("icy-name:X");
    song.SetStreamTitle("StreamTitle='A';");
    song.m_strArtist = "Artist";
    song.m_nError = 12;

    song.Reset();
    // Of the eight bits set above, only 0x80 and 0x40 outlive the reset.
    EXPECT_EQ(song.m_nFlags, 0xC0);
    EXPECT_EQ(song.m_nFormat, SONGFORMAT_NONE);
    EXPECT_TRUE(song.m_strPath.IsEmpty());
    EXPECT_STREQ(song.m_strArtist, "<?>");
    EXPECT_EQ(song.m_nError, 0);
    // The headers and the stream title are not cleared, so a caller that reuses the entry for
    // another station has to replace them itself.
    EXPECT_EQ(song.m_arIcyHeaders.GetSize(), 1);
    EXPECT_STREQ(song.GetStreamTitle(), "StreamTitle='A';");
}

TEST(Song, SetGroupHeadMakesALoadedHead)
{
    CSong head;
    head.m_nFlags = SONGFLAG_FAVORITE;
    head.SetGroupHead("Artist - Album");
    // The head's flags are added to those already set, which is why the favorite mark is still
    // there.
    EXPECT_EQ(head.m_nFlags, SONGFLAG_FAVORITE | SONGFLAG_LOADED | SONGFLAG_GROUPHEAD);
    EXPECT_EQ(head.m_nFormat, SONGFORMAT_GROUPHEAD);
    EXPECT_EQ(head.m_nSongID, 0u);
    EXPECT_STREQ(head.m_strPath, "[GroupHead]");
    EXPECT_STREQ(head.m_strGroupedTitle, "Artist - Album");
    EXPECT_STREQ(head.m_strTitle, "Artist - Album");
    EXPECT_EQ(head.m_fLength, 0.0f);
}

TEST(Song, GroupMembersKeepTheSummedLength)
{
    quorix::test::FakeAudioServices services;
    CSong head;
    head.SetGroupHead("G");
    CSong first;
    CSong second;
    CSong stranger;
    first.m_fLength = 61.5f;
    second.m_fLength = 60.0f;

    head.AddGroupMember(&first);
    head.AddGroupMember(&second);
    EXPECT_EQ(head.m_fLength, 121.5f);
    // The sum is 61.5 + 60 = 121.5 seconds, and the text is made from the whole 121: two minutes
    // and one second.
    EXPECT_STREQ(head.m_strLength, FormatDuration(121, true));
    EXPECT_STREQ(head.m_strLength, "2:01 Minutes");
    EXPECT_EQ(first.m_pGroupHead, &head);
    EXPECT_EQ(head.GetGroupMember(0), &first);
    EXPECT_EQ(head.GetGroupMember(1), &second);
    // Indexes outside 0 to count - 1 give null, on either side of the range.
    EXPECT_EQ(head.GetGroupMember(-1), nullptr);
    EXPECT_EQ(head.GetGroupMember(2), nullptr);

    // Removing a song that is no member changes neither the count nor the sum.
    head.RemoveGroupMember(&stranger);
    EXPECT_EQ(head.GetGroupMemberCount(), 2);
    EXPECT_EQ(head.m_fLength, 121.5f);

    head.RemoveGroupMember(&first);
    EXPECT_EQ(head.GetGroupMemberCount(), 1);
    EXPECT_EQ(head.GetGroupMember(0), &second);
    EXPECT_EQ(head.m_fLength, 60.0f);
    EXPECT_STREQ(head.m_strLength, "1:00 Minute");

    head.ClearGroupMembers();
    EXPECT_TRUE(head.HasNoGroupMembers());
    EXPECT_EQ(head.m_fLength, 0.0f);
    EXPECT_STREQ(head.m_strLength, "0 Second");

    // Clearing an empty group leaves its length text alone.
    head.m_strLength = "kept";
    head.ClearGroupMembers();
    EXPECT_STREQ(head.m_strLength, "kept");
}

TEST(Song, BuildGroupKeysFallsBackToMisc)
{
    quorix::test::FakeAudioServices services;
    CSong song;
    LoadSong(song, SONGFORMAT_MP3, "/music/01 Intro.mp3");
    SetTags(song, {.title = "Intro", .track = "1/9"});
    song.BuildGroupKeys();
    EXPECT_STREQ(song.m_strGroupName, "misc");
    // The track "1/9" is cut at the slash and put before the title.
    EXPECT_STREQ(song.m_strGroupedTitle, "1 - Intro");
    EXPECT_STREQ(song.m_strGroupKey, "misc | 1 - Intro");

    SetTags(song, {.artist = "Artist", .album = "Album"});
    song.BuildGroupKeys();
    EXPECT_STREQ(song.m_strGroupName, "Artist - Album");
    // With no title known any more, the file name without its folder and extension takes its
    // place.
    EXPECT_STREQ(song.m_strGroupedTitle, "01 Intro");
    EXPECT_STREQ(song.m_strGroupKey, "Artist - Album | 01 Intro");
    // FormatTitle reports false when a field named in the pattern has no value, which here holds
    // for the title but not for the artist.
    EXPECT_FALSE(song.FormatTitle("%title"));
    EXPECT_TRUE(song.FormatTitle("%artist"));

    song.ClearGroupKeys();
    EXPECT_TRUE(song.m_strGroupName.IsEmpty());
    EXPECT_TRUE(song.m_strGroupKey.IsEmpty());
    // Clearing empties the name and the key but leaves the grouped title, which is also shown.
    EXPECT_STREQ(song.m_strGroupedTitle, "01 Intro");
}

}  // namespace
