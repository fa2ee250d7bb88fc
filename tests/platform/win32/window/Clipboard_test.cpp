/*
 * Exercises the Win32 clipboard calls against a scripted desktop, which shows what was published
 * as clipboardText and clipboardFiles. Data goes in as global memory blocks between an open and a
 * close, and is read back through the handles the clipboard returns. Each test makes its own
 * desktop.
 */
#include "platform/win32/window/Clipboard.h"

#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// Makes a movable block, the kind SetClipboardData asks for. A successful set hands the block to
// the clipboard, so the callers here do not free it.
HGLOBAL Block(const void* data, size_t size)
{
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

TEST(Clipboard, TextRoundTripAndFileLists)
{
    quorix::test::ScriptedDesktop desktop;
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    const char text[] = "Tr\xC3\xA4umerei";
    // sizeof counts the closing NUL, which the string comparison of the locked block below relies
    // on.
    ASSERT_TRUE(SetClipboardData(CF_TEXT, Block(text, sizeof text)));
    EXPECT_EQ(desktop.clipboardText, text);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto got = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_TRUE(got);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), text);

    // A file list as DROPFILES comes back as a drop DragQueryFile reads.
    const char names[] = "/a/one.mp3\0/b/two.ogg\0";
    std::string bytes(sizeof(DROPFILES), '\0');
    DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, FALSE};
    std::memcpy(bytes.data(), &header, sizeof header);
    // The literal's explicit last NUL and its implicit one together make the empty name that ends
    // the list.
    bytes.append(names, sizeof names);
    ASSERT_TRUE(SetClipboardData(CF_HDROP, Block(bytes.data(), bytes.size())));
    EXPECT_EQ(desktop.clipboardFiles, (std::vector<std::string>{"/a/one.mp3", "/b/two.ogg"}));
    const auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_TRUE(drop);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[32];
    DragQueryFileA(drop, 1, name, sizeof name);
    EXPECT_STREQ(name, "/b/two.ogg");
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalLock(got), nullptr);  // the clipboard's data is gone once closed
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST(Clipboard, NeedsToBeOpenAndIsHeldByOneThread)
{
    quorix::test::ScriptedDesktop desktop;
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    BOOL other = TRUE;
    std::thread([&] { other = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(other);
    // A broken file list (offset past the block) gives no names.
    DROPFILES header{4096, {0, 0}, FALSE, FALSE};
    ASSERT_TRUE(SetClipboardData(CF_HDROP, Block(&header, sizeof header)));
    EXPECT_TRUE(desktop.clipboardFiles.empty());
    // The address of a local is not a global memory handle, so the set is refused and returns
    // null.
    EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(&header)), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
}

}  // namespace
