/*
 * Drives the saving and loading of XPL playlists, along with the M3U and PLS saves that report
 * errors the same way, against real files in the test home while player and message boxes are
 * faked. FakeFileServices installs itself as the file services and records what a load asks of the
 * player in one ordered list, so whole sequences can be compared. The fixture XPLPlaylistTest
 * joins it to a playlist and that list's own services, and turns hibernate on before each test.
 * The usual path is to save a list or build its bytes, change the file, the settings or the file
 * rights, load it, and then compare songs, messages and the files left on disk.
 */
#include "playlist/files/XPLPlaylist.h"

#include "config/ConfigKind.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/model/Playlist.h"
#include "playlist/files/PlaylistFileServices.h"
#include "playlist/files/XPLFile.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/WithoutFileRights.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/config/KeptSettings.h"
#include "tests/playlist/PlaylistTestServices.h"
#include "tests/playlist/XPLBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include <sys/stat.h>

using quorix::test::Home;
using quorix::test::MakeSong;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;
using quorix::test::XPLBytes;

namespace {

namespace fs = std::filesystem;

// The constructor installs the object globally and the destructor clears the pointer, so only one
// may live at a time: a second would take over the calls, and its end would leave none installed
// for the first.
class FakeFileServices : public PlaylistFileServices {
public:
    FakeFileServices() { SetPlaylistFileServices(this); }
    ~FakeFileServices() override { SetPlaylistFileServices(nullptr); }

    void LoadingMgr_SetLoadingPlaylist(bool loading) override { calls.push_back(loading ? "loading" : "loaded"); }
    // Counts down one step per call and answers true once. With stopAfter = 2 the first call
    // leaves 1, the second 0, and the third reaches -1 and says stop; from then on the first
    // operand is false again and the counter stays put. The initial -1 therefore means that the
    // loader is not stopped at all.
    bool LoadingMgr_IsStopping() override { return stopAfter >= 0 && --stopAfter < 0; }
    // A playingID of 0 doubles as "stopped", so a test starts the fake player just by setting an
    // ID.
    bool AudioCore_IsStopped() override { return playingID == 0; }
    bool AudioCore_IsPaused() override { return paused; }
    int64_t AudioCore_GetPositionBytes() override { return 123456; }
    float AudioCore_GetPitch() override { return 1.5f; }
    DWORD Player_GetCurrentSongID() override { return playingID; }
    void Player_SetStartPaused(bool p) override { calls.push_back(p ? "start-paused" : "start-playing"); }
    void Player_PlayID(DWORD id) override { calls.push_back("play " + std::to_string(id)); }
    void Player_Pause() override { calls.push_back("pause"); }
    void Player_Seek(int32_t mode, int64_t value) override
    {
        calls.push_back("seek " + std::to_string(mode) + " " + std::to_string(value));
    }
    void Player_SetRepeatSongID(int32_t id) override { calls.push_back("repeat " + std::to_string(id)); }
    void Player_SetChannelAttribute(int32_t kind, float value) override
    {
        // std::to_string prints a float with six decimals, so 1.5f is recorded as "1.500000" and
        // the expected strings have to be spelled that way.
        calls.push_back("attribute " + std::to_string(kind) + " " + std::to_string(value));
    }
    void MessageBox_Info(const CString& text) override { calls.push_back("info: " + text.str()); }
    // Among the playlist's own, so that every error of a load or a save reads in one list.
    void MessageBox_Error(const CString& text) override { GetPlaylistServices().MessageBox_Error(text); }

    // Player calls, loading flags and info boxes share this one list so that their order relative
    // to each other can be checked. Errors go to the playlist services instead and are read there
    // with Calls("error").
    std::vector<std::string> calls;
    DWORD playingID = 0;
    bool paused = false;
    int stopAfter = -1;
};

// Only the main switch follows the argument. The eight options for single parts of the state are
// set to true either way, so a test that passes false shows the effect of the main switch alone.
void SetHibernate(bool enabled)
{
    const auto set = [](const char* path, bool on) {
        g_ConfigSettings.GetOrAddValue(path, ConfigKind_Bool, 1, 1).SetFirstBool(on);
    };
    set("quorix_cfg/playlist/hybernate:enabled", enabled);
    for (const char* key : {"played_song", "seek_position", "pitch", "paused", "repeat", "play_as_next", "selection",
                            "scroll_position"})
        set((std::string("quorix_cfg/playlist/hybernate/save:") + key).c_str(), true);
    // Published once at the end, so that the main switch and the eight options take effect
    // together.
    PublishedSettings::Publish();
}

class XPLPlaylistTest : public testing::Test {
protected:
    XPLPlaylistTest() { SetHibernate(true); }
    // A destructor body runs before the members are destroyed, so the songs leave the list while
    // the fake services are still installed.
    ~XPLPlaylistTest() override { playlist.RemoveAllSongs(); }

