/*
 * Runs the loading manager's file, folder and save dialogs with scripted answers in place of real
 * windows, and checks what gets queued, written and remembered. LoadingDialogs sets up a small
 * export template and, through Answer, decides what the file chooser returns while keeping the
 * request for inspection. SavedPlaylist starts from two loaded songs and agrees to overwrite
 * questions. Loading goes on after a dialog closes, so those tests pump until the list reaches the
 * expected size, whereas a saved file is read back directly.
 */
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/PlayerSettings.h"
#include "playlist/export/TemplateMgr.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "platform/win32/window/MessageBox.h"
#include "tests/platform/win32/ScriptedDesktop.h"
#include "tests/playlist/PlayerFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quorix::test;
namespace fs = std::filesystem;
using quorix::win::CheckBoxRequest;
using quorix::win::FileDialogHooks;
using quorix::win::FileDialogRequest;
using quorix::win::FileDialogResult;

class LoadingDialogs : public PlayerTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first. The template files must then be on disk before Init looks
        // for them, and the global pointer is set only once Init has succeeded.
        PlayerTest::SetUp();
        const fs::path folder = Home() / "templates" / "playlist_plain";
        fs::create_directories(folder);
        WriteBytes(folder / "template.cfg", "[QuorixTemplate]\nName=plain\nExtension=txt\n");
        WriteBytes(folder / "playlist.template_listing_body.txt", "%PLAYLIST_ENTRIES");
        WriteBytes(folder / "playlist.template_listing_entry.txt", "%SONG_TITLE;");
        ASSERT_TRUE(templates.Init());
        GTemplateMgr = &templates;
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it is cleared before the base
        // fixture is taken down and the member destroyed.
        GTemplateMgr = nullptr;
        PlayerTest::TearDown();
    }

    // The file chooser answers with these paths, after the test's look at the request.
    void Answer(std::vector<std::string> paths, int filterIndex = 0, std::vector<bool> boxes = {},
                std::function<void(const FileDialogRequest&, const FileDialogHooks&)> look = nullptr)
    {
        // Captures by value because the dialog opens after Answer has returned and its parameters
        // are gone. Whatever a look function captures by reference must itself outlive the dialog.
        desktop.file = [=, this](const FileDialogRequest& request, const FileDialogHooks& hooks, FileDialogResult& result) {
            lastRequest = request;
            if (look)
                look(request, hooks);
            result.paths = paths;
            result.filterIndex = filterIndex;
            result.checkBoxes = boxes;
            // No paths stands for a cancelled dialog. Otherwise the confirming hook, if there is
            // one, has the last word, which is why the result is filled in completely before it is
            // asked.
            return !paths.empty() && (!hooks.confirming || hooks.confirming(result));
        };
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
            titles.push_back(fs::path(playlist->GetSongAt(i)->m_strPath.str()).filename().string());
        return titles;
    }

    ScriptedDesktop desktop;
    TemplateMgr templates;
    FileDialogRequest lastRequest;
};

TEST_F(LoadingDialogs, AddSongsQueuesEachChosenFileInOrder)
{
    const std::vector<std::string> songs = Songs(3);
    const std::string folder = fs::path(songs[0]).parent_path().string();
    // Chosen out of name order, so the expected titles show that the chooser's order is kept and
    // nothing is sorted.
    Answer({songs[2], songs[0], songs[1]}, 1);
    loading->ShowOFN_LoadSongs();
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() == 3; }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"song2-2.wav", "song0-2.wav", "song1-2.wav"}));
    EXPECT_TRUE(lastRequest.multiSelect);
    EXPECT_EQ(lastRequest.filters.size(), 8u);
    EXPECT_EQ(lastRequest.filters[7].patterns, "*.MO3;*.IT;*.XM;*.S3M;*.MTM;*.MOD;*.UMX");
    EXPECT_EQ(ReadSettingString("quorix_cfg/loading/last_location:add_song"), CString((folder + "/").c_str()));
    // The dialog counts filters from 0 and the setting from 1: filter index 1 is stored as 2.
    EXPECT_EQ(ReadSettingInt("quorix_cfg/loading:last_song_filter", 0, 0, 9), 2);

    // One file alone, and then a cancelled dialog that changes nothing.
    Answer({songs[1]});
    loading->ShowOFN_LoadSongs();
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() == 4; }));
    // A value no dialog would have stored by itself. If it is still there after the cancelled
    // dialog, that dialog wrote nothing; it also shows that the next dialog opens in the
    // remembered folder.
    WriteSettingString("quorix_cfg/loading/last_location:add_song", "/kept/");
    Answer({});
    loading->ShowOFN_LoadSongs();
    EXPECT_EQ(ReadSettingString("quorix_cfg/loading/last_location:add_song"), CString("/kept/"));
    EXPECT_EQ(lastRequest.folder, "/kept/");
}

