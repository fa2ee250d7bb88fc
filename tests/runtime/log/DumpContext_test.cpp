/*
 * Tests DumpContext against a fake window whose lines, scroll position and status text are plain
 * fields. Log calls queue a line per console, timer 1 moves the queues to the window and timer 2
 * sets the status text, while AddLine shows a line directly. The fixture starts without a window,
 * and m_window stays null until Open() has passed the console argument. The CPU meter and the
 * report behind the update button are covered as well.
 */
#include "runtime/log/DumpContext.h"

#include "runtime/text/Conversions.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/drawing/TextMeasure.h"
#include "tests/runtime/FakeConsole.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

class DumpContextTest : public testing::Test {
protected:
    // Strips the "hh:mm:ss.mmm - " prefix after checking its shape.
    static std::string Message(const std::string& line)
    {
        // A 'd' stands for any digit and the other characters for themselves, so "12:34:56.789 -
        // done" loses 15 characters and yields "done".
        const std::string shape = "dd:dd:dd.ddd - ";
        EXPECT_GE(line.size(), shape.size()) << line;
        for (size_t i = 0; i < shape.size() && i < line.size(); ++i)
            EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) : line[i] == shape[i])
                << line;
        // A line shorter than the prefix has already failed above; the minimum keeps substr from
        // throwing, and the result is empty.
        return line.substr(std::min(shape.size(), line.size()));
    }

    // Lines that begin with ">>" come from the console itself and carry no time stamp, so they are
    // taken as they are.
    std::vector<std::string> Shown(int console = 0)
    {
        std::vector<std::string> messages;
        for (const std::string& line : m_window->lines[console])
            messages.push_back(line.rfind(">>", 0) == 0 ? line : Message(line));
        return messages;
    }

    // The argument stands in capitals and behind a file name, so opening also shows that neither
    // case nor place matters.
    void Open()
    {
        const char* argv[] = {"quorix", "song.mp3", "-CONSOLE"};
        m_console.ApplyCommandLine(3, argv);
        ASSERT_NE(m_window, nullptr);
    }

    // The order of these members matters: the install refers to m_window, and the console is built
    // after both and destroyed before them.
    FakeConsole* m_window = nullptr;
    FakeConsoleInstall m_install{m_window};
    DumpContext m_console;
};

}  // namespace

TEST_F(DumpContextTest, WithoutTheConsoleArgumentNothingIsLogged)
{
    // Both arguments merely begin with "-console"; only a match of the whole word may open the
    // window.
    const char* argv[] = {"quorix", "-consoles", "-console2"};
    m_console.ApplyCommandLine(3, argv);
    EXPECT_EQ(m_window, nullptr);
    EXPECT_TRUE(DumpContext::IsLoggingOff());
    // With logging off the lines are dropped and not queued, so both pending counts stay 0.
    DumpContext::Log(&m_console, "%s", "dropped");
    DumpContext::LogConsole2(&m_console, "dropped");
    EXPECT_EQ(m_console.GetPendingCount(0) + m_console.GetPendingCount(1), 0u);
}

TEST_F(DumpContextTest, ConsoleArgumentOpensTheWindowOnce)
{
    Open();
    EXPECT_TRUE(m_console.HasWindow());
    EXPECT_EQ(m_window->shown, 0);
    // A second Create() returns 0 because the window is already there.
    EXPECT_EQ(m_console.Create(), 0);
}

TEST_F(DumpContextTest, LinesAreFormattedOnlyWhenTheFormatHoldsPercent)
{
    Open();
    DumpContext::Log(&m_console, "TaskMgr: %d tasks", 21);
    DumpContext::Log(&m_console, "plain {text} \\ as it stands");
    DumpContext::LogConsole2(&m_console, "%s", "second console");
    // Log has only queued so far; one tick then delivers the lines of both consoles.
    EXPECT_TRUE(m_window->lines[0].empty());
    m_console.OnTimer(1);
    EXPECT_EQ(Shown(0), (std::vector<std::string>{"TaskMgr: 21 tasks", "plain {text} \\ as it stands"}));
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"second console"}));
}

TEST_F(DumpContextTest, RepeatedLinesFoldUntilADifferentLineArrives)
{
    Open();
    // Five equal lines show as one line and "repeated 4x": the count leaves out the first and is
    // written when a different line arrives.
    for (int i = 0; i < 5; ++i)
        m_console.AddLine(0, "same");
    m_console.AddLine(0, "other");
    m_console.AddLine(0, "other");
    // A text is split at its newlines and empty pieces are dropped, which leaves just "a" and "b".
    m_console.AddLine(0, "a\n\nb\n");
    EXPECT_EQ(m_window->lines[0],
              (std::vector<std::string>{"same", ">> previouse Line has repeated 4x", "other",
                                        ">> previouse Line has repeated 1x", "a", "b"}));
    m_console.AddLine(0, "b");
    EXPECT_EQ(m_window->lines[0].size(), 6u);  // a trailing repeat stays unshown
}

