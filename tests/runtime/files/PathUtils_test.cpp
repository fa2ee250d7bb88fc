/*
 * Checks the path helpers, mostly against real files below the test home: taking paths apart,
 * testing existence and attributes, resolving playlist entries and probing whether a folder can be
 * written. Several answers depend on what is on disk, as an existing folder is treated differently
 * from a path that merely looks alike, so the tests create their files and folders before they
 * ask.
 */
#include "runtime/files/PathUtils.h"

#include "platform/win32/files/File.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/TestFullDisk.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// An empty relative part gives the home path with a slash at its end, and the folder comparisons
// below rely on that slash.
CString InHome(const std::string& relative)
{
    return CString((quorix::test::Home() / relative).string());
}

void Touch(const CString& path)
{
    std::ofstream(path.GetString()) << "x";
}

}  // namespace

TEST(PathUtils, Extensions)
{
    // Everything after the last dot of the whole path counts, slashes included, so "/a.b/file"
    // gives "b/file". The result is in lower case and without trailing blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"/music/Song.MP3", "mp3"},  {"/music/song.mp3  ", "mp3"}, {"/music/name.", ""},
        {"/music/noext", ""},        {"/a.b/file", "b/file"},      {"archive.tar.GZ", "gz"},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_STREQ(GetFileExtension(path), extension) << path;
    EXPECT_TRUE(HasFileExtension("/x/a.Flac", "FLAC"));
    EXPECT_FALSE(HasFileExtension("/x/a.flac", "fla"));
}

TEST(PathUtils, TakesPathsApart)
{
    const CString home = InHome("");
    const CString file = InHome("song.title.mp3");
    Touch(file);
    EXPECT_STREQ(GetPathFolder(file), home);
    EXPECT_STREQ(GetPathFolder(home), home);
    EXPECT_STREQ(GetFileNameFromPath(file), "song.title.mp3");
    // Outer blanks and the closing slash are stripped before the name is taken, and nothing need
    // exist there. The home path ends in a slash too, but it is an existing folder and so gives an
    // empty name.
    EXPECT_STREQ(GetFileNameFromPath(" /no/such/name.ogg/ "), "name.ogg");
    EXPECT_STREQ(GetFileNameFromPath(home), "");
    EXPECT_STREQ(GetFileTitleFromPath(file), "song.title");
    EXPECT_STREQ(GetFileTitleFromPath("/a/plain"), "plain");
}

TEST(PathUtils, ExistenceAndAttributes)
{
    const CString file = InHome("a.txt");
    EXPECT_FALSE(FileExists(file));
    Touch(file);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_TRUE(DirectoryExists(InHome("")));
    EXPECT_FALSE(FileHasAttributes(file, FILE_ATTRIBUTE_READONLY));
    chmod(file.GetString(), 0444);
    // One matching bit of the mask is enough: the file is read-only but no folder. A missing file
    // matches no bit, even with a mask of all bits.
    EXPECT_TRUE(FileHasAttributes(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(FileHasAttributes(InHome("missing"), ~0u));
}

TEST(PathUtils, TargetFolderIsThatOfTheFileALinkPointsTo)
{
    const std::filesystem::path home = quorix::test::Home();
    std::filesystem::create_directories(home / "music");
    Touch(InHome("music/song.mp3"));
    std::filesystem::create_symlink("music/song.mp3", home / "link.mp3");
    std::filesystem::create_symlink("music/gone.mp3", home / "dangling.mp3");
    // The target folder comes back with links resolved, so the expected path must be resolved as
    // well in case the home itself lies behind a link.
    const std::string music = std::filesystem::canonical(home / "music").string() + "/";
    EXPECT_STREQ(GetTargetFolder(InHome("link.mp3")), music.c_str());
    EXPECT_STREQ(GetTargetFolder(InHome("music/song.mp3")), music.c_str());
    // A link whose target is gone falls back to the folder that holds the link.
    EXPECT_STREQ(GetTargetFolder(InHome("dangling.mp3")), InHome(""));
}

TEST(PathUtils, MakeAbsolutePathResolvesAgainstThePlaylistFolder)
{
    std::filesystem::create_directories(quorix::test::Home() / "lists");
    const CString playlist = InHome("lists/party.m3u");
    // Backslashes count as separators, and ".." climbs from the playlist's folder to the home.
    EXPECT_STREQ(MakeAbsolutePath("..\\song.mp3", playlist), InHome("song.mp3"));
    EXPECT_STREQ(MakeAbsolutePath("sub/./a.ogg", playlist), InHome("lists/sub/a.ogg"));
    // An existing folder passed in place of a playlist is itself the base.
    EXPECT_STREQ(MakeAbsolutePath("b.ogg", InHome("lists")), InHome("lists/b.ogg"));
    EXPECT_STREQ(MakeAbsolutePath("/abs/c.ogg", playlist), "/abs/c.ogg");
    // The two names make 305 bytes with the slash and extension, more than the 260 of MAX_PATH,
    // and must come through uncut.
    const std::string deep = std::string(150, 'd') + "/" + std::string(150, 'e') + ".ogg";
    EXPECT_STREQ(MakeAbsolutePath(("sub/../" + deep).c_str(), playlist), InHome(("lists/" + deep).c_str()));
}

TEST(PathUtils, WritableMediumLeavesNoProbeBehind)
{
    const CString home = InHome("");
    Touch(InHome("qxTest0.file"));
    EXPECT_TRUE(IsWritableMedium(home));
    // A count of 1 shows both that the probe file is gone and that the file already there was left
    // alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(quorix::test::Home()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(IsWritableMedium(InHome("missing")));
    EXPECT_FALSE(IsWritableMedium("/proc/self"));
}

TEST(PathUtils, AMediumNotWritableSaysTheSystemsReason)
{
    std::filesystem::create_directories(quorix::test::Home() / "locked");
    const quorix::test::ReadOnlyFolder locked(quorix::test::Home() / "locked");
    quorix::test::FullDisk disk(quorix::test::Home() / "disk");
    const bool noInodes = disk.Mounted() && disk.FillInodes();
    const struct {
        CString folder;
        int error;
        // False where the machine could not set up the condition, such as a refused mount; that
        // row is then skipped instead of failing.
        bool holds;
    } cases[] = {
        {InHome(""), 0, true},
        {InHome("missing"), ENOENT, true},
        {"", ENOENT, true},
        {InHome("locked"), locked.Refusal(), locked.Holds()},
        {disk.Folder().c_str(), ENOSPC, noInodes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.GetString());
        if (!c.holds)
            continue;
        // Starts at -1 so that a success has to store its 0.
        int error = -1;
        EXPECT_EQ(IsWritableMedium(c.folder, &error), c.error == 0);
        EXPECT_EQ(error, c.error);
    }
}
