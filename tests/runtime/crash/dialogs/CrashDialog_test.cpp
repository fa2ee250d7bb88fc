#include "tests/TestHome.h"
#include "tests/runtime/crash/CrashChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quorix::test::ChildResult;
using quorix::test::ExitedWith;
using quorix::test::Home;
using quorix::test::InstallRuleFile;
using quorix::test::KilledBy;
using quorix::test::RunChild;

const char kInfoBox[] = "box: Quorix v0.1.1.2 | information | Save successful to:\\n";

// Runs crash_child's scripted dialogs over the "-crash" test crash.
ChildResult RunDialogs(std::vector<std::string> steps, const std::string& program = QUORIX_CRASH_CHILD)
{
    steps.insert(steps.begin(), {"dialog", "-crash"});
    return RunChild(steps, program);
}

// The child's output lines from the first one that starts with from on.
std::vector<std::string> Lines(const std::string& output, const std::string& from = "")
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    bool started = from.empty();
    for (std::string line; std::getline(in, line);) {
        started = started || line.rfind(from, 0) == 0;
        if (started)
            lines.push_back(line);
    }
    return lines;
}

// The value of the first "key: value" line at or after from.
std::string Value(const std::vector<std::string>& lines, const std::string& key)
{
    for (const std::string& line : lines)
        if (line.rfind(key + ": ", 0) == 0)
            return line.substr(key.size() + 2);
    return "(missing " + key + ")";
}

fs::path ReportPath()
{
    return Home() / "crashdump_unknown_unknown.txt";
}

TEST(CrashDialogs, TheTestCrashShowsBothDialogsAndExitProgramEndsWithAFailure)
{
    InstallRuleFile();
    const ChildResult result = RunDialogs({"show", "save", "help", "advanced", "show", "save", "exit"});
    EXPECT_TRUE(ExitedWith(result, 128 + SIGFPE)) << result.status << result.output;
    EXPECT_EQ(result.output.find("returned"), std::string::npos);

    const std::vector<std::string> crash = Lines(result.output, "step: show");
    EXPECT_EQ(Value(crash, "dialog"), "Quorix Program Failure");
    EXPECT_EQ(Value(crash, "topmost"), "yes");
    EXPECT_EQ(Value(crash, "crash text")
                  .rfind("An integer division by zero occurred in module 'crash_child'...\\r\\n...while Testing "
                         "Quorix's Crashreport-System ... forced by '-crash' (CrashChild.cpp:",
                         0),
              0u)
        << Value(crash, "crash text");

    // "Save" writes the report, says where, and leaves the dialog open.
    const std::vector<std::string> saved = Lines(result.output, "step: save");
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved[1], kInfoBox + ReportPath().string() + "\\n");
    std::ifstream report(ReportPath());
    std::string firstLine;
    std::getline(report, firstLine);
    EXPECT_EQ(firstLine.rfind("Quorix v0.1.1.2 - Crashreport - [unknown]", 0), 0u) << firstLine;
    EXPECT_EQ(Value(Lines(result.output, "step: help"), "help"), "::/html/Crash.html over Quorix Program Failure");

    const std::vector<std::string> advanced = Lines(result.output, "step: advanced");
    EXPECT_EQ(Value(advanced, "dialog"), "Quorix Program Failure - Advanced");
    EXPECT_EQ(Value(advanced, "topmost"), "yes");
    EXPECT_EQ(Value(advanced, "reason").rfind("Crash reason: Integer Divide-by-Zero", 0), 0u);
    EXPECT_NE(Value(advanced, "call stack").find("DivideByZero()"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("register: CS:RIP = 0033:"), std::string::npos);
    EXPECT_GT(std::stoi(Value(advanced, "disassembly lines")), 10);
    // The faulting "idiv" is in view, one listing line high, marked whole.
    EXPECT_EQ(Value(advanced, "fault rows"), "11");
    EXPECT_EQ(Value(Lines(result.output, "step: exit"), "step"), "exit");
    const std::vector<std::string> secondSave = Lines(result.output, "step: save");
    EXPECT_NE(std::find(secondSave.begin() + 2, secondSave.end(), saved[1]), secondSave.end())
        << "the advanced dialog saves too";
}

// The report is written before the dialog shows, whichever way out the user
// takes; "Save" writes it again and says where.
TEST(CrashDialogs, EveryWayOutEndsTheProgramWithTheReportWritten)
{
    InstallRuleFile();
    struct Case {
        std::vector<std::string> steps;
        bool saved;
    };
    const Case cases[] = {
        {{"exit"}, false},
        {{"escape"}, false},              // Cancel is "Exit program"
        {{"enter", "exit"}, true},         // OK is "Save", and the dialog stays
        {{"advanced", "escape"}, false},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunDialogs(c.steps);
        const std::string name = c.steps.front() + "," + c.steps.back();
        EXPECT_TRUE(ExitedWith(result, 128 + SIGFPE)) << name << ": " << result.status << result.output;
        EXPECT_NE(result.output.find("step: " + c.steps.back()), std::string::npos) << name;
        EXPECT_TRUE(fs::exists(ReportPath())) << name;
        EXPECT_EQ(result.output.find(kInfoBox) != std::string::npos, c.saved) << name;
        fs::remove(ReportPath());
    }
}

TEST(CrashDialogs, SaveWarnsWithoutDebugFilesAndReportsAFailedSave)
{
    // A copy of the program with no debug file beside it or in its folder.
    const fs::path lonely = Home() / "crash_child";
    fs::copy_file(QUORIX_CRASH_CHILD, lonely);
    ChildResult result = RunDialogs({"save", "exit"}, lonely.string());
    std::vector<std::string> boxes = Lines(result.output, "step: save");
    ASSERT_GE(boxes.size(), 3u) << result.output;
    EXPECT_EQ(boxes[1], "box: Quorix v0.1.1.2 Warning | warning | Quorix cannot load its debug resource file "
                        "(Quorix.vdi), and thus the crash dump will be missing the most\\nimportant part, the call "
                        "stack. Crash dumps are much less useful to the author without the call stack.");
    EXPECT_EQ(boxes[2].rfind(kInfoBox, 0), 0u) << boxes[2];
    fs::remove(ReportPath());

    // The report's name taken by a folder: the save fails and the dialog stays.
    fs::create_directory(ReportPath());
    result = RunDialogs({"save", "show", "exit"});
    boxes = Lines(result.output, "step: save");
    ASSERT_GE(boxes.size(), 3u) << result.output;
    EXPECT_EQ(boxes[1], "box: Quorix v0.1.1.2 Error | error | Save failed.");
    EXPECT_EQ(boxes[2], "step: show");
    EXPECT_TRUE(ExitedWith(result, 128 + SIGFPE));
}

// The dialogs show apart from the crashed process, for a crash of any
// thread; the crashed process ends by its signal without waiting for them.
TEST(CrashDialogs, AWorkerThreadCrashShowsTheDialogsInAProcessOfTheirOwn)
{
    InstallRuleFile();
    const ChildResult result = RunChild({"dialog", "worker", "show", "exit"});
    EXPECT_TRUE(KilledBy(result, SIGSEGV)) << result.status << result.output;
    const std::vector<std::string> crash = Lines(result.output, "step: show");
    EXPECT_EQ(Value(crash, "dialog"), "Quorix Program Failure") << result.output;
    EXPECT_EQ(Value(crash, "crash text").rfind("An out-of-bounds memory access (access violation) occurred", 0), 0u)
        << result.output;
    EXPECT_NE(result.output.find("step: exit"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::exists(ReportPath()));
}

}  // namespace