    // A grouped list: head A with two songs, head B with one; song 2 favourite.
    void FillGrouped(CPlaylist& target)
    {
        // The result has five entries: index 0 is head A, 1 and 2 are songs 1 and 2, index 3 is
        // head B, and 4 is song 3. Tests below rely on these positions, and on heads counting as
        // entries while using up none of the IDs.
        target.SetGrouped(1);
        target.SetGroupFormats("%artist", "%title");
        DWORD id = 1;
        for (const char* artist : {"A", "B"}) {
            auto* head = new CSong;
            head->SetGroupHead(artist);
            target.AppendSong(head, false, false, false, ACCESS_ID_NONE);
            for (int i = 0; i < (artist[0] == 'A' ? 2 : 1); ++i) {
                // The temporary string behind the title lives until the end of this declaration,
                // so its pointer stays valid for the whole MakeSong call.
                CSong* song = MakeSong({.id = id, .title = ("t" + std::to_string(id)).c_str(), .artist = artist});
                if (id == 2)
                    song->m_nFlags |= SONGFLAG_FAVORITE;
                // The song is joined to its head before it is appended, and the head is already in
                // the list by then, so the list meets each group in order: head first, then its
                // members.
                head->AddGroupMember(song);
                target.AppendSong(song, false, false, false, ACCESS_ID_NONE);
                ++id;
            }
        }
    }

    // Returns the songs in list order, heads included. The pointers are borrowed from the list, so
    // use them before the list is emptied, as the callers do by saving first and removing
    // afterwards.
    std::vector<CSong*> Entries(const CPlaylist& source) const
    {
        std::vector<CSong*> entries;
        for (int32_t i = 0; i < source.GetSongCount(); ++i)
            entries.push_back(source.GetSongAt(i));
        return entries;
    }

    CString Path(const char* name) const { return (Home() / name).c_str(); }

    // Made here, the test's thread is the main thread: restoring runs at once.
    quorix::test::KeptSettings keptSettings;
    MainThreadCalls mainThread;
    CPlaylist playlist;
    // Built on playlist, so it has to be declared after it. Members are destroyed in reverse
    // order: the file services go first, then these services, and the list after both.
    quorix::test::FakePlaylistServices services{playlist};
    FakeFileServices files;
};

}  // namespace

TEST_F(XPLPlaylistTest, SaveAndLoadRestoresEntriesGroupsAndState)
{
    FillGrouped(playlist);
    playlist.Select_Single(2);
    services.playAsNextSongID = 3;
    files.playingID = 2;
    files.paused = true;
    // The name is given without an extension, and the file is looked up as "list.xpl" below: the
    // save adds the extension.
    ASSERT_TRUE(playlist.SavePlaylist2XPL(Path("list")));

    XPLImage image;
    const char* error = nullptr;
    ASSERT_EQ(XPL_ReadImage(Path("list.xpl"), image, error), XPLReadResult::Ok);
    EXPECT_EQ(image.header.nGrouped, 1);
    // The header stores positions in the list, not song IDs. Song 2 sits at index 2 by
    // coincidence, but the song to play next has ID 3 and is stored as index 4, because the two
    // heads take up positions as well.
    EXPECT_EQ(image.header.nPlayedIndex, 2);
    EXPECT_EQ(image.header.nPosition, 123456);
    EXPECT_TRUE(image.header.bPaused);
    EXPECT_EQ(image.header.nPlayAsNextIndex, 4);
    EXPECT_EQ(image.header.nSelectionIndex, 2);

    CPlaylist other;
    // XPL_LoadPlaylist is given no target list. Creating these services after the fixture's own is
    // what directs the load into this second list.
    quorix::test::FakePlaylistServices otherServices{other};
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    ASSERT_EQ(other.GetSongCount(), 5);
    EXPECT_EQ(other.IsGrouped(), 1);
    EXPECT_EQ(other.GetGroupTitleFormat(), "%artist");
    EXPECT_EQ(other.GetGroupItemTitleFormat(), "%title");
    const CSong* headA = other.GetSongAt(0);
    EXPECT_EQ(headA->m_nFlags & SONGFLAG_GROUPHEAD, SONGFLAG_GROUPHEAD);
    EXPECT_EQ(headA->GetGroupMemberCount(), 2);
    EXPECT_EQ(other.GetSongAt(4)->m_pGroupHead, other.GetSongAt(3));
    const CSong* played = other.GetSongAt(2);
    EXPECT_EQ(played->m_strTitle, "t2");
    EXPECT_EQ(played->m_nFlags & SONGFLAG_FAVORITE, SONGFLAG_FAVORITE);
    EXPECT_EQ(other.GetFavoriteCount(), 1);
    // The ID is taken from the loaded song instead of assumed to be 2, since only the stored index
    // has to survive the trip through the file.
    const std::string id = std::to_string(played->m_nSongID);
    // The loading flag stands until the state is restored.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"loading", "start-paused", "play " + id, "seek 8 123456",
                                                     "attribute 3 1.500000", "loaded"}));
    EXPECT_EQ(otherServices.playAsNextSongID, static_cast<int32_t>(other.GetSongAt(4)->m_nSongID));
    EXPECT_EQ(otherServices.Calls("cursel"), (std::vector<std::string>{"cursel 2"}));
    EXPECT_EQ(other.GetGroupField0(0), 5);
    // The fixture's destructor empties only its own list. This local one is emptied here, while
    // its services still exist.
    other.RemoveAllSongs();
}

