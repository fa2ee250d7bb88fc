/*
 * Runs the section database on real files in a test home folder and checks the exact bytes on
 * disk, the messages that reach the fake services and the files left behind. The helpers spell out
 * the format by hand: magic, version and section count, then a table of lengths and 64-byte names,
 * then the data in table order. A typical test prepares files, calls Load, fills sections through
 * Put and ends with Save or Shutdown. Other tests cover files that are damaged, foreign or
 * unreadable, saves that fail, and the takeover of two older single-purpose files.
 */
#include "runtime/files/DatabaseMgr.h"

#include "runtime/files/ArchiveStream.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWriteLimit.h"
#include "tests/platform/win32/ChildProcess.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quorix::test::NamesIn;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;

fs::path HomeFile(const std::string& name)
{
    return quorix::test::Home() / name;
}

// Puts the least significant byte first whatever the host's byte order, and keeps zero bytes:
// U32(109) is 6D 00 00 00.
std::string U32(uint32_t value)
{
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 24)};
}

// The name must not exceed 64 characters: the unsigned subtraction would wrap and the string
// constructor would throw. "URL" gets 61 zero bytes.
std::string Name64(const std::string& name)
{
    return name + std::string(64 - name.size(), '\0');
}

// Needs an existing section, as the pointer is used unchecked. It rewinds first and leaves the
// position at the end.
std::string SectionText(CMemFile* file)
{
    std::string data(static_cast<size_t>(file->GetLength()), '\0');
    file->SeekToBegin();
    file->Read(data.data(), static_cast<UINT>(data.size()));
    return data;
}

// Passes true so that a missing section is created, and relies on the section being handed out at
// its start.
void Put(DatabaseMgr& db, const char* name, const std::string& data)
{
    CMemFile* file = db.GetSection(name, true);
    file->Write(data.data(), static_cast<UINT>(data.size()));
}

// Matches the archive's string format only for texts shorter than 255 bytes, whose length fits in
// one byte. MFC starts longer ones with a 0xFF marker.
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
    // A database without sections is still a full header of 4 + 4 + 4 = 12 bytes.
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), std::string("XDB\0", 4) + U32(109) + U32(0));

    // A lookup with false must not create the section as a side effect; with true it yields an
    // empty one, which is then saved with length 0.
    EXPECT_EQ(db.GetSection("URL", false), nullptr);
    ASSERT_NE(db.GetSection("URL", true), nullptr);
    Put(db, "Uptime", "abc");
    ASSERT_TRUE(db.Save());
    // The whole table comes before any data. With two entries of 4 + 64 bytes the file is 12 + 136
    // + 3 = 151 bytes, and the empty "URL" adds nothing to the data part.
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
        // Differs from "URL" only in case and must stay a section of its own. The explicit length
        // 3 keeps the leading zero byte, at which a plain literal would end.
        Put(db, "url", std::string("\0\1\2", 3));
        // The table field has 64 bytes including a closing zero, so this name comes back cut to
        // its first 63 characters.
        Put(db, std::string(80, 'n').c_str(), "long name");
        Put(db, "Empty", "gone");
        // Clearing empties a section but keeps its entry, so it is found again after loading with
        // length 0. Clearing an absent name must not create it.
        db.ClearSection("Empty");
        db.ClearSection("Absent");
        // Shutdown does the saving here, and the block then ends the first manager, so what
        // follows can only come from the file.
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
    // Magic and version are right in each case, so what gets the file rejected is a count or
    // length that disagrees with the bytes that follow.
    const std::string header = std::string("XDB\0", 4) + U32(109);
    // Declares 4 bytes for "URL", which "data" fills exactly. "da" is then 2 short, "data" plus
    // "more" is 4 too long, and a count of 2 lacks the second 68-byte entry.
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
        // Each case needs an empty folder: a backup left by the case before would push the next
        // one from ".old" to ".old(1)".
        fs::remove_all(quorix::test::Home());
        fs::create_directories(quorix::test::Home());
        WriteBytes(HomeFile("Quorix.xdb"), c.bytes);
        FakeRuntimeServices services;
        DatabaseMgr db;
        db.Load();
        EXPECT_EQ(db.GetSection("URL", false), nullptr) << c.what;
        ASSERT_EQ(services.calls.size(), 1u) << c.what;
        // rfind with position 0 tests for a prefix; the rest of the message holds the path of the
        // backup.
        EXPECT_EQ(services.calls[0].rfind("error: The database 'Quorix.xdb' is damaged", 0), 0u) << c.what;
        EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb.old")), c.bytes) << c.what;
        EXPECT_FALSE(fs::exists(HomeFile("Quorix.xdb"))) << c.what;
    }
}

