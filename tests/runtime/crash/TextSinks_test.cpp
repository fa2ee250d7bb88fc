/*
 * Writes text into the three crash sinks and checks what arrives. The list box and window sinks
 * get a real window of a test class, whose procedure records added lines in a list that the tests
 * read back. The memory sink needs no window and is tested without the fixture.
 */
#include "platform/win32/Window.h"
#include "runtime/crash/ListBoxTextSink.h"
#include "runtime/crash/MemoryTextSink.h"
#include "runtime/crash/WindowTextSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the window procedure, which has no access to the fixture, and the tests; SetUp empties
// it.
std::vector<std::string>& AddedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Stands in for a list box: notes every line added to it.
LRESULT CALLBACK FakeListBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 0x0180) {   // LB_ADDSTRING
        // Copies the text, since the sink may reuse its buffer after the message.
        AddedLines().emplace_back(reinterpret_cast<const char*>(lParam));
        // Answers with the new item's index, as a list box does.
        return static_cast<LRESULT>(AddedLines().size() - 1);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class TextSinks : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = FakeListBox;
        windowClass.lpszClassName = "QuorixCrashSinkTest";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "QuorixCrashSinkTest", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(m_window, nullptr);
        AddedLines().clear();
    }

    void TearDown() override { DestroyWindow(m_window); }

    HWND m_window = nullptr;
};

TEST_F(TextSinks, AListBoxGetsOneItemPerLineAndLongLinesAreSplit)
{
    ListBoxTextSink sink(m_window);
    sink.Printf("%08lx: %s()\n", 0x401000ul, "main");
    sink.Write("RAX    = 0000000000000001\r\n");
    // 300 characters become an item of 255 and one of 45, which the separate "\n" then closes.
    sink.Write(std::string(300, 'x').c_str());
    sink.Write("\n");
    sink.Write("no newline");
    sink.Finish();
    const std::vector<std::string> expected = {"00401000: main()", "RAX    = 0000000000000001",
                                               std::string(255, 'x'), std::string(45, 'x'), "no newline"};
    EXPECT_EQ(AddedLines(), expected);
}

TEST_F(TextSinks, AWindowGetsAtMost255CharactersWithNewlinesAsBlanks)
{
    WindowTextSink sink(m_window);
    sink.Write("Crash reason: Access Violation\n");
    // The first text takes 31 characters with its newline turned into a blank, which leaves 255 -
    // 31 = 224 of the 400.
    sink.Write(std::string(400, 'y').c_str());
    sink.Finish();
    char text[512] = {};
    GetWindowTextA(m_window, text, sizeof text);
    EXPECT_EQ(std::string(text), "Crash reason: Access Violation " + std::string(224, 'y'));
}

TEST(MemoryTextSink, DropsATextThatDoesNotFit)
{
    MemoryTextSink sink;
    ASSERT_TRUE(sink.Reserve());
    const std::string half(MemoryTextSink::kSize / 2, 'a');
    sink.Write(half.c_str());
    sink.Write(half.c_str());   // one byte short of room for it and the end
    // The text that did not fit was dropped whole, so this shorter one still follows the first
    // half directly.
    sink.Write("end");
    EXPECT_EQ(std::string(sink.GetText()), half + "end");

    // Without Reserve a write is lost quietly, and GetText still gives an empty string.
    MemoryTextSink unreserved;
    unreserved.Write("lost");
    EXPECT_STREQ(unreserved.GetText(), "");
}

}  // namespace
