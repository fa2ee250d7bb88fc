/*
 * Writes text in pieces to three kinds of sinks and reads back what arrived. The list box and
 * window sinks are tried on controls created without a parent and are read after Finish; the
 * memory sink needs Reserve before it keeps anything.
 */
#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "runtime/crash/report/ListBoxTextSink.h"
#include "runtime/crash/report/MemoryTextSink.h"
#include "runtime/crash/report/WindowTextSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(HWND listBox)
{
    std::vector<std::string> items;
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXTLEN does not count the closing zero that LB_GETTEXT also writes; that zero
        // lands on the string's own terminator.
        std::string item(static_cast<size_t>(SendMessage(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        SendMessage(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        items.push_back(item);
    }
    return items;
}

TEST(TextSinks, AListBoxGetsOneItemPerLineAndLongLinesAreSplit)
{
    HWND listBox = CreateWindowExA(0, "LISTBOX", "", 0, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(listBox, nullptr);
    ListBoxTextSink sink(listBox);
    sink.Printf("%08lx: %s()\n", 0x401000ul, "main");
    sink.Write("RAX    = 0000000000000001\r\n");
    sink.Write(std::string(300, 'x').c_str());
    sink.Write("\n");
    sink.Write("no newline");
    sink.Finish();
    // The line of 300 characters becomes items of 255 and 45. The last text has no newline and
    // still has its item once Finish returns.
    const std::vector<std::string> expected = {"00401000: main()", "RAX    = 0000000000000001",
                                               std::string(255, 'x'), std::string(45, 'x'), "no newline"};
    EXPECT_EQ(Items(listBox), expected);
    DestroyWindow(listBox);
}

TEST(TextSinks, AWindowGetsAtMost255CharactersWithNewlinesAsBlanks)
{
    HWND field = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    WindowTextSink sink(field);
    sink.Write("Crash reason: Access Violation\n");
    sink.Write(std::string(400, 'y').c_str());
    sink.Finish();
    char text[512] = {};
    GetWindowTextA(field, text, sizeof text);
    // The first text takes 30 characters and a blank for its newline, which leaves 255 - 31 = 224
    // for the second.
    EXPECT_EQ(std::string(text), "Crash reason: Access Violation " + std::string(224, 'y'));
    DestroyWindow(field);
}

TEST(MemoryTextSink, DropsATextThatDoesNotFit)
{
    MemoryTextSink sink;
    ASSERT_TRUE(sink.Reserve());
    const std::string half(MemoryTextSink::kSize / 2, 'a');
    sink.Write(half.c_str());
    sink.Write(half.c_str());   // one byte short of room for it and the end
    sink.Write("end");
    // The second half is dropped whole instead of being cut, and the room left is still open to a
    // shorter text.
    EXPECT_EQ(std::string(sink.GetText()), half + "end");

    MemoryTextSink unreserved;
    unreserved.Write("lost");
    EXPECT_STREQ(unreserved.GetText(), "");
}

}  // namespace