// The box says where the file was kept, in one paragraph that wraps as a whole.
TEST(DatabaseMgr, TheBoxOfASetAsideFileSaysWhereItWasKept)
{
    WriteBytes(HomeFile("Quorix.xdb.old"), "an earlier one");
    // Announces one section but ends before its table entry, which makes it damaged. With ".old"
    // taken, the next name is ".old(1)".
    WriteBytes(HomeFile("Quorix.xdb"), std::string("XDB\0", 4) + U32(109) + U32(1));
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0], "error: The database 'Quorix.xdb' is damaged and can not be read. It was kept as '" +
                                     HomeFile("Quorix.xdb.old(1)").string() + "' and a new database is started.");
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb.old")), "an earlier one");
}

TEST(DatabaseMgr, FileBeyondAnyRealSizeIsSetAsideUnread)
{
    // Sparse: it costs no disk, and reading it whole would exhaust any memory.
    WriteBytes(HomeFile("Quorix.xdb"), std::string("XDB\0", 4) + U32(109));
    // The file grows to 2 TiB of zeros, so the section count reads as 0 and the header alone looks
    // valid. The size has to give it away.
    fs::resize_file(HomeFile("Quorix.xdb"), uintmax_t(1) << 41);
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].rfind("error: The database 'Quorix.xdb' is damaged", 0), 0u);
    EXPECT_EQ(fs::file_size(HomeFile("Quorix.xdb.old")), uintmax_t(1) << 41);
}

// A file of another version, or none of a database, is kept for the user
// under the backup name the box gives; the end's save starts a new one.
TEST(DatabaseMgr, AFileThePlayerCannotUseIsSetAsideAndNamed)
{
    std::string random(4908, '\0');
    // The fixed seed gives the same bytes in each run, as the standard defines this generator's
    // output.
    std::mt19937 bytes(99);
    for (char& c : random)
        c = static_cast<char>(bytes());
    // Well-formed contents with one 3-byte section, so in the first three cases only the version
    // or the magic can be the reason for the rejection.
    const std::string sections = U32(1) + U32(3) + Name64("URL") + "abc";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a newer version", std::string("XDB\0", 4) + U32(110) + sections},
        {"an older version", std::string("XDB\0", 4) + U32(108) + sections},
        {"another magic", std::string("ABC\0", 4) + U32(109) + sections},
        {"a short header", "XD"},
        {"random bytes", random},
        {"an empty file", ""},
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
        EXPECT_EQ(services.calls[0], "error: The database 'Quorix.xdb' is not a database of this version of Quorix. It "
                                     "was kept as '" + HomeFile("Quorix.xdb.old").string() +
                                         "' and a new database is started.")
            << c.what;
        // The unusable file has been moved away by now, so this save creates a fresh one that
        // holds just the new section, and the backup keeps its bytes.
        Put(db, "Uptime", "new");
        db.Shutdown();
        EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb.old")), c.bytes) << c.what;
        EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")),
                  std::string("XDB\0", 4) + U32(109) + U32(1) + U32(3) + Name64("Uptime") + "new")
            << c.what;
    }
}

// What stands at the name of a save's temporary file in other programs is
// never written to: the save makes a name of its own.
TEST(DatabaseMgr, TheSaveWritesNoFixedTemporaryName)
{
    // A save that opened this name would fail on the directory, and one that opened the linked
    // name would write through the link into "victim".
    fs::create_directory(HomeFile("Quorix.xdb.temp"));
    WriteBytes(HomeFile("victim"), "keep me");
    fs::create_symlink(HomeFile("victim"), HomeFile("Quorix.xdb.temp2"));
    FakeRuntimeServices services;
    DatabaseMgr db;
    Put(db, "URL", "saved");
    ASSERT_TRUE(db.Save());
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), std::string("XDB\0", 4) + U32(109) + U32(1) + U32(5) +
                                                    Name64("URL") + "saved");
    EXPECT_TRUE(fs::is_directory(HomeFile("Quorix.xdb.temp")));
    EXPECT_EQ(ReadBytes(HomeFile("victim")), "keep me");
    // The complete listing also shows that the temporary file the save made for itself is gone.
    EXPECT_EQ(NamesIn(quorix::test::Home()),
              (std::vector<std::string>{"Quorix.xdb", "Quorix.xdb.temp", "Quorix.xdb.temp2", "victim"}));
}

