/*
 * Exercises CFile, CStdioFile and CFileFind on real files in the directory that
 * quorix::test::Home() returns. Most tests prepare or check contents with WriteBytes and
 * ReadBytes, so a wrapper is not judged only by its own reads and writes. Failures come back in
 * two ways: Open returns FALSE and fills the CFileException it is handed, while the constructor
 * and the other calls throw one, which FileCause turns into a plain number. Blocks and Close calls
 * end a writer's life before its file is read back. The find test counts folders, so it relies on
 * Home() holding none but its own.
 */
#include "platform/mfc/files/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/mfc/files/FileFind.h"
#include "platform/mfc/files/StdioFile.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

namespace {

using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

// The name is joined as plain text and need not exist, so a pattern such as "base.*" works here
// too.
CString PathOf(const char* name) { return CString((quorix::test::Home() / name).string()); }

// The cause of the CFileException that op throws, or -1.
template <class Op>
int FileCause(Op op)
{
    try {
        op();
    } catch (CFileException* e) {
        // Copied out first, because Delete may free the exception object. MFC exceptions are
        // thrown by pointer, so the handler has to dispose of them itself.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    // Cannot be mistaken for a cause, since the CFileException causes start at 0.
    return -1;
}

// The status names a file at any path the system takes whole, opened or by its name.
TEST(FileTest, StatusNamesAFileAtALongPathWhole)
{
    // MAX_PATH is 260 and counts the terminating null, so 259 characters is the longest path that
    // fits such a buffer and 260 the first that does not. The larger lengths show that no slightly
    // bigger fixed buffer is hiding behind the result.
    for (const size_t length : {259, 260, 300, 4000}) {
        const std::filesystem::path path = quorix::test::PathOfLength(quorix::test::Home() / "deep", length);
        SCOPED_TRACE(length);
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, "abc");
        CFileStatus status;
        ASSERT_TRUE(CFile::GetStatus(CString(path.string()), status));
        EXPECT_EQ(std::string(status.m_szFullName), path.string());
        // The static GetStatus was given the path, but the member has only the open file to go by,
        // so the object must have kept the long name whole.
        CFile file(CString(path.string()), CFile::modeRead);
        ASSERT_TRUE(file.GetStatus(status));
        EXPECT_EQ(std::string(status.m_szFullName), path.string());
        EXPECT_EQ(status.m_size, 3u);
        std::filesystem::remove_all(quorix::test::Home() / "deep");
    }
}

TEST(FileTest, OpenReadWriteSeek)
{
    const CString path = PathOf("data.bin");
    CFileException error;
    CFile file;
    EXPECT_FALSE(file.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // A constructor has no return value to report with, so the same missing file arrives as an
    // exception.
    EXPECT_EQ(FileCause([&] { CFile missing(path, CFile::modeRead); }), CFileException::fileNotFound);

    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(file.GetFilePath(), path);
    EXPECT_EQ(file.GetFileName(), "data.bin");
    EXPECT_EQ(file.GetFileTitle(), "data");
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    // Offsets from the end are negative to go back: 11 - 5 = 6, the position of the "w".
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buffer[16] = {};
    // Asking for 16 bytes with 5 left is a short read, not an error. The zeroed buffer supplies
    // the terminator that the string comparison needs.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    // Cuts "hello world" down to "hello", so the end is now at 5 rather than 11.
    file.SetLength(5);
    EXPECT_EQ(file.SeekToEnd(), 5u);
    file.Close();
    EXPECT_EQ(ReadBytes(path.GetString()), "hello");

    // modeNoTruncate keeps what is there.
    CFile again(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(again.GetLength(), 5u);
}

TEST(FileTest, ShareModesAndLocks)
{
    const CString path = PathOf("shared.xpl");
    WriteBytes(path.GetString(), "0123456789");
    CFile reader(path, CFile::modeRead | CFile::shareDenyWrite);
    CFileException error;
    CFile writer;
    // The writer's own shareDenyNone does not help: the clash is between the write access it asks
    // for and the reader's refusal to share writing.
    EXPECT_FALSE(writer.Open(path, CFile::modeWrite | CFile::shareDenyNone, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    // Succeeds because both handles only read and neither denies reading.
    CFile second(path, CFile::modeRead | CFile::shareDenyWrite);

    // The lock belongs to the reader's handle, so a read through another handle fails even within
    // the same process.
    reader.LockRange(0, reader.GetLength());
    char c;
    EXPECT_EQ(FileCause([&] { second.Read(&c, 1); }), CFileException::lockViolation);
    // An unlock has to name exactly the range that was locked; the file is 10 bytes long, so this
    // matches the GetLength() above.
    reader.UnlockRange(0, 10);
    EXPECT_EQ(second.Read(&c, 1), 1u);

    CFile exclusive;
    // Exclusive access needs the file to be open nowhere else, and reader and second still hold
    // it.
    EXPECT_FALSE(exclusive.Open(path, CFile::modeRead | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
}

TEST(FileTest, RemoveRenameAndStatus)
{
    const CString a = PathOf("a.xpl"), b = PathOf("b.xpl");
    WriteBytes(a.GetString(), "abc");
    WriteBytes(b.GetString(), "b");
    EXPECT_EQ(FileCause([&] { CFile::Rename(a, b); }), CFileException::accessDenied);  // never replaces
    // With the target gone, the rename that was just refused goes through.
    CFile::Remove(b);
    CFile::Rename(a, b);
    EXPECT_EQ(ReadBytes(b.GetString()), "abc");
    EXPECT_EQ(FileCause([&] { CFile::Remove(a); }), CFileException::fileNotFound);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(b, status));
    EXPECT_EQ(status.m_size, 3u);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
    EXPECT_STREQ(status.m_szFullName, b);
    EXPECT_FALSE(CFile::GetStatus(a, status));

    // Fetched again after the failed query, so that the changes below start from the values of b.
    ASSERT_TRUE(CFile::GetStatus(b, status));
    status.m_attribute |= CFile::readOnly;
    status.m_mtime = CTime(1500000000);
    CFile::SetStatus(b, status);
    ASSERT_TRUE(CFile::GetStatus(b, status));
    EXPECT_EQ(status.m_mtime.GetTime(), 1500000000);
    EXPECT_NE(status.m_attribute & CFile::readOnly, 0);
    // The attribute on disk is what refuses the open, which shows that SetStatus reached the file
    // and not just the structure.
    EXPECT_EQ(FileCause([&] { CFile locked(b, CFile::modeWrite); }), CFileException::accessDenied);

    // The ~ operator promotes to int, so the mask is narrowed back to the BYTE that the attribute
    // is stored in. All other attribute bits are kept.
    status.m_attribute &= static_cast<BYTE>(~CFile::readOnly);
    CFile::SetStatus(b, status);
    CFile writable(b, CFile::modeWrite);
    EXPECT_EQ(FileCause([&] { CFile::SetStatus(a, status); }), CFileException::fileNotFound);
}

TEST(StdioFileTest, TextModeWritesCrLfAndReadsEither)
{
    const CString path = PathOf("list.m3u");
    {
        // The block closes the file, so buffered text is on disk before ReadBytes looks at it.
        CStdioFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        out.WriteString("#EXTM3U\n");
        out.WriteString("song.mp3\n");
    }
    EXPECT_EQ(ReadBytes(path.GetString()), "#EXTM3U\r\nsong.mp3\r\n");

    // Unix and Windows endings mixed, a CR LF split across the read buffer, no final line feed.
    const std::string longLine(4095, 'x');
    WriteBytes(path.GetString(), "one\ntwo\r\n" + longLine + "\r\nlast\r");
    CStdioFile in(path, CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    // A last line without a line feed still counts as read; FALSE comes only when nothing is left.
    while (in.ReadString(line))
        lines.emplace_back(line);
    // A CR is dropped only in front of a LF, so the lone one at the end stays in "last\r".
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", longLine, "last\r"}));
    EXPECT_FALSE(in.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    in.SeekToBegin();
    char buffer[8];
    // Unlike the CString overload, the buffer overload keeps the line feed.
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "one\n");
    // The size includes the terminator, so 3 leaves room for two characters and the rest of the
    // line waits for the next call.
    EXPECT_STREQ(in.ReadString(buffer, 3), "tw");
    // Counts the bytes handed out, not those buffered ahead: 4 for "one\n" and 2 for "tw".
    EXPECT_EQ(in.GetPosition(), 6u);
    EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "o\n");
}

TEST(StdioFileTest, BinaryModeKeepsBytes)
{
    const CString path = PathOf("raw.txt");
    {
        CStdioFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        out.WriteString("a\nb\r\n");
        EXPECT_EQ(out.GetPosition(), 5u);
    }
    EXPECT_EQ(ReadBytes(path.GetString()), "a\nb\r\n");
    CStdioFile in(path, CFile::modeRead | CFile::typeBinary);
    CString line;
    ASSERT_TRUE(in.ReadString(line));
    // Lines still end at the LF in binary mode, but the CR before it is now data.
    ASSERT_TRUE(in.ReadString(line));
    EXPECT_EQ(line, "b\r");
}

}  // namespace

namespace {

TEST(FileFindTest, ListsMatchesWithTheLastOneFlagged)
{
    const auto home = quorix::test::Home();
    std::filesystem::create_directory(home / "skins");
    WriteBytes(PathOf("base.png").GetString(), "png");
    WriteBytes(PathOf("base.bmp").GetString(), "bmp!");
    WriteBytes(PathOf("other.png").GetString(), "x");

    CFileFind find;
    std::vector<std::string> names;
    for (BOOL more = find.FindFile(PathOf("base.*")); more;) {
        // Loads the next match and tells whether another follows it. The last match therefore
        // arrives together with FALSE, and the body must handle it before the loop tests more.
        more = find.FindNextFile();
        names.emplace_back(find.GetFileName());
        EXPECT_EQ(find.GetFilePath(), PathOf(find.GetFileName()));
        EXPECT_EQ(find.GetLength(), find.GetFileName() == "base.bmp" ? 4u : 3u);
        EXPECT_EQ(find.GetFileTitle(), "base");
        EXPECT_FALSE(find.IsDirectory());
    }
    // The order in which a directory is listed is not guaranteed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"base.bmp", "base.png"}));

    int dots = 0, folders = 0;
    for (BOOL more = find.FindFile(PathOf("*")); more;) {
        more = find.FindNextFile();
        dots += find.IsDots();
        // "." and ".." are directories as well, so they are left out to count "skins" alone.
        folders += find.IsDirectory() && !find.IsDots();
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(folders, 1);

    EXPECT_FALSE(find.FindFile(PathOf("*.none")));
    // The failed search must not leave the entries of the previous one within reach.
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_TRUE(find.GetFileName().IsEmpty());
}

}  // namespace
