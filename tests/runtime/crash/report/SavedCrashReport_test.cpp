/*
 * Loads saved crash reports and checks the parts read from them, then the saving of a copy. The
 * report text is written to a file in the test's home folder and loaded, and its sections are
 * compared. Next the file is moved to another folder and loaded again, so that Save has to bring
 * it back to the home folder, which counts as the program folder here. Files that are missing,
 * empty or of another kind are refused.
 */
#include "runtime/crash/report/SavedCrashReport.h"

#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using quorix::test::Home;

std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = (Home() / name).string();
    // Binary mode keeps each "\r\n" as it is, and the temporary stream is closed at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// As the crash handler writes a report: every line ended by "\r\n".
const char kReport[] =
    "Quorix v0.1.1.2 - Crashreport - [unknown]\r\n====\r\n\r\n"
    "-- Build:\r\n\r\n17528 (release) - date\r\n\r\n\r\n"
    "-- OS:\r\n\r\nLinux\r\n\r\n\r\n"
    "-- Disassembly:\r\n\r\n"
    "00401000: 55                     push   rbp\r\n"
    "00401001: 48 b8 01 02 03 04 05   movabs rax, 0x807060504030201      <-- FAULT\r\n"
    "          06 07 08\r\n"
    "0040100b: c3                     ret\r\n\r\n\r\n"
    "-- CPU registers:\r\n\r\nRAX    = 0000000000000001\r\n \r\nMM0    = 0000000000000000\r\n\r\n\r\n"
    "-- Crash reason:\r\n\r\nAccess Violation\r\n\r\n\r\n"
    "-- Crash context:\r\n\r\nAn out-of-bounds memory access occurred...\r\n...while testing (x.cpp:1).\r\n\r\n\r\n"
    "-- Thread traces:\r\n\r\nThread 00000001 (MainThread)\r\n\r\n\r\n"
    "-- Thread call stack:\r\n\r\n00401001: Crash()\r\n\r\nThread 00000002 (Worker):\r\n00402000: Work()\r\n"
    "\r\n\r\n-- End of report\r\n";

TEST(SavedCrashReport, ReadsWhatTheDialogsShowFromTheFile)
{
    SavedCrashReport report;
    ASSERT_TRUE(report.Load(Write("crashdump_1.txt", kReport)));
    EXPECT_EQ(report.GetCrashText(), "An out-of-bounds memory access occurred...\r\n...while testing (x.cpp:1).");
    EXPECT_EQ(report.GetReason(), "Access Violation");
    EXPECT_TRUE(report.HasSymbols());
    ASSERT_EQ(report.GetDisassembly().size(), 3u);
    EXPECT_FALSE(report.GetDisassembly()[0].fault);
    EXPECT_TRUE(report.GetDisassembly()[1].fault);
    // The line that starts with blanks instead of an address continues the instruction above it.
    EXPECT_EQ(report.GetDisassembly()[1].lines.size(), 2u);
    EXPECT_EQ(report.GetDisassembly()[2].lines, std::vector<std::string>{"0040100b: c3                     ret"});
    // In kReport two empty lines close a section, so a single separating line, a blank here and an
    // empty one in the call stack, stays part of it.
    EXPECT_EQ(report.GetRegisters(),
              (std::vector<std::string>{"RAX    = 0000000000000001", " ", "MM0    = 0000000000000000"}));
    EXPECT_EQ(report.GetCallStack(),
              (std::vector<std::string>{"00401001: Crash()", "", "Thread 00000002 (Worker):", "00402000: Work()"}));

    // "Save" writes the same bytes under the report's name in the program folder.
    const std::string elsewhere = (Home() / "elsewhere").string();
    std::filesystem::create_directory(elsewhere);
    const std::string moved = elsewhere + "/crashdump_2.txt";
    // No crashdump_2.txt is in the home folder after this, so the copy read back below can only
    // come from Save.
    std::filesystem::rename(Home() / "crashdump_1.txt", moved);
    ASSERT_TRUE(report.Load(moved));
    EXPECT_FALSE(report.IsInProgramFolder(moved));
    char path[4096];
    ASSERT_TRUE(report.Save(path, sizeof path));
    EXPECT_EQ(std::string(path), (Home() / "crashdump_2.txt").string());
    EXPECT_TRUE(report.IsInProgramFolder(path));
    std::ifstream saved(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), kReport);
}

TEST(SavedCrashReport, RefusesWhatIsNoReport)
{
    SavedCrashReport report;
    EXPECT_FALSE(report.Load((Home() / "missing.txt").string()));
    EXPECT_FALSE(report.Load(Write("empty.txt", "")));
    EXPECT_FALSE(report.Load(Write("song.m3u", "#EXTM3U\r\nsong.mp3\r\n")));
    // Without debug files the report says so where the call stack would be.
    std::string withoutSymbols = kReport;
    // The search text includes Crash() because a disassembly line starts with the same address.
    // The entries of both threads are replaced by the one message.
    const size_t stack = withoutSymbols.find("00401001: Crash()");
    withoutSymbols.replace(stack, withoutSymbols.find("\r\n\r\n-- End") - stack,
                           "Could not open debug resource file (Quorix.vdi).");
    ASSERT_TRUE(report.Load(Write("crashdump_3.txt", withoutSymbols)));
    EXPECT_FALSE(report.HasSymbols());
}

}  // namespace
