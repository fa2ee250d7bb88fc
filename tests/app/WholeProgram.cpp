// The real program against damaged and hostile input: what it leaves on
// disk, and that it always ends with the session.

#include "audio/Song.h"
#include "playlist/files/XPLFile.h"
#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"
#include "tests/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using quorix::test::ProgramRun;
using quorix::test::ReadBytes;
using quorix::test::TemporaryFolder;
using quorix::test::WriteBytes;

class WholeProgramTest : public testing::Test {
protected:
    // Paths in the home folder whose file name starts with the prefix; rfind() from position 0 can
    // match nowhere else. The order is that of the directory, so callers check the size before
    // they use the first entry.
    std::vector<fs::path> Kept(const std::string& prefix) const
    {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(home.Path()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                kept.push_back(entry.path());
        return kept;
    }

    // Made anew for each test. The programs are locals of the test bodies, so they are destroyed
    // before these folders are.
    TemporaryFolder home{"quorix-program-home"};
    TemporaryFolder runtime{"quorix-program-runtime"};
};

// A playlist of three songs whose header claims the count given.
std::string ThreeSongPlaylist(int32_t claimedCount)
{
    // Sized once and never grown, as entries holds pointers into it.
    std::vector<CSong> songs(3);
    std::vector<CSong*> entries;
    for (size_t i = 0; i < songs.size(); ++i) {
        songs[i].m_strPath = CString("/music/song") + CString(std::to_string(i).c_str()) + ".mp3";
        songs[i].m_strTitle = "song";
        entries.push_back(&songs[i]);
    }
    std::string bytes = XPL_BuildImage(XPLHeader{}, "%artist", "%title", entries);
    // Overwrites only the header's count, lowest byte first: 20 becomes 14 00 00 00 in hex, while
    // the image still holds three songs. The unsigned cast keeps the shifts well defined for a
    // negative count.
    for (size_t i = 0; i < 4; ++i)
        bytes[28 + i] = static_cast<char>((static_cast<uint32_t>(claimedCount) >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(WholeProgramTest, AnUnreadablePlaylistIsKeptAsideAndNeverSavedOver)
{
    std::string newer = ThreeSongPlaylist(3);
    // Only this byte differs from a good playlist; it makes the loader find no parser for the
    // version.
    newer[4] = 113;
    WriteBytes(home.Path() / "Quorix.xpl", newer);
    ProgramRun program(home.Path(), runtime.Path());
    ASSERT_TRUE(program.WaitForLog("No parser for this XPL-Version available!"));
    // The platform's error box is open: the end of the session closes it.
    ASSERT_TRUE(program.Terminate());
    const std::vector<fs::path> kept = Kept("Quorix.xpl.bad-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), newer);
    // Nothing was loaded, nothing changed: nothing is saved in its place.
    EXPECT_FALSE(fs::exists(home.Path() / "Quorix.xpl"));
}

TEST_F(WholeProgramTest, APlaylistReadInPartIsReportedAndTheOriginalKept)
{
    // Claims 20 songs and holds 3, so reading runs out of data after the third.
    const std::string damaged = ThreeSongPlaylist(20);
    WriteBytes(home.Path() / "Quorix.xpl", damaged);
    ProgramRun program(home.Path(), runtime.Path());
    ASSERT_TRUE(program.WaitForLog("XPL-Playlist seems to be demaged!"));
    ASSERT_TRUE(program.Terminate());
    const std::vector<fs::path> kept = Kept("Quorix.xpl.bad-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), damaged);
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.log").find("kept as '" + kept[0].string() + "'"), std::string::npos);
    // What could be read is the session's playlist, saved as such.
    XPLImage image;
    const char* error = nullptr;
    // The saved file must parse by itself and count the three songs read, not the 20 claimed.
    ASSERT_TRUE(XPL_ParseImage(ReadBytes(home.Path() / "Quorix.xpl"), image, error));
    EXPECT_EQ(image.header.nCount, 3);
}

TEST_F(WholeProgramTest, AWindowPlaceBeyondAnyScreenIsKeptOnTheScreen)
{
    {
        // The first run leaves a settings file to edit. It has to end before the edit, or its own
        // save could replace the edited file.
        ProgramRun first(home.Path(), runtime.Path());
        ASSERT_TRUE(first.WaitFirstFrame());
        ASSERT_TRUE(first.Terminate());
    }
    const std::string settings = ReadBytes(home.Path() / "quorix.cfg");
    // The largest 32-bit value twice, then the smallest one with a number that does not fit into
    // 64 bits either.
    for (const char* place : {"2147483647 2147483647", "-2147483648 99999999999999999999"}) {
        SCOPED_TRACE(place);
        // The line break and two tabs tie the match to an entry at that depth. The rest of the
        // line goes with its semicolon, so the replacement brings its own. Each round edits the
        // untouched settings, not the result of the round before.
        std::string edited = std::regex_replace(settings, std::regex("\n\t\tposition:[^\n]*"),
                                                std::string("\n\t\tposition: ") + place + ";");
        // With centering left on, the start could ignore the edited place and the test would prove
        // nothing.
        edited = std::regex_replace(edited, std::regex("center_on_launch:[^\n]*"), "center_on_launch: false;");
        WriteBytes(home.Path() / "quorix.cfg", edited);
        ProgramRun program(home.Path(), runtime.Path());
        EXPECT_TRUE(program.WaitFirstFrame());
        EXPECT_TRUE(program.Terminate());
        EXPECT_TRUE(Kept("quorix.cfg.bad-").empty()) << "the settings were read, the place with them";
    }
}

TEST_F(WholeProgramTest, SpecialFilesAsInputNeverHoldTheProgram)
{
    // Nobody ever writes to it, so a plain blocking open for reading would never return. The cases
    // link to this one FIFO from their own folders.
    const fs::path fifo = home.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        // Puts the special file into the program's folder and returns the arguments that lead to
        // it; the skin case returns none, as its file lies under the folder's skins.
        std::function<std::vector<std::string>(const fs::path&)> prepare;
    };
    const std::vector<Case> cases = {
        {"a script that is a FIFO",
         [&](const fs::path& folder) {
             fs::create_symlink(fifo, folder / "script.xrc");
             return std::vector<std::string>{"-execute=" + (folder / "script.xrc").string()};
         }},
        {"a script that is the endless device",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/zero", folder / "script.xrc");
             return std::vector<std::string>{"-execute=" + (folder / "script.xrc").string()};
         }},
        {"a playlist that is a FIFO",
         [&](const fs::path& folder) {
             fs::create_symlink(fifo, folder / "list.m3u");
             return std::vector<std::string>{(folder / "list.m3u").string()};
         }},
        {"a skin configuration that is a FIFO",
         [&](const fs::path& folder) {
             fs::create_directories(folder / "skins" / "fifo");
             fs::create_symlink(fifo, folder / "skins" / "fifo" / "quorix_skin.cfg");
             return std::vector<std::string>{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, declared before the program so that it outlives it.
        TemporaryFolder folder("quorix-program-special");
        ProgramRun program(folder.Path(), runtime.Path(), c.prepare(folder.Path()));
        EXPECT_TRUE(program.WaitFirstFrame());
        EXPECT_TRUE(program.Terminate());
    }
}

TEST_F(WholeProgramTest, AFifoScriptHandedOverBySecondStartLeavesTheRunningPlayerFree)
{
    const fs::path script = home.Path() / "script.xrc";
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    ProgramRun first(home.Path(), runtime.Path());
    ASSERT_TRUE(first.WaitFirstFrame());
    // Same home and runtime folders as the first start, so that it meets the running player.
    ProgramRun second(home.Path(), runtime.Path(), {"-execute=" + script.string()});
    // The second start hands its command line over and ends.
    EXPECT_TRUE(second.WaitUntil([&] { return !second.Alive(); }, std::chrono::seconds(10)));
    // The real check: a player stuck on opening the FIFO could not end with its session.
    EXPECT_TRUE(first.Terminate());
}

}  // namespace
