#include "runtime/files/DatabaseMgr.h"

#include "runtime/files/ArchiveStream.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

fs::path HomeFile(const std::string& name)
{
    return quorix::test::Home() / name;
}

std::string U32(uint32_t value)
{
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 24)};
}

std::string Name64(const std::string& name)
{
    return name + std::string(64 - name.size(), '\0');
}

std::string SectionText(CMemFile* file)
{
    std::string data(static_cast<size_t>(file->GetLength()), '\0');
    file->SeekToBegin();
    file->Read(data.data(), static_cast<UINT>(data.size()));
    return data;
}

void Put(DatabaseMgr& db, const char* name, const std::string& data)
{
    CMemFile* file = db.GetSection(name, true);
    file->Write(data.data(), static_cast<UINT>(data.size()));
}

std::string ArchiveString(const std::string& text)
{
    return static_cast<char>(text.size()) + text;
}

TEST(DatabaseMgr, ByteLayout)
{
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), std::string("XDB\0", 4) + U32(109) + U32(0));

    EXPECT_EQ(db.GetSection("URL", false), nullptr);
    ASSERT_NE(db.GetSection("URL", true), nullptr);
    Put(db, "Uptime", "abc");
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), std::string("XDB\0", 4) + U32(109) + U32(2) + U32(0) + Name64("URL") +
                                                    U32(3) + Name64("Uptime") + "abc");
    EXPECT_FALSE(fs::exists(HomeFile("Quorix.xdb.temp")));
    EXPECT_TRUE(services.calls.empty());
}

TEST(DatabaseMgr, SectionsSurviveASaveAndLoad)
{
    FakeRuntimeServices services;
    {
        DatabaseMgr db;
        db.Load();
        Put(db, "URL", "http://a");
        Put(db, "url", std::string("\0\1\2", 3));
        Put(db, std::string(80, 'n').c_str(), "long name");
        Put(db, "Empty", "gone");
        db.ClearSection("Empty");
        db.ClearSection("Absent");
        db.Shutdown();
    }
    DatabaseMgr db;
    db.Load();
    EXPECT_EQ(SectionText(db.GetSection("URL", false)), "http://a");
    EXPECT_EQ(SectionText(db.GetSection("url", false)), std::string("\0\1\2", 3));
    EXPECT_EQ(SectionText(db.GetSection(std::string(63, 'n').c_str(), false)), "long name");
    EXPECT_EQ(SectionText(db.GetSection("Empty", false)), "");
    EXPECT_EQ(db.GetSection("Absent", false), nullptr);
    // A section is handed out at its start, wherever its owner left it.
    CMemFile* url = db.GetSection("URL", false);
    url->SeekToEnd();
    EXPECT_EQ(db.GetSection("URL", false)->GetPosition(), 0u);
    EXPECT_TRUE(services.calls.empty());
}

TEST(DatabaseMgr, DamagedFilesAreSetAsideUntrusted)
{
    const std::string header = std::string("XDB\0", 4) + U32(109);
    const std::string oneSection = U32(4) + Name64("URL");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count beyond the table", header + U32(0x7FFFFFFF) + oneSection + "data"},
        {"length beyond the end", header + U32(1) + U32(0xFFFFFFF0) + Name64("URL") + "data"},
        {"data cut short", header + U32(1) + oneSection + "da"},
        {"bytes after the data", header + U32(1) + oneSection + "data" + "more"},
        {"table cut short", header + U32(2) + oneSection},
    };
    for (const auto& c : cases) {
        fs::remove_all(quorix::test::Home());
        fs::create_directories(quorix::test::Home());
        WriteBytes(HomeFile("Quorix.xdb"), c.bytes);
        FakeRuntimeServices services;
        DatabaseMgr db;
        db.Load();
        EXPECT_EQ(db.GetSection("URL", false), nullptr) << c.what;
        ASSERT_EQ(services.calls.size(), 1u) << c.what;
        EXPECT_EQ(services.calls[0].rfind("error: The database 'Quorix.xdb' is damaged", 0), 0u) << c.what;
        EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb.old")), c.bytes) << c.what;
        EXPECT_FALSE(fs::exists(HomeFile("Quorix.xdb"))) << c.what;
    }
}

TEST(DatabaseMgr, FileBeyondAnyRealSizeIsSetAsideUnread)
{
    // Sparse: it costs no disk, and reading it whole would exhaust any memory.
    WriteBytes(HomeFile("Quorix.xdb"), std::string("XDB\0", 4) + U32(109));
    fs::resize_file(HomeFile("Quorix.xdb"), uintmax_t(1) << 41);
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].rfind("error: The database 'Quorix.xdb' is damaged", 0), 0u);
    EXPECT_EQ(fs::file_size(HomeFile("Quorix.xdb.old")), uintmax_t(1) << 41);
}

