/*
 * Checks the Win32 file calls for moving, copying, naming, inspecting and listing against real
 * files in the test home. Files are set up through WriteBytes or the standard library, the call
 * under test runs, and the outcome is read back by independent means where possible. A failing
 * call is followed at once by GetLastError, since the code is kept in one place that a later call
 * may overwrite. The Find tests cover the pattern matcher on its own first, then the search handle
 * that walks a folder. Tests that count or list entries rely on starting from an empty folder.
 */
#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/files/Find.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Time.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// Returns a temporary string, so a c_str() taken from it directly in an argument list is valid
// only until that statement ends. Paths used more than once are therefore stored first.
std::string PathIn(const std::string& name)
{
    return (quorix::test::Home() / name).string();
}

}  // namespace

TEST(FileSystem, MoveNeverReplacesUnlessAsked)
{
    const std::string from = PathIn("song.xpl.temp"), to = PathIn("song.xpl");
    WriteBytes(from, "new");
    WriteBytes(to, "old");
    // A plain move onto an existing name fails with ERROR_ALREADY_EXISTS, while CopyFile reports
    // the same clash as ERROR_FILE_EXISTS. Callers that branch on the code must keep the two
    // apart.
    EXPECT_FALSE(MoveFile(from.c_str(), to.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadBytes(to), "old");

    EXPECT_TRUE(MoveFileEx(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadBytes(to), "new");
    EXPECT_FALSE(std::filesystem::exists(from));

    // The replacing move has consumed the source, so the same name now serves as the missing file.
    EXPECT_FALSE(MoveFile(from.c_str(), PathIn("x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(MoveFile(to.c_str(), PathIn("renamed.xpl").c_str()));
}

TEST(FileSystem, MoveAcrossFileSystemsCopies)
{
    // /dev/shm is a tmpfs; the test home usually lies elsewhere.
    const std::string outside = "/dev/shm/quorix-move-" + std::to_string(getpid());
    // The process id in the outside name keeps parallel test runs from touching each other's file.
    const std::string inside = PathIn("moved.txt");
    WriteBytes(outside, "across");
    if (!std::filesystem::exists(outside))
        GTEST_SKIP() << "no /dev/shm";
    // A rename cannot cross file systems, so here the move has to copy the content and then delete
    // the source. Only the result is checked, so the test also passes where both folders share one
    // file system.
    EXPECT_TRUE(MoveFile(outside.c_str(), inside.c_str()));
    EXPECT_EQ(ReadBytes(inside), "across");
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST(FileSystem, CopyKeepsTargetWhenAskedAndCopiesTimeAndContent)
{
    const std::string source = PathIn("a.cfg"), target = PathIn("b.cfg");
    WriteBytes(source, "content");
    WriteBytes(target, "mine");
    // TRUE as the last argument means fail if the target exists; the target must keep its own
    // content.
    EXPECT_FALSE(CopyFile(source.c_str(), target.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadBytes(target), "mine");

    // Setting the source back 48 hours makes the time check meaningful: a copy that kept its own
    // moment of writing would differ by two days.
    std::filesystem::last_write_time(source, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(CopyFile(source.c_str(), target.c_str(), FALSE));
    EXPECT_EQ(ReadBytes(target), "content");
    EXPECT_EQ(std::filesystem::last_write_time(source), std::filesystem::last_write_time(target));

    // The source is missing but the target exists. The count that follows shows that neither this
    // failure nor the earlier copies left an extra entry.
    EXPECT_FALSE(CopyFile(PathIn("none").c_str(), target.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Only the two files: no temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(quorix::test::Home()), {}), 2);
}

TEST(FileSystem, TempFileNamesAreUniqueAndCreated)
{
    const std::string folder = quorix::test::Home().string();
    char first[MAX_PATH], second[MAX_PATH];
    // The number 0 asks the call to choose a free number and create the file, which reserves the
    // name. That is why a second call with the same prefix must give another name.
    const UINT a = GetTempFileName(folder.c_str(), "qx_", 0, first);
    const UINT b = GetTempFileName(folder.c_str(), "qx_", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first));
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the name begins with the folder and prefix.
    EXPECT_EQ(std::string(first).rfind(folder + "/qx_", 0), 0u);
    EXPECT_EQ(std::filesystem::path(first).extension(), ".tmp");

    char named[MAX_PATH];
    // With a number given, the name is only put together and no file is made. The prefix is cut to
    // three letters and the number written in hexadecimal, so "abcdef" and 0x1A2B give
    // "abc1A2B.tmp".
    EXPECT_EQ(GetTempFileName(folder.c_str(), "abcdef", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(std::string(named), folder + "/abc1A2B.tmp");
    EXPECT_FALSE(std::filesystem::exists(named));

    EXPECT_EQ(GetTempFileName(PathIn("missing").c_str(), "qx_", 0, named), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    char temp[MAX_PATH];
    const DWORD length = GetTempPath(MAX_PATH, temp);
    // The length leaves out the terminator, so length - 1 is the last character. Stopping on 0
    // keeps that index from wrapping round.
    ASSERT_GT(length, 0u);
    EXPECT_EQ(temp[length - 1], '/');
}

TEST(FileSystem, AttributesSizeAndTimes)
{
    const std::string file = PathIn("song.mp3");
    WriteBytes(file, std::string(1234, 'x'));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesEx(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 1234u);
    // Compared for equality, not masked: FILE_ATTRIBUTE_NORMAL stands alone and must not be joined
    // with other flags.
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FILETIME now{};
    // Taken after the file was written, so the write time may equal it but not lie after it.
    GetSystemTimeAsFileTime(&now);
    EXPECT_LE(CompareFileTime(&data.ftLastWriteTime, &now), 0);

    EXPECT_EQ(GetFileAttributes(quorix::test::Home().c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    WriteBytes(PathIn(".hidden"), "");
    // A leading dot in the name is what makes a file hidden, and the hidden flag then replaces
    // FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(GetFileAttributes(PathIn(".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes(PathIn("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing last segment is ERROR_FILE_NOT_FOUND; a missing folder on the way to it is
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributes(PathIn("none/deeper").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileSystem, FoldersCreateAndRemove)
{
    const std::string folder = PathIn("skins");
    EXPECT_TRUE(CreateDirectory(folder.c_str(), NULL));
    EXPECT_FALSE(CreateDirectory(folder.c_str(), NULL));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only one level is created per call, so a missing parent is an error.
    EXPECT_FALSE(CreateDirectory(PathIn("a/b").c_str(), NULL));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    WriteBytes(folder + "/x.skn", "");
    EXPECT_FALSE(RemoveDirectory(folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // DeleteFile takes files only and answers a folder with ERROR_ACCESS_DENIED, leaving it in
    // place.
    EXPECT_FALSE(DeleteFile(folder.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(DeleteFile((folder + "/x.skn").c_str()));
    EXPECT_TRUE(RemoveDirectory(folder.c_str()));
}

TEST(FileSystem, FullPathIsAbsoluteAndNormalised)
{
    // The current folder belongs to the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    char previous[MAX_PATH];
    GetCurrentDirectory(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectory(quorix::test::Home().c_str()));
    char buffer[MAX_PATH];
    LPSTR filePart = nullptr;
    // The test makes no "skins" folder, so "skins/.." has to be resolved in the text alone. On
    // success filePart points into buffer at the last segment.
    const DWORD length = GetFullPathName("./skins/../quorix.cfg", MAX_PATH, buffer, &filePart);
    const std::string expected = quorix::test::Home().string() + "/quorix.cfg";
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, "quorix.cfg");

    char tiny[4];
    // When the buffer is too small the result is the size needed, terminator included: the home
    // path plus "/", "x" and the final zero, hence 3. On success it is the length without the
    // terminator.
    EXPECT_EQ(GetFullPathName("x", sizeof tiny, tiny, nullptr), quorix::test::Home().string().size() + 3);
    SetCurrentDirectory(previous);
}

TEST(Find, WildcardMatching)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "*.*" matches even a name without a dot, yet "base.*" needs one. "?" takes exactly one
    // character and letter case is ignored. For "a*b*c" and "aXbYbZc" the stars can take "X" and
    // "YbZ"; without the final "c" nothing fits.
    const Case cases[] = {
        {"*", "anything", true},       {"*.*", "noextension", true}, {"*.lng", "English.lng", true},
        {"*.lng", "English.LNG", true}, {"*.lng", "English.lng.bak", false}, {"xvf_*.so", "xvf_bars.so", true},
        {"xvf_*.so", "xvfbars.so", false}, {"base.*", "base.png", true}, {"base.*", "base", false},
        {"?.txt", "a.txt", true},     {"?.txt", "ab.txt", false},   {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},   {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(Find, ListsTheDotsFirstThenTheNamesWithLettersComparedAsCapitals)
{
    const std::string folder = PathIn("ordered");
    CreateDirectory(folder.c_str(), NULL);
    // Made in an order of their own, as a folder may keep them.
    for (const char* name : {"zulu.mp3", "_under.mp3", "B.mp3", "a.mp3", "10.mp3", "2.mp3", "ab.mp3", "Alpha.mp3"})
        WriteBytes(folder + "/" + name, "");
    CreateDirectory((folder + "/Cellar").c_str(), NULL);

    WIN32_FIND_DATA data{};
    HANDLE find = FindFirstFile((folder + "/*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    do
        names.push_back(data.cFileName);
    while (FindNextFile(find, &data));
    FindClose(find);
    // Comparing as capitals puts "_" after "Z", so "_under.mp3" comes last; comparing as small
    // letters would put it before "a.mp3". Digits compare as text, so "10" precedes "2", and the
    // folder "Cellar" is sorted among the files.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "10.mp3", "2.mp3", "a.mp3", "ab.mp3", "Alpha.mp3", "B.mp3",
                                               "Cellar", "zulu.mp3", "_under.mp3"}));
}

TEST(Find, ListsMatchingEntriesAndReportsTheEnd)
{
    const std::string folder = PathIn("languages");
    CreateDirectory(folder.c_str(), NULL);
    for (const char* name : {"English.lng", "German.LNG", "readme.txt"})
        WriteBytes(folder + "/" + name, "");
    CreateDirectory((folder + "/sub.lng").c_str(), NULL);

    WIN32_FIND_DATA data{};
    HANDLE find = FindFirstFile((folder + "/*.lng").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::set<std::string> files, folders;
    // FindFirstFile has already filled data with the first match, so each entry is stored before
    // the next is fetched.
    do
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files).insert(data.cFileName);
    while (FindNextFile(find, &data));
    // Read before FindClose, because this code is what tells a normal end of the list from a
    // failure.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    EXPECT_EQ(files, (std::set<std::string>{"English.lng", "German.LNG"}));
    EXPECT_EQ(folders, (std::set<std::string>{"sub.lng"}));

    find = FindFirstFile((folder + "/*").c_str(), &data);
    std::set<std::string> all;
    do
        all.insert(data.cFileName);
    while (FindNextFile(find, &data));
    FindClose(find);
    EXPECT_TRUE(all.count(".") && all.count("..") && all.count("readme.txt"));

    // An existing folder without a match and a missing folder both give INVALID_HANDLE_VALUE; only
    // the error code separates them.
    EXPECT_EQ(FindFirstFile((folder + "/*.xvf").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFile(PathIn("plugins/*.so").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}