TEST_F(LoadingDialogs, AddFolderQueuesTheFolder)
{
    const std::vector<std::string> songs = Songs(2);
    const std::string folder = fs::path(songs[0]).parent_path().string();
    desktop.folder = [&](const quorix::win::FolderDialogRequest&, quorix::win::FolderDialogResult& result) {
        result.folder = folder;
        return true;
    };
    loading->LoadSongsFromDirectory();
    EXPECT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() >= 2; }));
    // Shares its setting with the song dialog, but the folder is stored here without the trailing
    // slash that the song dialog adds.
    EXPECT_EQ(ReadSettingString("quorix_cfg/loading/last_location:add_song"), CString(folder.c_str()));
}

class SavedPlaylist : public LoadingDialogs {
protected:
    void SetUp() override
    {
        LoadingDialogs::SetUp();
        Load(Songs(2));
        // A save here replaces the one before it: the user says Yes to the question.
        desktop.box = [](const quorix::win::MessageBoxRequest& request) {
            // Answers Yes only where Yes is offered; any other box gets its default button, so
            // plain notices are dismissed too.
            return std::ranges::find(request.buttons, IDYES) != request.buttons.end() ? IDYES : request.defaultButton;
        };
    }
    std::string Saved(const char* name, int filterIndex, bool relative)
    {
        // The target lies in the same folder as the songs, which is why a relative entry comes
        // down to the bare file name, as in "./song0-2.wav".
        const fs::path target = fs::path(Songs(1)[0]).parent_path() / name;
        Answer({target.string()}, filterIndex, {relative});
        loading->ShowOFN_SavePlaylist(false);
        return ReadBytes(target);
    }
};

TEST_F(SavedPlaylist, EveryFormatWithAndWithoutRelativePaths)
{
    const std::string absolute = Songs(1)[0];
    EXPECT_FALSE(Saved("list.xpl", 0, false).empty());

    const std::string m3uAbsolute = Saved("list.m3u", 1, false);
    EXPECT_NE(m3uAbsolute.find(absolute), std::string::npos) << m3uAbsolute;
    const std::string m3uRelative = Saved("list.m3u", 1, true);
    EXPECT_EQ(m3uRelative.find(absolute), std::string::npos) << m3uRelative;
    EXPECT_NE(m3uRelative.find("song0-2.wav"), std::string::npos);

    const std::string plsAbsolute = Saved("list.pls", 2, false);
    EXPECT_NE(plsAbsolute.find("File1=" + absolute), std::string::npos) << plsAbsolute;
    const std::string plsRelative = Saved("list.pls", 2, true);
    EXPECT_NE(plsRelative.find("File1=./song0-2.wav"), std::string::npos) << plsRelative;

    // The entry template "%SONG_TITLE;" is expanded once per song, and the results, joined without
    // a separator, replace %PLAYLIST_ENTRIES in the body. The two titles thus give
    // "song0-2;song1-2;".
    EXPECT_EQ(Saved("list.txt", 3, false), "song0-2;song1-2;");
    EXPECT_EQ(lastRequest.filters.back().name, "Template: plain (*.txt)");
    EXPECT_EQ(lastRequest.defaultExtension, "xpl");
}

