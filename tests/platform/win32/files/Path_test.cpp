/*
 * Checks the path helpers, which mostly work on the text alone: the music folders in the tables
 * need not exist, and only the last test touches the disk. Tables pair inputs with expected
 * results, and the single checks after them cover failures and the calls that edit a buffer in
 * place. Those in-place checks form a chain, each starting from the text the one before left.
 */
#include "platform/win32/files/File.h"
#include "platform/win32/files/Path.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

TEST(Path, CanonicalizeAndCombine)
{
    struct Case {
        const char* dir;
        const char* file;
        const char* combined;
    };
    // "." and empty segments vanish, and ".." removes the segment before it. A relative path keeps
    // a ".." that has nothing left to remove: "rel/../../x" loses "rel" to the first one and
    // becomes "../x".
    const Case cases[] = {
        {"/music/list", "song.mp3", "/music/list/song.mp3"},
        {"/music/list", "../other/song.mp3", "/music/other/song.mp3"},
        {"/music/list", "./a/./b/../c.mp3", "/music/list/a/c.mp3"},
        {"/music/list/", "song.mp3", "/music/list/song.mp3"},
        {"/music", "../../../../song.mp3", "/song.mp3"},  // ".." stops at the root
        {"/music", "/abs/song.mp3", "/abs/song.mp3"},     // an absolute file ignores the folder
        {"/music//list", "x", "/music/list/x"},
        {"rel", "../../x", "../x"},
        {"", "a/b/..", "a"},
        {"/music/list", "", "/music/list"},
        {"/", "..", "/"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        // On success the result is the caller's own buffer, so the pointers themselves are
        // compared.
        ASSERT_EQ(PathCombine(out, c.dir, c.file), out) << c.dir << " + " << c.file;
        EXPECT_STREQ(out, c.combined) << c.dir << " + " << c.file;
    }

    char out[MAX_PATH];
    // A trailing slash in the input is kept.
    ASSERT_TRUE(PathCanonicalize(out, "/a/b/./../c/"));
    EXPECT_STREQ(out, "/a/c/");
    const std::string longName(MAX_PATH, 'x');
    // MAX_PATH characters leave no room for the terminator. The call returns null and empties the
    // buffer, so the earlier "/a/c/" does not linger as a false result.
    EXPECT_EQ(PathCombine(out, "/music", longName.c_str()), nullptr);
    EXPECT_STREQ(out, "");
}

TEST(Path, RelativePathBetweenFiles)
{
    struct Case {
        const char* from;
        DWORD fromAttributes;
        const char* to;
        const char* relative;
    };
    // With attributes 0 the last segment of the start is a file and does not count; with the
    // directory flag it does. From "/music/lists/a.m3u" to "/other/song.mp3", two folders are
    // left, giving "../../".
    const Case cases[] = {
        {"/music/lists/a.m3u", 0, "/music/lists/song.mp3", "./song.mp3"},
        {"/music/lists/a.m3u", 0, "/music/lists/cd1/song.mp3", "./cd1/song.mp3"},
        {"/music/lists/a.m3u", 0, "/music/rock/song.mp3", "../rock/song.mp3"},
        {"/music/lists/a.m3u", 0, "/other/song.mp3", "../../other/song.mp3"},
        {"/music/lists", FILE_ATTRIBUTE_DIRECTORY, "/music/lists/song.mp3", "./song.mp3"},
        {"/music/listsX/a.m3u", 0, "/music/lists/song.mp3", "../lists/song.mp3"},  // segments, not prefixes
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_TRUE(PathRelativePathTo(out, c.from, c.fromAttributes, c.to, 0)) << c.to;
        EXPECT_STREQ(out, c.relative) << c.from << " -> " << c.to;
    }
    char out[MAX_PATH];
    EXPECT_FALSE(PathRelativePathTo(out, "relative/a.m3u", 0, "/music/song.mp3", 0));

    // All absolute paths share the root "/", even when they lie on different mounts.
    EXPECT_TRUE(PathIsSameRoot("/music/a.mp3", "/media/usb/b.mp3"));
    EXPECT_FALSE(PathIsSameRoot("music/a.mp3", "/media/b.mp3"));
    EXPECT_TRUE(PathIsRelative("a/b"));
    EXPECT_FALSE(PathIsRelative("/a/b"));
}

TEST(Path, SegmentsAndExtensions)
{
    struct Case {
        const char* path;
        const char* withoutFileSpec;
        BOOL removed;
        const char* fileName;
        const char* extension;
    };
    // An extension is looked for in the last segment only, so the dot in "music.d" does not count.
    // The root keeps its slash, and removing from "/" changes nothing and returns FALSE.
    const Case cases[] = {
        {"/music/song.mp3", "/music", TRUE, "song.mp3", ".mp3"},
        {"/song.mp3", "/", TRUE, "song.mp3", ".mp3"},
        {"/", "/", FALSE, "", ""},
        {"song", "", TRUE, "song", ""},
        {"/music.d/song", "/music.d", TRUE, "song", ""},
        {"/a/b.tar.gz", "/a", TRUE, "b.tar.gz", ".gz"},
        {"/music/folder/", "/music/folder", TRUE, "folder/", ""},
    };
    for (const Case& c : cases) {
        char buffer[MAX_PATH];
        // PathRemoveFileSpec edits its argument, so it works on a copy.
        std::strcpy(buffer, c.path);
        EXPECT_EQ(PathRemoveFileSpec(buffer), c.removed) << c.path;
        EXPECT_STREQ(buffer, c.withoutFileSpec) << c.path;
        EXPECT_STREQ(PathFindFileName(c.path), c.fileName) << c.path;
        EXPECT_STREQ(PathFindExtension(c.path), c.extension) << c.path;
    }

    char path[MAX_PATH] = "/music/song.mp3";
    ASSERT_TRUE(PathRenameExtension(path, ".ogg"));
    EXPECT_STREQ(path, "/music/song.ogg");
    PathRemoveExtension(path);
    EXPECT_STREQ(path, "/music/song");
    // Unlike in PathCombine, a leading slash does not make the added part absolute; here ".."
    // removes "song".
    ASSERT_TRUE(PathAppend(path, "/../skins/x.skn"));
    EXPECT_STREQ(path, "/music/skins/x.skn");
    char folder[MAX_PATH] = "/music";
    // The returned pointer is at the terminator, so the slash is one before it.
    EXPECT_STREQ(PathAddBackslash(folder) - 1, "/");
    EXPECT_STREQ(folder, "/music/");
    PathAddBackslash(folder);
    EXPECT_STREQ(folder, "/music/");
    PathRemoveBackslash(folder);
    EXPECT_STREQ(folder, "/music");
}

TEST(Path, ExistenceTests)
{
    const std::string home = quorix::test::Home().string();
    const std::string file = home + "/x.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is tested.
    std::ofstream(file) << "x";
    EXPECT_TRUE(PathFileExists(file.c_str()));
    EXPECT_TRUE(PathFileExists(home.c_str()));
    EXPECT_FALSE(PathFileExists((home + "/none").c_str()));
    EXPECT_FALSE(PathFileExists(""));
    // A folder yields the attribute flag, not TRUE, so callers should test for nonzero.
    EXPECT_EQ(PathIsDirectory(home.c_str()), static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(PathIsDirectory(file.c_str()));
}