TEST_F(DumpContextTest, AutoFollowKeepsTheLast39LinesInView)
{
    Open();
    // The top index is the line count less 39: 39 lines give 0, 100 lines give 61.
    for (int i = 0; i < 39; ++i)
        m_console.AddLine(0, IntToString(i));
    EXPECT_EQ(m_window->topIndex[0], 0);
    for (int i = 39; i < 100; ++i)
        m_console.AddLine(0, IntToString(i));
    EXPECT_EQ(m_window->topIndex[0], 61);
    m_console.OnAutoFollowButton();
    EXPECT_EQ(m_window->autoFollowText, "AutoFollow: Off");
    // With following on, the 101st line would move the top to 62; switched off, it stays at 61.
    m_console.AddLine(0, "no scrolling");
    EXPECT_EQ(m_window->topIndex[0], 61);
}

TEST_F(DumpContextTest, LinesWaitWhileTheWindowIsClosedAndStayBounded)
{
    Open();
    m_window->exists = false;
    // Five lines more than the limit are logged, and the queue must stop at the limit.
    for (size_t i = 0; i < DumpContext::kMaxPendingWithoutWindow + 5; ++i)
        DumpContext::Log(&m_console, "line %zu", i);
    EXPECT_EQ(m_console.GetPendingCount(0), DumpContext::kMaxPendingWithoutWindow);
    // A tick without a window must not empty the queue, or the waiting lines would be lost.
    m_console.OnTimer(1);
    EXPECT_EQ(m_console.GetPendingCount(0), DumpContext::kMaxPendingWithoutWindow);
    EXPECT_TRUE(m_window->lines[0].empty());
}

TEST_F(DumpContextTest, StatusLineShowsBothCpuFigures)
{
    Open();
    m_console.OnTimer(2);
    // The start values lie outside the accepted ranges, so a field that sscanf did not fill fails
    // its check.
    int process = -2;
    float library = -1.0f;
    char percent = 0;
    EXPECT_EQ(std::sscanf(m_window->status.c_str(), "CPU: %d (%f)%c", &process, &library, &percent), 3)
        << m_window->status;
    EXPECT_GE(process, 0);
    EXPECT_GE(library, 0.0f);
    EXPECT_EQ(percent, '%');
}

TEST(CpuUsageMeter, SamplesAProcessThatWorks)
{
    CpuUsageMeter meter;
    // Volatile keeps the compiler from removing the loop, whose work is what the meter has to see.
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i)
        sink = sink + i * 0.5;
    const int usage = meter.Sample();
    EXPECT_GE(usage, 1);
    EXPECT_LE(usage, 100 * 64);
}

namespace {

void CALLBACK Idle(HWND, UINT, UINT_PTR, DWORD) {}

}  // namespace

TEST_F(DumpContextTest, UpdateListsTheTasksAsATableThenMemoryAndFonts)
{
    FakeRuntimeServices services;
    services.audioTaskStatus = "GAudioCore | Timer | Loop: 40ms | TET: 0.000sec | Execution";
    TaskMgr tasks;
    // The global points at a local from here on and is reset at the end of the test.
    GTaskMgr = &tasks;
    tasks.AddTask("SongInfo", Idle, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD);
    Open();
    // Shows that the update clears the console first: if this line were kept, there would be 7
    // lines and not 6.
    m_window->lines[1].push_back("old");
    m_console.OnUpdateButton();
    const auto& lines = m_window->lines[1];
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], ">> === Tasks =====================");
    EXPECT_EQ(lines[1].rfind("GAudioCore", 0), 0u);
    EXPECT_EQ(lines[2].rfind("SongInfo", 0), 0u);
    // Aligned: the second column starts at the same pixel in both rows.
    const auto secondColumn = [&](const std::string& row) {
        // Measures the first column in pixels and in the list's own font, since equal numbers of
        // characters need not be equally wide. A difference of one space is tolerated below.
        return MeasureText(CString(row.substr(0, row.find(" | "))), m_console.GetListFont()).cx;
    };
    EXPECT_NEAR(secondColumn(lines[1]), secondColumn(lines[2]), MeasureText(" ", m_console.GetListFont()).cx);
    EXPECT_EQ(lines[3], ">> === Memory ====================");
    EXPECT_EQ(lines[4], "MemoryTracker is disabled");
    EXPECT_EQ(lines[5], ">> === Font ====================");
    EXPECT_EQ(services.fontDumps, 1);
    GTaskMgr = nullptr;
}