TEST_F(XPLPlaylistTest, LoadIntoAGroupedListFilesEverySongUnderMisc)
{
    FillGrouped(playlist);
    ASSERT_TRUE(XPL_SavePlaylist(Path("list.xpl"), Entries(playlist), XPL_PartState(), false));
    playlist.RemoveAllSongs();
    playlist.SetGrouped(1);
    playlist.AppendSong(MakeSong({.id = 99, .title = "already"}), false, false, false, ACCESS_ID_NONE);
    files.playingID = 0;

    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    // The song already there, then "misc" with the three loaded songs; the stored heads are dropped.
    ASSERT_EQ(playlist.GetSongCount(), 5);
    const CSong* misc = playlist.GetSongAt(1);
    EXPECT_EQ(misc->m_strTitle, "misc");
    EXPECT_EQ(misc->GetGroupMemberCount(), 3);
    // Hibernate is on, yet nothing reached the player: the file was saved with a default
    // XPL_PartState, so the loading flag is raised and lowered with no call in between.
    EXPECT_TRUE(files.calls == (std::vector<std::string>{"loading", "loaded"}));
}

TEST_F(XPLPlaylistTest, HibernateOffLoadsSongsOnly)
{
    FillGrouped(playlist);
    files.playingID = 1;
    ASSERT_TRUE(playlist.SavePlaylist2XPL(Path("list.xpl")));
    playlist.RemoveAllSongs();
    // Switched off only after the save, so the file does carry a played song. What is tested is
    // that the load ignores it, not that the save left it out.
    SetHibernate(false);
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    EXPECT_EQ(playlist.GetSongCount(), 5);
    EXPECT_EQ(files.calls, (std::vector<std::string>{"loading", "loaded"}));
    EXPECT_TRUE(services.Calls("cursel").empty());
}

TEST_F(XPLPlaylistTest, SelectionExportWritesNoStateOfTheWholeList)
{
    FillGrouped(playlist);
    playlist.Select_Single(4);
    playlist.Select_Add(1, 2);
    files.playingID = 1;
    services.playAsNextSongID = 3;
    ASSERT_TRUE(playlist.SavePlaylist2XPL_ExportSelection(Path("part")));
    XPLImage image;
    const char* error = nullptr;
    ASSERT_EQ(XPL_ReadImage(Path("part.xpl"), image, error), XPLReadResult::Ok);
    EXPECT_EQ(image.header.nCount, 2);
    EXPECT_EQ(image.header.nGrouped, 0);
    // An index of -1 means none. Song 1 is playing and song 3 is set as next, but positions in the
    // whole list mean nothing in the part: song 3 is at index 4 there, beyond the two entries of
    // this file.
    EXPECT_EQ(image.header.nPlayedIndex, -1);
    EXPECT_EQ(image.header.nPlayAsNextIndex, -1);
    EXPECT_EQ(image.header.nSelectionIndex, -1);
    EXPECT_EQ(image.header.nScrollPosition, 0);
}

