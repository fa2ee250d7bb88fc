/*
 * Crashes crash_child in a different way per scenario, then checks how the process ended, what it
 * printed and the report it left in the home folder. RunChild supplies the first two; ReadReport
 * loads the file into a Report, which cuts it into titled sections for comparison. Tests that run
 * the child more than once delete the report between runs, so that an old file cannot pass for a
 * new one.
 */
#include "runtime/crash/CrashBuild.h"
#include "tests/TestHome.h"
#include "tests/runtime/crash/CrashChildProcess.h"
#include "tools/vdi/VdiFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using quorix::test::ChildResult;
using quorix::test::InstallRuleFile;
using quorix::test::KilledBy;
using quorix::test::RunChild;

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The report's sections by their titles, with "\r\n" read as "\n".
struct Report {
    std::string whole;

    explicit Report(std::string text)
    {
        // Erasing the "\r" leaves the "\n" at the same index, where the search resumes. In
        // "a\r\nb" the pair is found at 1 and "a\nb" remains. A "\r" without a "\n" after it is
        // kept.
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
            text.erase(at, 1);
        whole = text;
    }

    // Returns the text between a section's heading and the next one, without trailing newlines. An
    // absent section yields "(missing)", which keeps it apart from one that is present but empty.
    std::string Section(const std::string& title) const
    {
        const size_t start = whole.find("-- " + title + ":\n\n");
        if (start == std::string::npos)
            return "(missing)";
        // The 6 counts the "-- " before the title and the ":\n\n" after it. For "Build" the body
        // starts 5 + 6 = 11 characters after start.
        const size_t body = start + title.size() + 6;
        // In the last section the search returns npos. The length is then still far larger than
        // the rest of the text, and substr stops at the end.
        std::string text = whole.substr(body, whole.find("\n\n-- ", body) - body);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Picks the first disassembly line that carries the fault mark. Without one it returns a
    // placeholder, so a search for an instruction fails with a readable message.
    std::string FaultLine() const
    {
        std::istringstream lines(Section("Disassembly"));
        for (std::string line; std::getline(lines, line);)
            if (line.find("<-- FAULT") != std::string::npos)
                return line;
        return "(no fault line)";
    }

    std::string FirstCallStackLine() const
    {
        const std::string stack = Section("Thread call stack");
        // With a single line, find returns npos and substr yields the whole section.
        return stack.substr(0, stack.find('\n'));
    }
};

// The default name is the one the child uses when the crash has no known date. A missing file is
// noted with EXPECT, as ASSERT cannot be used in a function that returns a value; the caller then
// gets an empty report whose sections all read "(missing)".
Report ReadReport(const std::string& name = "crashdump_unknown_unknown.txt")
{
    const fs::path path = quorix::test::Home() / name;
    EXPECT_TRUE(fs::exists(path)) << path;
    return Report(ReadFile(path));
}

TEST(CrashHandler, TestCrashReportsTheDivisionAndReturnsToItsCaller)
{
    InstallRuleFile();
    const ChildResult result = RunChild({"-CRASH"});
    ASSERT_TRUE(WIFEXITED(result.status)) << result.output;
    // Unlike the other scenarios, this crash lets the program carry on, so it ends with status 0
    // after printing "returned".
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
    EXPECT_NE(result.output.find("returned"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Save successful to:"), std::string::npos);

    const Report report = ReadReport();
    EXPECT_EQ(report.whole.rfind("Quorix v0.1.1.2 - Crashreport - [unknown]\n" + std::string(80, '=') + "\n\n", 0), 0u);
    EXPECT_EQ(report.Section("Build"), "17528 (release) - Tuesday, 10. January 2006 - 15:58:17");
    EXPECT_EQ(report.Section("Crash reason"), "Integer Divide-by-Zero");
    const std::string context = report.Section("Crash context");
    // Only the beginning is compared, because the source line number that follows the file name
    // changes with edits to the child. A result of 0 from rfind with position 0 means "starts
    // with".
    EXPECT_EQ(context.rfind("An integer division by zero occurred in module 'crash_child'...\n...while Testing "
                            "Quorix's Crashreport-System ... forced by '-crash' (CrashChild.cpp:",
                            0),
              0u)
        << context;
    EXPECT_NE(report.FaultLine().find("idiv"), std::string::npos) << report.FaultLine();
    EXPECT_NE(report.Section("CPU registers").find("CS:RIP = 0033:"), std::string::npos);
    const std::string traces = report.Section("Thread traces");
    EXPECT_NE(traces.find("(MainThread)\n\t"), std::string::npos) << traces;
    EXPECT_NE(traces.find("CrashChild.cpp("), std::string::npos) << traces;
    EXPECT_NE(report.FirstCallStackLine().find("DivideByZero()"), std::string::npos) << report.FirstCallStackLine();
    EXPECT_NE(report.Section("Thread call stack").find("RunCrashTests()"), std::string::npos);
    // The end mark is 19 characters long: two newlines, 16 characters of text and one newline.
    // Matching the very end shows that the report was not cut short.
    EXPECT_EQ(report.whole.substr(report.whole.size() - 19), "\n\n-- End of report\n");
}

TEST(CrashHandler, AFaultInAWorkerThreadIsReportedWithItsScopeAndThreads)
{
    InstallRuleFile();
    const ChildResult result = RunChild({"worker"});
    // The handler reports the fault but does not swallow it: the process still dies of the
    // original signal.
    EXPECT_TRUE(KilledBy(result, SIGSEGV)) << result.status << result.output;

    const Report report = ReadReport();
    EXPECT_EQ(report.Section("Crash reason"), "Access Violation");
    EXPECT_EQ(report.Section("Crash context").rfind("An out-of-bounds memory access (access violation) occurred in "
                                                    "module 'crash_child'...\n...while writing through a wild "
                                                    "pointer (CrashChild.cpp:",
                                                    0),
              0u)
        << report.Section("Crash context");
    EXPECT_NE(report.FaultLine().find("mov    dword ptr ["), std::string::npos) << report.FaultLine();
    // Both threads must appear, not just the one that faulted.
    const std::string traces = report.Section("Thread traces");
    EXPECT_NE(traces.find("(Worker)\n\t"), std::string::npos) << traces;
    EXPECT_NE(traces.find("(MainThread)\n\t"), std::string::npos) << traces;
    // The faulting function names itself, and the registered main thread's
    // stack, held while the report was written, shows where it waited.
    const std::string stack = report.Section("Thread call stack");
    EXPECT_NE(report.FirstCallStackLine().find("CrashingFunction()"), std::string::npos) << stack;
    EXPECT_NE(stack.find("WorkerBody()"), std::string::npos) << stack;
    // The search for main() starts at this heading, so a match in the worker's stack above it does
    // not count.
    const size_t mainThread = stack.find("(MainThread):\n");
    ASSERT_NE(mainThread, std::string::npos) << stack;
    EXPECT_NE(stack.find("main()", mainThread), std::string::npos) << stack;
}

TEST(CrashHandler, OtherSignalsAndWhatTheyAreCalled)
{
    InstallRuleFile();
    // What one scenario should produce. The context is only a prefix, so the "sent" case can stop
    // before the process id. A null faultInstruction skips the disassembly check.
    struct Case {
        const char* scenario;
        int signal;
        const char* reason;
        const char* context;
        const char* faultInstruction;
    };
    const Case cases[] = {
        // No scope record: the reason and the module only.
        {"main-no-scope", SIGSEGV, "Access Violation",
         "An out-of-bounds memory access (access violation) occurred in module 'crash_child'.", "mov"},
        {"terminate", SIGTRAP, "Breakpoint",
         "A stray breakpoint occurred in module 'crash_child'...\n...while processing call to terminate() (probably "
         "caused by exception within destructor) (CrashHandler.cpp:",
         "int3"},
        {"abort", SIGABRT, "Abort", "The program aborted itself in module 'libc'.", nullptr},
        // Where the thread waited says nothing of a signal another process sent.
        {"sent", SIGSEGV, "Signal from another process", "The signal SIGSEGV was sent by process ", nullptr},
        // The handler runs on the thread's own signal stack.
        {"overflow", SIGSEGV, "Access Violation",
         "An out-of-bounds memory access (access violation) occurred in module 'crash_child'.", nullptr},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunChild({c.scenario});
        EXPECT_TRUE(KilledBy(result, c.signal)) << c.scenario << ": " << result.status << result.output;
        const Report report = ReadReport();
        EXPECT_EQ(report.Section("Crash reason"), c.reason) << c.scenario;
        EXPECT_EQ(report.Section("Crash context").rfind(c.context, 0), 0u) << report.Section("Crash context");
        if (c.faultInstruction) {
            EXPECT_NE(report.FaultLine().find(c.faultInstruction), std::string::npos) << report.FaultLine();
        }
        // Without this, the next case could read this case's report if its own were never written.
        fs::remove(quorix::test::Home() / "crashdump_unknown_unknown.txt");
    }
}

TEST(CrashHandler, TheReportIsNamedAndDatedByTheSecondOfTheCrashNotOfTheLastUpdate)
{
    InstallRuleFile();
    // The two clock readings enclose the crash, whose exact second the test cannot know.
    const time_t before = time(nullptr);
    RunChild({"dated"});
    const time_t after = time(nullptr);
    // The child runs in UTC and the C locale.
    const auto format = [](time_t when, const char* pattern) {
        tm utc{};
        // Uses UTC to match the TZ=UTC that RunChild gives the child; local time could shift the
        // hour and even the date.
        gmtime_r(&when, &utc);
        char text[64];
        return std::string(text, strftime(text, sizeof text, pattern, &utc));
    };
    // Tries each second in turn until a report of that name exists. With before 100, after 102 and
    // a crash at 101, it passes over 100 and stops at 101. If none is found it ends on after, and
    // ReadReport then fails on the missing file.
    time_t crashed = before;
    while (crashed < after && !fs::exists(quorix::test::Home() / format(crashed, "crashdump_%Y%m%d_%H%M%S.txt")))
        ++crashed;
    const Report report = ReadReport(format(crashed, "crashdump_%Y%m%d_%H%M%S.txt"));
    const std::string title = "Quorix v0.1.1.2 - Crashreport - " + format(crashed, "%A, %d. %B %Y - %H:%M:%S");
    EXPECT_EQ(report.whole.rfind(title + "\n", 0), 0u) << report.whole.substr(0, 80);
    // This name holds 10 January 2006, 15:58:17, the date that the first test expects in the Build
    // section. A report dated by the build instead of the crash would land here.
    EXPECT_FALSE(fs::exists(quorix::test::Home() / "crashdump_20060110_155817.txt"));
}

TEST(CrashHandler, ExitProgramFromTheDialogsEndsWithAFailureStatusAndTheReportIsWrittenFirst)
{
    InstallRuleFile();
    const ChildResult result = RunChild({"dialogs"});
    ASSERT_TRUE(WIFEXITED(result.status)) << result.output;
    // The process exits by itself here and is not killed. It passes on the signal in the shell's
    // manner: SIGSEGV is 11 on Linux, so the status is 139.
    EXPECT_EQ(WEXITSTATUS(result.status), 128 + SIGSEGV);
    // The child's output is compared raw, so "\r\n" stays as it is, unlike in a Report.
    EXPECT_NE(result.output.find("crash dialog: An out-of-bounds memory access (access violation) occurred in module "
                                 "'crash_child'...\r\n...while testing the dialogs"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("symbols: yes"), std::string::npos);
    EXPECT_NE(result.output.find("Crash reason: Access Violation\n"), std::string::npos);
    // These two checks belong together: a count was printed, and it is not zero.
    EXPECT_NE(result.output.find("instructions: "), std::string::npos);
    EXPECT_EQ(result.output.find("instructions: 0\n"), std::string::npos);
    // Written before the dialogs ran: they run the program's loop, which may
    // fault again.
    EXPECT_TRUE(fs::exists(quorix::test::Home() / "crashdump_unknown_unknown.txt"));
}

TEST(CrashHandler, MissingOrMismatchingDebugFilesAreReported)
{
    // A copy of the program without any debug file beside it or in its folder.
    const fs::path lonely = quorix::test::Home() / "crash_child";
    fs::copy_file(QUORIX_CRASH_CHILD, lonely);
    const ChildResult result = RunChild({"main-no-scope"}, lonely.string());
    // Without the dialogs the warning goes to the standard error stream.
    EXPECT_NE(result.output.find("Quorix cannot load its debug resource file (Quorix.vdi)"), std::string::npos)
        << result.output;
    Report report = ReadReport();
    EXPECT_EQ(report.Section("Thread call stack"), "Could not open debug resource file (Quorix.vdi).");
    // Empty rather than "(missing)": the heading is still written, with nothing under it.
    EXPECT_EQ(report.Section("Disassembly"), "");
    EXPECT_EQ(report.Section("Crash reason"), "Access Violation");

    fs::remove(quorix::test::Home() / "crashdump_unknown_unknown.txt");
    // A well-formed symbol file of build 17000, while the program is build 17528. It is found in
    // the folder but has to be refused, since its addresses belong to another build.
    ASSERT_TRUE(VdiFile::WriteFile((quorix::test::Home() / "Quorix.vdi").string(),
                                   VdiFile::BuildSymbolFile(17000, {{0x1000, "f"}}, {{0x1000, 0x10}})));
    RunChild({"main-no-scope"}, lonely.string());
    report = ReadReport();
    EXPECT_EQ(report.Section("Thread call stack"),
              "Incorrect debug resource file (Quorix.vdi - build 17000) -- call stack unavailable.");
}

}  // namespace