TEST(DatabaseMgr, ForeignFilesAreIgnoredQuietly)
{
    for (const std::string& bytes : {std::string("XD"), std::string("XDB\0", 4) + U32(108) + U32(0),
                                     std::string("ABC\0", 4) + U32(109) + U32(0)}) {
        WriteBytes(HomeFile("Quorix.xdb"), bytes);
        FakeRuntimeServices services;
        DatabaseMgr db;
        db.Load();
        EXPECT_TRUE(services.calls.empty());
        EXPECT_EQ(db.GetSection("URL", false), nullptr);
    }
}

TEST(DatabaseMgr, FailedSaveKeepsTheOldDatabase)
{
    FakeRuntimeServices services;
    DatabaseMgr db;
    Put(db, "URL", "kept");
    ASSERT_TRUE(db.Save());
    const std::string saved = ReadBytes(HomeFile("Quorix.xdb"));
    Put(db, "URL", "lost");
    // The temporary file's name is taken by a folder, so it cannot be written.
    fs::create_directory(HomeFile("Quorix.xdb.temp"));
    EXPECT_FALSE(db.Save());
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), saved);
}

TEST(DatabaseMgr, OldFilesAreTakenOverWithBackups)
{
    WriteBytes(HomeFile("QuorixTime.xdb"), U32(108) + U32(11) + U32(22) + U32(33));
    WriteBytes(HomeFile("QuorixXPL.xdb"), U32(109) + U32(2) + U32(7) + ArchiveString("Rock") +
                                             ArchiveString("/music/rock.xpl") + U32(5) + ArchiveString("Jazz") +
                                             ArchiveString("/music/jazz.xpl") + U32(6));
    WriteBytes(HomeFile("QuorixTime.xdb.old"), "x");
    WriteBytes(HomeFile("QuorixTime.xdb.old(1)"), "x");
    FakeRuntimeServices services;
    {
        DatabaseMgr db;
        db.Load();
    }
    EXPECT_FALSE(fs::exists(HomeFile("QuorixTime.xdb")));
    EXPECT_TRUE(fs::exists(HomeFile("QuorixTime.xdb.old(2)")));
    EXPECT_TRUE(fs::exists(HomeFile("QuorixXPL.xdb.old")));
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0], "info: Found old formated database 'QuorixTime.xdb'. It will be included into the\nnew "
                                 "database 'Quorix.xdb' and a backup will be stored in 'QuorixTime.xdb.old'");

    // The database was saved at once: a new start finds the sections.
    DatabaseMgr db;
    db.Load();
    EXPECT_EQ(SectionText(db.GetSection("Uptime", false)), U32(108) + U32(11) + U32(22) + U32(33));
    EXPECT_EQ(SectionText(db.GetSection("XPL_Library", false)),
              U32(109) + U32(2) + U32(7) + ArchiveString("Rock") + ArchiveString("/music/rock.xpl") + U32(5) +
                  ArchiveString("Jazz") + ArchiveString("/music/jazz.xpl") + U32(6));
}

TEST(DatabaseMgr, UnreadableOldFilesGiveDefaults)
{
    WriteBytes(HomeFile("QuorixTime.xdb"), U32(108) + U32(11));
    // Version 108 has no extra value; the second record is cut short.
    WriteBytes(HomeFile("QuorixXPL.xdb"), U32(108) + U32(2) + ArchiveString("Rock") + ArchiveString("/r") + U32(5) +
                                             ArchiveString("Ja"));
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    EXPECT_EQ(SectionText(db.GetSection("Uptime", false)), U32(108) + U32(0xFFFFFFFF) + U32(0) + U32(0));
    EXPECT_EQ(SectionText(db.GetSection("XPL_Library", false)), U32(109) + U32(0) + U32(0xFFFFFFFF));
    ASSERT_EQ(services.calls.size(), 4u);
    EXPECT_EQ(services.calls[1], "error: An Error occured while reading 'QuorixTime.xdb'. The information can not\nbe "
                                 "included into the new database 'Quorix.xdb'.");
    EXPECT_EQ(services.calls[3].rfind("error: An Error occured while reading 'QuorixXPL.xdb'", 0), 0u);
}

TEST(DatabaseMgr, NoFreeBackupNameLeavesTheOldFile)
{
    WriteBytes(HomeFile("QuorixTime.xdb"), U32(107));
    WriteBytes(HomeFile("QuorixTime.xdb.old"), "x");
    for (int n = 1; n <= DatabaseMgr::kMaxBackupNumber; ++n)
        WriteBytes(HomeFile("QuorixTime.xdb.old(" + std::to_string(n) + ")"), "x");
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    EXPECT_TRUE(fs::exists(HomeFile("QuorixTime.xdb")));
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[1], "error: Unable to backup 'QuorixTime.xdb' to 'QuorixTime.xdb.old'");
    // Another version than 108 gives the defaults without an error.
    EXPECT_EQ(SectionText(db.GetSection("Uptime", false)), U32(108) + U32(0xFFFFFFFF) + U32(0) + U32(0));
}

}  // namespace