TEST_F(XPLPlaylistTest, DamagedOrUnsavableFilesShowTheirMessageAndChangeNothing)
{
    // The length 12 is passed explicitly because the text contains zero bytes; without it the
    // string would end at the first of them, right after "XPL". The file stops before the rest of
    // the header.
    WriteBytes(Home() / "short.xpl", std::string("XPL\0p\0\0\0\1\0\0\0", 12));
    EXPECT_FALSE(XPL_LoadPlaylist(Path("short.xpl")));
    EXPECT_FALSE(XPL_LoadPlaylist(Path("missing.xpl")));
    // Two loads failed but one message is expected: a file that does not exist makes the load
    // return false without a word.
    EXPECT_EQ(services.Calls("error"),
              (std::vector<std::string>{"error: '" + Path("short.xpl").str() + "' is not a valid XPL-Playlist."}));
    EXPECT_TRUE(playlist.IsEmpty());

    FillGrouped(playlist);
    // A folder that already bears the target's name makes opening it for writing fail on any
    // account, whatever rights the test runs with.
    fs::create_directories(Home() / "folder.xpl");
    EXPECT_FALSE(playlist.SavePlaylist2XPL(Path("folder.xpl")));
    EXPECT_EQ(services.Calls("error").back(), "error: Unable to open XPL-Playlist '" + Path("folder.xpl").str() +
                                                  "' for saving because the system could not save it (Is a directory).");
    // A percent sign in the path is text, not a format.
    EXPECT_FALSE(playlist.SavePlaylist2M3U(Path("no/%s%n.m3u"), false));
    // The folder "no" was never created, which gives the "No such file" reason. The path has to
    // come back unchanged, with its %s and %n; used as a format string it would read arguments
    // that nobody passed.
    EXPECT_EQ(services.Calls("error").back(), "error: Error while saving m3u-playlist: Failed to open '" +
                                                  Path("no/%s%n.m3u").str() +
                                                  "' for output because the system could not save it (No such file "
                                                  "or directory)!");
}

// Every kind of playlist saved into a folder the user may not write: the
// message keeps its words and adds the system's reason.
TEST_F(XPLPlaylistTest, ASaveIntoAFolderThatRefusesItSaysWhy)
{
    const fs::path folder = Home() / "locked";
    fs::create_directories(folder);
    // Has to stay in scope to the end of the test, as the folder is to remain locked while every
    // case runs.
    const quorix::test::ReadOnlyFolder locked(folder);
    if (!locked.Holds())
        GTEST_SKIP() << "no folder can be made read-only here";
    // The system's text is built from the error code the folder really gave, so the test does not
    // depend on which error the platform uses to refuse the write.
    const std::string because = "because the system could not save it (" +
                                std::system_category().message(locked.Refusal()) + ")";
    FillGrouped(playlist);
    playlist.Select_Single(1);
    const auto path = [&](const char* name) { return CString((folder / name).c_str()); };
    const struct {
        const char* name;
        std::function<bool()> save;
        std::string message;
    } cases[] = {
        {"XPL", [&] { return playlist.SavePlaylist2XPL(path("a.xpl")); },
         "Unable to open XPL-Playlist '" + path("a.xpl").str() + "' for saving " + because + "."},
        {"XPL selection", [&] { return playlist.SavePlaylist2XPL_ExportSelection(path("b.xpl")); },
         "Unable to open XPL-Playlist '" + path("b.xpl").str() + "' for saving " + because + "."},
        {"M3U", [&] { return playlist.SavePlaylist2M3U(path("a.m3u"), false); },
         "Error while saving m3u-playlist: Failed to open '" + path("a.m3u").str() + "' for output " + because + "!"},
        {"M3U selection", [&] { return playlist.SavePlaylist_M3U_ExportSelection(path("b.m3u"), true); },
         "Error while saving m3u-playlist: Failed to open '" + path("b.m3u").str() + "' for output " + because + "!"},
        {"PLS", [&] { return playlist.SavePlaylist_PLS(path("a.pls"), false); },
         "Error while saving pls-playlist: Failed to open '" + path("a.pls").str() + "' for output " + because + "!"},
        {"PLS selection", [&] { return playlist.SavePlaylist_PLS_ExportSelection(path("b.pls"), false); },
         "Error while saving pls-playlist: Failed to open '" + path("b.pls").str() + "' for output " + because + "!"},
    };
    // Calls pile up over the cases, but each expected message names a different path, so a save
    // that fails silently cannot pass on the message of the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.save());
        // Stops here if nothing was reported, because back() on an empty vector is undefined.
        ASSERT_FALSE(services.Calls("error").empty());
        EXPECT_EQ(services.Calls("error").back(), "error: " + c.message);
    }
    // A refused save must not leave an empty or partly written file behind either.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(XPLPlaylistTest, OldVersionsAreBackedUpAndRewrittenWithTheirOwnEntries)
{
    // The song record is built first because the file's header states its length in bytes, which
    // is known only once the record is complete.
    XPLBytes record;
    record.Str("/m/a.mp3").U8(0x11).I32(-1).U8(1).I64(1).I64(2).F32(10.0f).I16(128);
    for (const char* tag : {"Title", "Artist", "Album", "2001", "1", "Pop"})
        record.Str(tag);
    XPLBytes file;
    file.Append(std::string("XPL\0", 4)).I32(110).I32(3).I32(0).I32(0).I32(6).I32(
        static_cast<int32_t>(record.bytes.size()));
    file.I32(1).I32(0).I32(-1).I64(0).F32(1.0f).U8(0).U8(0).Zeros(2).I32(-1).I32(-1).I32(0).Zeros(4);
    file.Str("%a").Str("%t").Append(record.bytes);
    const std::string old = file.bytes;

    // A song already in the list is not written into the converted file.
    playlist.AppendSong(MakeSong({.id = 50, .title = "before"}), false, false, false, ACCESS_ID_NONE);
    WriteBytes(Home() / "list.xpl", old);
    // Occupies the plain backup name, so the backup has to move on to "list.xpl.v110_3(1)". The
    // info text still names the plain one, as the message comes before a free name is used.
    WriteBytes(Home() / "list.xpl.v110_3", "taken");
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    EXPECT_EQ(files.calls.front(), "info: Loading old formated playlist 'list.xpl'.\nIt will be parsed and a backup "
                                   "will be stored in 'list.xpl.v110_3'");
    EXPECT_EQ(ReadBytes(Home() / "list.xpl.v110_3(1)"), old);
    XPLImage image;
    const char* error = nullptr;
    ASSERT_EQ(XPL_ReadImage(Path("list.xpl"), image, error), XPLReadResult::Ok);
    EXPECT_EQ(image.version, SongRecordVersion::V112_1);
    // The converted file holds its one song while the list shows two: the rewrite takes the file's
    // own entries, not the contents of the list it was loaded into.
    EXPECT_EQ(image.header.nCount, 1);
    EXPECT_EQ(playlist.GetSongCount(), 2);

    // Loaded again it is current: no second backup.
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    EXPECT_FALSE(fs::exists(Home() / "list.xpl.v110_3(2)"));

    // Every backup name taken: the old file stays as it is.
    WriteBytes(Home() / "list.xpl", old);
    // Together with the plain name and the "(1)" made by the first load, this takes every suffix
    // up to 100. The test relies on the loader giving up there; if it tried 101 as well, the
    // backup would succeed and the file would be rewritten. The load still returns true, since the
    // songs themselves could be read.
    for (int n = 2; n <= 100; ++n)
        WriteBytes(Home() / ("list.xpl.v110_3(" + std::to_string(n) + ")"), "taken");
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    EXPECT_EQ(ReadBytes(Home() / "list.xpl"), old);
    EXPECT_EQ(services.Calls("error").back(),
              "error: Failed to backup 'list.xpl' to 'list.xpl.v110_3'\n Old formated playlist will be lost!");
}

