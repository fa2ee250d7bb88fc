/*
 * Checks global hot keys from registration to the message that reports them, with a fake desktop
 * in place of the real one. The fixture makes a window and installs the fake grabber.
 * RegisterHotKey then has to win the key from that grabber, and DeliverHotKey has to leave a
 * WM_HOTKEY in the queue of the registering window. The grabber belongs to the fixture, so it is
 * uninstalled before the fixture is destroyed.
 */
#include "platform/win32/window/HotKey.h"

#include "platform/win32/Window.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/window/Message.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// A desktop whose keys are free unless the test says another program holds them.
class FakeGrabber : public quorix::win::HotKeyGrabber {
public:
    bool Grab(UINT vk, UINT modifiers) override
    {
        // Only the virtual key is looked up here, so a key held elsewhere is refused with whatever
        // modifiers.
        if (heldElsewhere.count(vk))
            return false;
        // insert reports false for a pair already present, so a repeated grab of the same key and
        // modifiers fails too.
        return grabbed.insert({vk, modifiers}).second;
    }
    void Release(UINT vk, UINT modifiers) override { grabbed.erase({vk, modifiers}); }

    std::set<UINT> heldElsewhere;
    std::set<std::pair<UINT, UINT>> grabbed;
};

class HotKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs once per process: registering the same class name again for the second test would
        // fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "Quorix_HotKeyTest_WndClass";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        window = CreateWindowExA(0, "Quorix_HotKeyTest_WndClass", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        quorix::win::InstallHotKeyGrabber(&grabber);
    }
    void TearDown() override
    {
        quorix::win::InstallHotKeyGrabber(nullptr);
        DestroyWindow(window);
    }

    FakeGrabber grabber;
    HWND window = nullptr;
};

TEST_F(HotKeyTest, APressedKeyReachesTheWindowThatRegisteredIt)
{
    ASSERT_TRUE(RegisterHotKey(window, 7, 0, VK_MEDIA_STOP));
    EXPECT_TRUE(grabber.grabbed.count({VK_MEDIA_STOP, 0u}));
    quorix::win::DeliverHotKey(VK_MEDIA_STOP, 0);
    quorix::win::DeliverHotKey(VK_MEDIA_NEXT_TRACK, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    // The low word carries the modifiers, here 0, and the high word the virtual key.
    EXPECT_EQ(message.lParam, MAKELPARAM(0, VK_MEDIA_STOP));
    EXPECT_FALSE(PeekMessageA(&message, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) << "no other key was registered";

    EXPECT_TRUE(UnregisterHotKey(window, 7));
    EXPECT_TRUE(grabber.grabbed.empty());
    EXPECT_FALSE(UnregisterHotKey(window, 7));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
}

TEST_F(HotKeyTest, AKeyTakenHereOrElsewhereIsRefused)
{
    grabber.heldElsewhere.insert(VK_MEDIA_PLAY_PAUSE);
    EXPECT_FALSE(RegisterHotKey(window, 1, 0, VK_MEDIA_PLAY_PAUSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));

    ASSERT_TRUE(RegisterHotKey(window, 2, 0, VK_MEDIA_STOP));
    EXPECT_FALSE(RegisterHotKey(window, 3, 0, VK_MEDIA_STOP)) << "the same key twice";
    EXPECT_FALSE(RegisterHotKey(window, 2, 0, VK_MEDIA_NEXT_TRACK)) << "the same id twice";
    // Id 3 is still free although it was tried above: a refused registration must not keep its id.
    EXPECT_TRUE(RegisterHotKey(window, 3, MOD_CONTROL, VK_MEDIA_STOP)) << "with a modifier it is another key";

    quorix::win::InstallHotKeyGrabber(nullptr);
    EXPECT_FALSE(RegisterHotKey(window, 4, 0, VK_MEDIA_PREV_TRACK)) << "without a desktop no key is had";
}

}  // namespace