TEST_F(SavedPlaylist, TheRelativePathsBoxFollowsTheFileType)
{
    std::vector<CheckBoxRequest> atStart, onPls, onXpl, onTemplate;
    const fs::path target = fs::path(Songs(1)[0]).parent_path() / "list.pls";
    // The hooks are called from inside the dialog, as a user changing the type would do: 2 is PLS,
    // 0 is XPL and 3 is the template. Messages are cleared just before the template is picked, so
    // the warning checked below cannot stem from an earlier step.
    Answer({target.string()}, 2, {true}, [&](const FileDialogRequest& request, const FileDialogHooks& hooks) {
        atStart = request.checkBoxes;
        onPls = hooks.typeChanged(2);
        onXpl = hooks.typeChanged(0);
        services.Clear();
        onTemplate = hooks.typeChanged(3);
    });
    loading->ShowOFN_SavePlaylist(false);
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].text, "Save songs with relative paths");
    EXPECT_FALSE(atStart[0].enabled) << "XPL is the first type";
    EXPECT_FALSE(atStart[0].checked);
    EXPECT_TRUE(onPls[0].enabled);
    EXPECT_FALSE(onXpl[0].enabled);
    EXPECT_FALSE(onTemplate[0].enabled);
    EXPECT_TRUE(services.Has(
        "warning: This template is not complete. Possibly there will be errors while exporting a playlist with it!"));

    // The choice is remembered for the next save.
    Answer({target.string()}, 2, {}, [&](const FileDialogRequest& request, const FileDialogHooks&) {
        atStart = request.checkBoxes;
    });
    loading->ShowOFN_SavePlaylist(false);
    EXPECT_TRUE(atStart[0].checked);
}

TEST_F(SavedPlaylist, LoadPlaylistReplacesOrAppendsAndStopsWhenLocked)
{
    const fs::path list = fs::path(Songs(1)[0]).parent_path() / "one.m3u";
    // The song is named relative to the list's own folder, so it has to be resolved from there to
    // be found.
    WriteBytes(list, "#EXTM3U\nsong1-2.wav\n");
    Answer({list.string()});
    loading->ShowOFN_LoadPlaylist(false);
    // Passing false appends, 2 + 1 = 3 songs; passing true below replaces them and leaves 1.
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() == 3; }));

    Answer({list.string()});
    loading->ShowOFN_LoadPlaylist(true);
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() == 1; }));
    EXPECT_EQ(Titles(), std::vector<std::string>{"song1-2.wav"});
    EXPECT_EQ(ReadSettingString("quorix_cfg/loading/last_location:playlist"),
              CString((list.parent_path().string() + "/").c_str()));

    // A locked playlist keeps its songs, and the file is not appended to them.
    playlist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, false, ACCESS_ID_NONE);
    services.Clear();
    Answer({list.string()});
    loading->ShowOFN_LoadPlaylist(true);
    EXPECT_TRUE(PumpUntil([&] { return services.Has(std::string("warning: ") + LoadingMgr::kLockedText); }));
    playlist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, true, ACCESS_ID_NONE);
    // The condition is never met, so this simply pumps for 300 ms. With the lock lifted, a load
    // that had only been postponed would get its chance now; an append would raise the count to 2.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(playlist->GetSongIDCount(), 1);
    EXPECT_EQ(loading->GetQueueCount(), 0);
}

// A file that yields no song leaves the list as it was, to be saved so at
// the end, and says so.
TEST_F(SavedPlaylist, LoadPlaylistThatYieldsNothingKeepsTheList)
{
    const fs::path folder = fs::path(Songs(1)[0]).parent_path();
    WriteBytes(folder / "damaged.xpl", "not a playlist");
    WriteBytes(folder / "missing.m3u", "#EXTM3U\ngone.wav\n");
    for (const char* name : {"damaged.xpl", "missing.m3u"}) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        services.Clear();
        Answer({path});
        loading->ShowOFN_LoadPlaylist(true);
        // Checked right after the dialog and again after the warning: even when asked to replace,
        // the load must not empty the list before it has a song to put there.
        EXPECT_EQ(playlist->GetSongIDCount(), 2);
        EXPECT_TRUE(PumpUntil([&] {
            return services.Has("warning: Nothing could be loaded from '" + path + "'.\nThe playlist is kept as it was.");
        }, std::chrono::seconds(20)));
        EXPECT_EQ(playlist->GetSongIDCount(), 2);
    }
}

}  // namespace