TEST_F(XPLPlaylistTest, EveryOldVersionIsBackedUpAndRewrittenAsCurrent)
{
    for (const quorix::test::OldVersion& v : quorix::test::OldVersions()) {
        const CString version = XPL_VersionText(v.major, v.minor);
        SCOPED_TRACE(version.str());
        const std::string old = quorix::test::OldFile(v, -1, false);
        WriteBytes(Home() / "list.xpl", old);
        ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
        // A backup name without a number is expected each time, which works because the version is
        // part of the name and list.xpl is written anew on every round.
        EXPECT_EQ(ReadBytes(Home() / ("list.xpl.v" + version.str())), old);
        XPLImage image;
        const char* error = nullptr;
        ASSERT_EQ(XPL_ReadImage(Path("list.xpl"), image, error), XPLReadResult::Ok);
        EXPECT_EQ(image.version, SongRecordVersion::V112_1);
        EXPECT_EQ(image.header.nCount, 1);
        EXPECT_EQ(playlist.GetSongCount(), 1);
        EXPECT_EQ(playlist.GetSongAt(0)->m_strYear, "1999");
        // Loads append, so without this the count of 1 would hold in the first round only.
        playlist.RemoveAllSongs();
    }
}

TEST_F(XPLPlaylistTest, OldestVersionTurnsGroupingOffAndPausesAfterPlaying)
{
    XPLBytes record;
    record.I32(7).Str("/m/a.mp3").U8(1).I64(1).I64(2).F32(10.0f).I16(128);
    for (const char* tag : {"Title", "Artist", "Album", "2001", "1", "comment"})
        record.Str(tag);
    record.I32(0).I32(0);
    XPLBytes file;
    file.Append(std::string("XPL\0", 4)).I32(105).I32(1).I32(static_cast<int32_t>(record.bytes.size())).I32(1);
    file.U8(1).Zeros(3).I32(0).Zeros(4).I64(99).F32(2.0f).U8(1).U8(0).Zeros(2).I32(-1).I32(0).I32(0).Zeros(4);
    file.Append(record.bytes);
    WriteBytes(Home() / "old.xpl", file.bytes);
    // Grouping and formats are set beforehand to tell the two apart: the load has to switch
    // grouping off, but must leave the formats alone.
    playlist.SetGrouped(1);
    playlist.SetGroupFormats("%artist", "%title");

    ASSERT_TRUE(XPL_LoadPlaylist(Path("old.xpl")));
    EXPECT_EQ(playlist.IsGrouped(), 0);
    EXPECT_EQ(playlist.GetGroupTitleFormat(), "%artist");  // no title-format block in this version
    ASSERT_EQ(playlist.GetSongCount(), 1);
    const std::string id = std::to_string(playlist.GetSongAt(0)->m_nSongID);
    // Skips the first call, the info box about the old format. Here the song is started and then
    // paused, whereas a current file sets the paused start before playing; the stored position 99
    // comes back in the seek.
    EXPECT_EQ(std::vector<std::string>(files.calls.begin() + 1, files.calls.end()),
              (std::vector<std::string>{"loading", "play " + id, "pause", "seek 8 99", "attribute 2 1.000000", "loaded"}));
    EXPECT_TRUE(fs::exists(Home() / "old.xpl.v105_1"));
}