TEST(DatabaseMgr, AFailedSaveKeepsTheOldDatabaseAndIsNamed)
{
    FakeRuntimeServices services;
    DatabaseMgr db;
    Put(db, "URL", "kept");
    ASSERT_TRUE(db.Save());
    const std::string saved = ReadBytes(HomeFile("Quorix.xdb"));
    Put(db, "URL", std::string(4096, 'x'));
    {
        // The new contents need 12 + 68 + 4096 bytes, far over the limit of 1024, so the write
        // fails partway with the system's "File too large".
        const quorix::test::WriteLimit full(1024);
        EXPECT_FALSE(db.Save());
    }
    EXPECT_EQ(ReadBytes(HomeFile("Quorix.xdb")), saved);
    EXPECT_NE(ReadBytes(HomeFile("Quorix.log")).find("The database '" + HomeFile("Quorix.xdb").string() +
                                                     "' could not be saved (File too large)"),
              std::string::npos);
    // The unfinished temporary file must be removed as well; only the log with the report has been
    // added.
    EXPECT_EQ(NamesIn(quorix::test::Home()), (std::vector<std::string>{"Quorix.log", "Quorix.xdb"}));
}

// The end's save where no file can be written (a full disk, a read-only
// program folder): a database that holds nothing new says nothing and stays
// as it is; a changed one says so, and what stays is told as it is.
TEST(DatabaseMgr, AnEndWithNothingNewToWriteReportsNothingWhereNoFileCanBeWritten)
{
    struct Case {
        const char* name;
        bool savedBefore;
        bool changed;
        std::string tail;  // of the report; empty for none
    };
    const Case cases[] = {
        {"saved before, nothing changed", true, false, ""},
        {"saved before, changed", true, true, "; the one saved before stays."},
        {"none saved before, changed", false, true, "; none was saved before."},
    };
    const fs::path file = HomeFile("Quorix.xdb");
    for (const bool readOnly : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (readOnly ? ", read-only" : ", full disk"));
            // Deletes the entries but keeps the home folder itself for the next case.
            for (const auto& entry : fs::directory_iterator(quorix::test::Home()))
                fs::remove_all(entry.path());
            FakeRuntimeServices services;
            if (c.savedBefore) {
                DatabaseMgr first;
                Put(first, "URL", "http://a");
                Put(first, "Uptime", "1234");
                // Shutdown returns its report as text, and an empty one means there was nothing to
                // complain about.
                ASSERT_EQ(first.Shutdown().str(), "");
            }
            const std::string before = c.savedBefore ? ReadBytes(file) : std::string();
            DatabaseMgr db;
            db.Load();
            // "5678" is as long as the "1234" saved before, so the change has to be noticed by
            // content and not by size.
            if (c.changed)
                Put(db, "Uptime", "5678");
            CString report;
            if (readOnly) {
                const quorix::test::ReadOnlyFolder folder(quorix::test::Home());
                if (!folder.Holds())
                    continue;
                report = db.Shutdown();
            } else {
                // Both files at stake are larger than 16 bytes: the saved one has 12 + 136 + 8 =
                // 156, the one with "Uptime" alone 84. A needless save of unchanged data would
                // therefore fail and show up in the report.
                const quorix::test::WriteLimit full(16);
                report = db.Shutdown();
            }
            if (c.tail.empty()) {
                EXPECT_EQ(report.str(), "");
            } else {
                EXPECT_EQ(report.str().rfind("The database '" + file.string() + "' could not be saved (", 0), 0u)
                    << report.str();
                EXPECT_TRUE(report.str().ends_with(c.tail)) << report.str();
            }
            EXPECT_EQ(fs::exists(file), c.savedBefore);
            if (c.savedBefore) {
                EXPECT_EQ(ReadBytes(file), before);
            }
        }
    }
}

// A database that cannot be read is named with the system's reason and left
// as it is: no save of the run writes over it.
TEST(DatabaseMgr, AnUnreadableFileIsNamedAndNeverSavedOver)
{
    // A directory in the file's place makes reading fail for root too, whom file modes would not
    // stop.
    fs::create_directory(HomeFile("Quorix.xdb"));
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0], "error: The database '" + HomeFile("Quorix.xdb").string() +
                                     "' can not be read (Is a directory). It is left as it is, and nothing of this "
                                     "session is saved in it.");
    Put(db, "Uptime", "lost");
    // The failed load blocks saving for this manager from then on, and the entry is not set aside
    // as a damaged file would be.
    EXPECT_FALSE(db.Save());
    EXPECT_TRUE(fs::is_directory(HomeFile("Quorix.xdb")));
    EXPECT_FALSE(fs::exists(HomeFile("Quorix.xdb.old")));
}

