/*
 * Writes entries to the error log and the program log and parses the files back. ReadLog() turns
 * the line ends into plain newlines, Entries() cuts the text at the separators and checks the
 * stamps, and the tests compare the remaining texts. Entries are appended, so the expected counts
 * hold only if a test starts with empty logs in its home.
 */
#include "runtime/log/LogFiles.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <vector>

namespace {

// The log with its line ends checked and turned into plain newlines.
std::string ReadLog(const char* name)
{
    std::string log;
    const std::string raw = quorix::test::ReadBytes(quorix::test::Home() / name);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n') {
            EXPECT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare line feed at " << i;
        }
        if (raw[i] != '\r')
            log += raw[i];
    }
    return log;
}

// The bar stands at offset 22 in the separator, in the continuation lines and in the 24 characters
// of a stamp, so it forms one column through the whole log.
const std::string kSeparator = std::string(22, '-') + "|" + std::string(81, '-') + "\n";
const std::string kContinuation = std::string(22, ' ') + "| ";

// Splits a log into its entries, checking each one's separator and time stamp
// ("dd.mm.yyyy - hh:mm:ss | "), and returns the texts after the stamps.
std::vector<std::string> Entries(const std::string& log)
{
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < log.size()) {
        // The separator has to stand exactly where the previous entry ended, so stray text between
        // entries is noticed.
        EXPECT_EQ(log.compare(at, kSeparator.size(), kSeparator), 0) << log.substr(at);
        at += kSeparator.size();
        const std::string stamp = log.substr(at, 24);
        const std::string shape = "dd.dd.dddd - dd:dd:dd | ";
        for (size_t i = 0; i < shape.size(); ++i)
            EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(stamp[i])) : stamp[i] == shape[i])
                << stamp;
        at += shape.size();
        // The next separator ends the text, and the last entry runs to the end of the log. A
        // message that held the separator itself would be split in two.
        const size_t next = log.find(kSeparator, at);
        entries.push_back(log.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next == std::string::npos ? log.size() : next;
    }
    return entries;
}

}  // namespace

TEST(LogFiles, EntryLayoutWithContinuationLines)
{
    WriteErrorLog("first %d\nsecond\nthird", 1);
    const auto entries = Entries(ReadLog("Error.log"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], "first 1\n" + kContinuation + "second\n" + kContinuation + "third\n");
}

TEST(LogFiles, AppendsAndEndsEachEntryWithOneLineEnd)
{
    WriteProgramLog("%s", "ends with newline\n");
    // The text is passed as an argument, so its percent sign is not read as a conversion. The
    // missing line end is added, while the one in the entry before is not doubled.
    WriteProgramLog("%s", "100% finished text");
    const auto entries = Entries(ReadLog("Quorix.log"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "ends with newline\n");
    EXPECT_EQ(entries[1], "100% finished text\n");
    EXPECT_TRUE(ReadLog("Error.log").empty());
}

TEST(LogFiles, ConcurrentWritersLoseAndInterleaveNothing)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                WriteErrorLog("thread %d entry %d\nline two", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads with 100 entries each must give 400. A torn stamp or separator fails in Entries(),
    // and the loop checks that both lines of an entry stayed together; the order of the threads is
    // left open.
    const auto entries = Entries(ReadLog("Error.log"));
    ASSERT_EQ(entries.size(), 400u);
    for (const std::string& entry : entries) {
        EXPECT_EQ(entry.rfind("thread ", 0), 0u) << entry;
        EXPECT_NE(entry.find(" entry "), std::string::npos) << entry;
        EXPECT_TRUE(entry.ends_with("\n" + kContinuation + "line two\n")) << entry;
    }
}