TEST_F(XPLPlaylistTest, StoppingLoaderKeepsWhatWasAppended)
{
    FillGrouped(playlist);
    ASSERT_TRUE(XPL_SavePlaylist(Path("list.xpl"), Entries(playlist), XPL_PartState(), false));
    playlist.RemoveAllSongs();
    // Three records read (a dropped head and two songs), then the thread stops.
    files.stopAfter = 2;
    // Being stopped is not a failure: the load returns true and the list keeps two of the three
    // songs.
    ASSERT_TRUE(XPL_LoadPlaylist(Path("list.xpl")));
    EXPECT_EQ(playlist.GetSongCount(), 2);
}

namespace {

// Overwrites four bytes in place, lowest byte first, and does not lengthen the string, so offset +
// 3 must lie inside it. The cast to unsigned makes the shifts well defined for negative values:
// 113 becomes 71 00 00 00 in hexadecimal, and -1 becomes four FF bytes.
void PutInt32(std::string& bytes, size_t offset, int32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Searching backwards from position 0 can match only at the start of the name, which makes this a
// prefix test. Directory order is unspecified, so callers first check that there is exactly one
// match before using it.
std::vector<fs::path> KeptFiles(const char* prefix)
{
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(Home()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            kept.push_back(entry.path());
    return kept;
}

}  // namespace

TEST_F(XPLPlaylistTest, DamagedAutosaveKeepsWhatItCouldReadTellsAndIsMovedAsideWhole)
{
    const fs::path autosave = XPL_AutosavePath().str();
    // These songs never enter a playlist, so the vector owns them and entries only borrows them.
    // When the vector grows it moves the owning pointers, not the songs, and the borrowed
    // addresses stay valid.
    std::vector<std::unique_ptr<CSong>> songs;
    std::vector<CSong*> entries;
    for (const char* title : {"a", "b", "c"})
        entries.push_back(songs.emplace_back(MakeSong({.title = title})).get());
    ASSERT_TRUE(XPL_SavePlaylist(autosave.c_str(), entries, XPL_PartState(), false));
    const std::string healthy = ReadBytes(autosave);
    const std::string notValid = "' is not a valid XPL-Playlist.";
    const std::string noParser = "No parser for this XPL-Version available!";
    const std::string damaged = "XPL-Playlist seems to be demaged!";

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // A reference, so it must be bound to one of the named strings above, which outlive the
        // cases. A text written directly into a case would be a temporary and leave this dangling.
        const std::string& message;
        int32_t kept;
    };
    // The patched offsets are 4 and 8 for the two version numbers, 24 for the length of the song
    // block and 28 for the song count. A block that ends too early yields no songs at all, even
    // though its first records are whole; a count of 20 over three records yields all three, and a
    // bad second record leaves the first.
    const std::vector<Case> cases = {
        {"cut inside the header", [](std::string& b) { b.resize(40); }, notValid, 0},
        {"unknown minor version", [](std::string& b) { PutInt32(b, 8, 9); }, noParser, 0},
        {"newer version", [](std::string& b) { PutInt32(b, 4, 113); }, noParser, 0},
        {"cut inside the song block", [](std::string& b) { b.resize(b.size() - 5); }, damaged, 0},
        {"count beyond the records", [](std::string& b) { PutInt32(b, 28, 20); }, damaged, 3},
        {"negative count", [](std::string& b) { PutInt32(b, 28, -1); }, damaged, 0},
        {"song block of length 0", [](std::string& b) { PutInt32(b, 24, 0); }, damaged, 0},
        {"huge string length in the second record",
         [](std::string& b) {
             // Finds the second song by its path; the byte just before the text is its length.
             // Replacing that one byte with three makes the file two bytes longer, so the stated
             // block length is then recomputed: from the first path to the end, plus 1 for that
             // path's own length byte. Otherwise the block length would be wrong as well, and the
             // case would no longer test the string length by itself.
             const size_t at = b.find("/music/b.mp3");
             b.replace(at - 1, 1, "\xFF\xFF\xFF");
             PutInt32(b, 24, static_cast<int32_t>(b.size() - b.find("/music/a.mp3") + 1));
         },
         damaged, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = healthy;
        c.damage(bytes);
        WriteBytes(autosave, bytes);
        services.ClearCalls();
        XPL_LoadPlaylist(autosave.c_str());
        EXPECT_EQ(playlist.GetSongCount(), c.kept);
        const std::vector<fs::path> kept = KeptFiles("Quorix.xpl.bad-");
        ASSERT_EQ(kept.size(), 1u);
        // The file set aside must equal the damaged input byte for byte, not just the part that
        // could be read.
        EXPECT_EQ(ReadBytes(kept[0]), bytes);
        EXPECT_FALSE(fs::exists(autosave));
        const std::vector<std::string> errors = services.Calls("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept as '" + kept[0].string() + "'"), std::string::npos) << errors[0];
        // Clears the way for the next case, which again expects exactly one kept file and counts
        // its songs from an empty list.
        fs::remove(kept[0]);
        playlist.RemoveAllSongs();
    }

    // Another damaged playlist is reported and left where it is: nothing saves over it unasked.
    std::string bytes = healthy;
    PutInt32(bytes, 28, 20);
    WriteBytes(Home() / "other.xpl", bytes);
    services.ClearCalls();
    // Three songs could be read, so the load counts as a success even though it reports the
    // damage.
    EXPECT_TRUE(XPL_LoadPlaylist(Path("other.xpl")));
    EXPECT_EQ(services.Calls("error"),
              (std::vector<std::string>{"error: XPL-Playlist seems to be demaged!\nUnable to load playlist '" +
                                        Path("other.xpl").str() + "'."}));
    EXPECT_EQ(ReadBytes(Home() / "other.xpl"), bytes);
}

// An autosave file that is there but cannot be opened is the only copy of the
// list: set aside and named with the reason, as a damaged one is. One that
// cannot be moved either (another user's, in a folder that keeps it) holds
// every save of the list. Any other playlist is left as it is, without a word.
TEST_F(XPLPlaylistTest, AnAutosaveThatCannotBeOpenedIsSetAsideOrHeldAndNamed)
{
    const fs::path autosave = XPL_AutosavePath().str();
    std::unique_ptr<CSong> song(MakeSong({.title = "a"}));
    ASSERT_TRUE(XPL_SavePlaylist(autosave.c_str(), {song.get()}, XPL_PartState(), false));
    const std::string healthy = ReadBytes(autosave);
    // Root may open a file whatever its mode, so the load runs inside WithoutFileRights to be
    // refused. The result starts as true: should the callback not run, the checks for false would
    // fail instead of passing by accident.
    const auto load = [](const fs::path& path) {
        bool loaded = true;
        quorix::test::WithoutFileRights([&] { loaded = XPL_LoadPlaylist(path.c_str()); });
        return loaded;
    };

    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"its permissions taken away", [&] { fs::permissions(autosave, fs::perms::none); },
         "the system could not open it (Permission denied)"},
        {"a folder",
         [&] {
             fs::remove(autosave);
             fs::create_directory(autosave);
         },
         "the system could not open it (Is a directory)"},
        {"a FIFO",
         [&] {
             fs::remove(autosave);
             // A plain open of a FIFO for reading waits until a writer appears, so a loader that
             // did not notice the file type would hang here. A failed ASSERT leaves only this
             // lambda, not the test.
             ASSERT_EQ(::mkfifo(autosave.c_str(), 0600), 0);
         },
         "it is no regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(autosave, healthy);
        c.make();
        services.ClearCalls();
        EXPECT_FALSE(load(autosave));
        const std::vector<fs::path> kept = KeptFiles("Quorix.xpl.bad-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_FALSE(fs::exists(autosave));
        EXPECT_EQ(services.Calls("error"),
                  (std::vector<std::string>{"error: The playlist '" + autosave.string() + "' could not be read because " +
                                            c.why + ".\n\nThe file was kept as '" + kept[0].string() + "'."}));
        fs::permissions(kept[0], fs::perms::owner_all);
        // In the second case the kept entry is a folder, hence remove_all. It has to go before the
        // next round, which expects a single kept entry.
        fs::remove_all(kept[0]);
    }

    WriteBytes(Home() / "other.xpl", healthy);
    fs::permissions(Home() / "other.xpl", fs::perms::none);
    services.ClearCalls();
    EXPECT_FALSE(load(Home() / "other.xpl"));
    EXPECT_TRUE(services.Calls("error").empty());
    EXPECT_TRUE(KeptFiles("other.xpl.bad-").empty());

    WriteBytes(autosave, healthy);
    fs::permissions(autosave, fs::perms::none);
    // The mode is taken away before the file becomes immutable, and given back only after that is
    // lifted, because an immutable file refuses a change of mode.
    if (!quorix::test::SetImmutable(autosave, true))
        GTEST_SKIP() << "no file can be kept from being moved here";
    EXPECT_FALSE(load(autosave));
    playlist.AppendSong(MakeSong({.title = "new"}), false, false, false, ACCESS_ID_NONE);
    // The list now has a song worth saving, but the file that could not be read is still in place,
    // so the save is refused. The single error expected below shows that this refusal adds no
    // message to the one from the load.
    EXPECT_FALSE(playlist.SavePlaylist2XPL_Autosave());
    quorix::test::SetImmutable(autosave, false);
    fs::permissions(autosave, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(autosave), healthy);
    EXPECT_TRUE(KeptFiles("Quorix.xpl.bad-").empty());
    const std::vector<std::string> errors = services.Calls("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not be read because the system could not open it (Permission denied).\n\nThe "
                             "file could not be moved aside: the playlist will not be saved over it."),
              std::string::npos)
        << errors[0];
}