// Runs only when the test below starts it by name in a child process, since changing the user
// cannot be undone. The exit code carries the result: 0 as expected, 1 for a wrong message or a
// save that succeeded, 9 if the user could not be changed.
TEST(DatabaseMgrChild, DISABLED_LoadAsAnotherUserAndSave)
{
    setenv("QUORIX_HOME", quorix::test::Argument("QUORIX_TEST_FOLDER"), 1);
    // The group has to change first: once root's user id is given up, setgid is no longer
    // permitted.
    if (setgid(65534) != 0 || setuid(65534) != 0)
        _exit(9);
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    Put(db, "Uptime", "lost");
    const bool told = services.calls.size() == 1 &&
                      services.calls[0] == "error: The database '" + HomeFile("Quorix.xdb").string() +
                                               "' can not be read (Permission denied). It is left as it is, and "
                                               "nothing of this session is saved in it.";
    _exit(told && !db.Save() ? 0 : 1);
}

// The user's own database that the user may not read (a chmod gone wrong);
// the user is another one than root, whom no mode keeps from reading.
TEST(DatabaseMgr, AFileTheUserMayNotReadIsNamedAndNeverSavedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the player as another user";
    // A valid empty database of 12 bytes, so mode 0 is the only thing that keeps it from loading.
    WriteBytes(HomeFile("Quorix.xdb"), std::string("XDB\0", 4) + U32(109) + U32(0));
    ASSERT_EQ(::chown(HomeFile("Quorix.xdb").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(HomeFile("Quorix.xdb").c_str(), 0), 0);
    // The other user owns the folder too and could rename or replace the file there. That it stays
    // in place is thus the manager's doing and not the folder's.
    ASSERT_EQ(::chown(quorix::test::Home().c_str(), 65534, 65534), 0);
    EXPECT_EQ(quorix::test::RunChild("DatabaseMgrChild.DISABLED_LoadAsAnotherUserAndSave",
                                     {"QUORIX_TEST_FOLDER=" + quorix::test::Home().string()}),
              0);
    EXPECT_EQ(fs::file_size(HomeFile("Quorix.xdb")), 12u);
    EXPECT_FALSE(fs::exists(HomeFile("Quorix.xdb.old")));
}

TEST(DatabaseMgr, OldFilesAreTakenOverWithBackups)
{
    WriteBytes(HomeFile("QuorixTime.xdb"), U32(108) + U32(11) + U32(22) + U32(33));
    // Version, record count and one extra value, then for each record two strings and a number.
    // The section must later hold these same bytes.
    WriteBytes(HomeFile("QuorixXPL.xdb"), U32(109) + U32(2) + U32(7) + ArchiveString("Rock") +
                                             ArchiveString("/music/rock.xpl") + U32(5) + ArchiveString("Jazz") +
                                             ArchiveString("/music/jazz.xpl") + U32(6));
    // With ".old" and ".old(1)" taken, the backup has to go to ".old(2)".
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

// An old file that breaks off is replaced by defaults as a whole: the complete "Rock" record is
// not rescued, and the library section starts with a count of 0.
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
    // Each old file gives an info when it is found and then an error, so the errors are at indexes
    // 1 and 3.
    ASSERT_EQ(services.calls.size(), 4u);
    EXPECT_EQ(services.calls[1], "error: An Error occured while reading 'QuorixTime.xdb'. The information can not\nbe "
                                 "included into the new database 'Quorix.xdb'.");
    EXPECT_EQ(services.calls[3].rfind("error: An Error occured while reading 'QuorixXPL.xdb'", 0), 0u);
}

TEST(DatabaseMgr, NoFreeBackupNameLeavesTheOldFile)
{
    WriteBytes(HomeFile("QuorixTime.xdb"), U32(107));
    WriteBytes(HomeFile("QuorixTime.xdb.old"), "x");
    // Takes every numbered name up to and including the limit, so the search for a backup name has
    // to end without one and the old file must stay.
    for (int n = 1; n <= DatabaseMgr::kMaxBackupNumber; ++n)
        WriteBytes(HomeFile("QuorixTime.xdb.old(" + std::to_string(n) + ")"), "x");
    FakeRuntimeServices services;
    DatabaseMgr db;
    db.Load();
    EXPECT_TRUE(fs::exists(HomeFile("QuorixTime.xdb")));
    // One info and the backup error; the unsupported version 107 adds no message of its own.
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[1], "error: Unable to backup 'QuorixTime.xdb' to 'QuorixTime.xdb.old'");
    // Another version than 108 gives the defaults without an error.
    EXPECT_EQ(SectionText(db.GetSection("Uptime", false)), U32(108) + U32(0xFFFFFFFF) + U32(0) + U32(0));
}

}  // namespace