// While the list stands on a read (a replace, or the saved list read back),
// the autosave keeps the file, which holds that list whole. Once songs are
// listed besides that read's, keeping the file leaves them out: the save says
// so and why, and never reports a write it did not make.
TEST_F(XPLPlaylistTest, ASaveThatWouldKeepTheFileInPlaceOfTheListShownFailsAndSaysWhy)
{
    const fs::path autosave = XPL_AutosavePath().str();
    std::unique_ptr<CSong> kept(MakeSong({.title = "kept"}));
    ASSERT_TRUE(XPL_SavePlaylist(autosave.c_str(), {kept.get()}, XPL_PartState(), false));
    const std::string before = ReadBytes(autosave);

    const uint32_t read = playlist.BeginRead(1);
    CSong* part = MakeSong({.title = "part"});
    // The song is marked with the read's ID before it is appended, so that the list can tell it
    // from songs added by other means.
    part->m_nReadID = read;
    playlist.AppendSong(part, false, false, false, ACCESS_ID_NONE);
    playlist.StandOnRead(read, CPlaylist::Stand::Alone);
    CString why;
    // True here means that the file already holds the list, not that anything was written: its
    // bytes are unchanged.
    EXPECT_TRUE(playlist.SavePlaylist2XPL_Autosave(std::nullopt, &why)) << "the read's part alone";
    EXPECT_EQ(ReadBytes(autosave), before);

    playlist.AppendSong(MakeSong({.title = "added"}), false, false, false, ACCESS_ID_NONE);
    EXPECT_FALSE(playlist.SavePlaylist2XPL_Autosave(std::nullopt, &why)) << "a song added during the read";
    EXPECT_NE(std::string(why.GetString()).find("a list was still being read"), std::string::npos) << why.GetString();
    EXPECT_EQ(ReadBytes(autosave), before);
    // The list must still count as modified after the refused save, or the added song could be
    // taken for saved.
    EXPECT_TRUE(playlist.IsModified());

    playlist.EndRead(read);
    EXPECT_TRUE(playlist.SavePlaylist2XPL_Autosave(std::nullopt, &why));
    EXPECT_NE(ReadBytes(autosave), before) << "the whole read and the song added are saved";
    fs::remove(autosave);
}
