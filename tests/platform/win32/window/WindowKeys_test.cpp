/*
 * Follows injected keys and dropped files through the message queue to a window that records them,
 * and checks atoms and system settings at the end. Press feeds a key to either the dialog handling
 * or an accelerator table and passes on what that leaves. The window procedure stores commands and
 * drops in Commands() and characters in Typed(). Both lists outlive a test, so SetUp clears them
 * before it creates the window.
 */
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageKeys.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

std::vector<MSG>& Commands()
{
    static std::vector<MSG> commands;
    return commands;
}

std::vector<WPARAM>& Typed()
{
    static std::vector<WPARAM> typed;
    return typed;
}

// Serves the top window and its children alike, so the hwnd stored with each entry tells which of
// them got the message.
LRESULT CALLBACK Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND || m == WM_DROPFILES)
        Commands().push_back(MSG{hwnd, m, w, l, 0, {}});
    if (m == WM_CHAR)
        Typed().push_back(w);
    return DefWindowProc(hwnd, m, w, l);
}

class WindowKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        Commands().clear();
        Typed().clear();
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "Quorix_KeysTest_WndClass";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_dialog = CreateWindowEx(0, "Quorix_KeysTest_WndClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_dialog);
        MSG m;
        // The queue belongs to the thread, not to the window, so messages left over here would be
        // read by the next test.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND Child(int id, DWORD style)
    {
        // For a child window the menu argument carries the control id.
        return CreateWindowEx(0, "Quorix_KeysTest_WndClass", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, m_dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // Feeds one key press through the dialog or accelerator path.
    template <typename Handle>
    void Press(WPARAM vk, Handle handle, WPARAM character = 0)
    {
        quorix::win::InjectKey(WM_KEYDOWN, vk, character);
        MSG m;
        // A message that handle takes is neither translated nor dispatched; otherwise the same key
        // press could also produce a character.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!handle(m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        // The release goes straight to the window without handle. It also keeps the key from
        // counting as held at the next press.
        quorix::win::InjectKey(WM_KEYUP, vk);
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&m);
    }
    HWND m_dialog = nullptr;
};

TEST_F(WindowKeysTest, DialogKeysMoveTheFocusAndSendOkAndCancel)
{
    HWND first = Child(10, WS_TABSTOP);
    Child(11, 0);  // not a tab stop
    HWND third = Child(12, WS_TABSTOP);
    SetFocus(first);
    auto dialog = [&](MSG& m) { return IsDialogMessage(m_dialog, &m) != 0; };
    // Child 11 lacks WS_TABSTOP, so Tab goes from 10 to 12 and the next one back to 10.
    Press(VK_TAB, dialog);
    EXPECT_EQ(GetFocus(), third);
    Press(VK_TAB, dialog);
    EXPECT_EQ(GetFocus(), first) << "Tab wraps around";
    Commands().clear();
    Press(VK_RETURN, dialog);
    Press(VK_ESCAPE, dialog);
    ASSERT_EQ(Commands().size(), 2u);
    EXPECT_EQ(Commands()[0].wParam, static_cast<WPARAM>(IDOK));
    EXPECT_EQ(Commands()[1].wParam, static_cast<WPARAM>(IDCANCEL));
}

TEST_F(WindowKeysTest, AcceleratorResourcesTurnKeysIntoCommands)
{
    // Left -> 575, Right -> 576, Ctrl+O -> 255 (the last entry is flagged with 0x80).
    static const WORD table[] = {FVIRTKEY, VK_LEFT, 575, 0, FVIRTKEY, VK_RIGHT, 576, 0,
                                 0x80 | FVIRTKEY | FCONTROL, 'O', 255, 0};
    // The size is in bytes: three entries of four words each, 24 in all. The 0x80 flag ends the
    // table.
    quorix::gdi::RegisterResource(RT_ACCELERATOR, MAKEINTRESOURCE(499), table, sizeof(table));
    HACCEL accel = LoadAccelerators(nullptr, MAKEINTRESOURCE(499));
    ASSERT_NE(accel, nullptr);
    SetFocus(m_dialog);
    auto translate = [&](MSG& m) { return TranslateAccelerator(m_dialog, accel, &m) != 0; };
    Press(VK_RIGHT, translate);
    Press('O', translate);  // without Ctrl: no command
    // Ctrl stays down around the Press because its release is injected separately. The key-down
    // waits in the queue and is read first inside Press, before the 'O'.
    quorix::win::InjectKey(WM_KEYDOWN, VK_CONTROL);
    Press('O', translate);
    quorix::win::InjectKey(WM_KEYUP, VK_CONTROL);
    ASSERT_EQ(Commands().size(), 2u);
    // The high word is 1 for a command from an accelerator, where a menu gives 0.
    EXPECT_EQ(Commands()[0].wParam, MAKEWPARAM(576, 1));
    EXPECT_EQ(Commands()[1].wParam, MAKEWPARAM(255, 1));
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    // The handle is dead after the first call, so destroying it again must fail.
    EXPECT_FALSE(DestroyAcceleratorTable(accel));
}

TEST_F(WindowKeysTest, AKeyAShortcutTookLeavesNoCharacterForALaterPressOfTheSameKey)
{
    // Shift+S and C are shortcuts; Ctrl+C is none.
    ACCEL table[] = {{FVIRTKEY | FSHIFT, 'S', 276}, {FVIRTKEY, 'C', 260}};
    HACCEL accel = CreateAcceleratorTable(table, 2);
    ASSERT_NE(accel, nullptr);
    SetFocus(m_dialog);
    auto translate = [&](MSG& m) { return TranslateAccelerator(m_dialog, accel, &m) != 0; };
    quorix::win::InjectKey(WM_KEYDOWN, VK_SHIFT);
    // Each press carries the character it would type. These two are taken as command 276, so their
    // 'S' must be dropped rather than kept for a later press.
    Press('S', translate, 'S');
    Press('S', translate, 'S');
    quorix::win::InjectKey(WM_KEYUP, VK_SHIFT);
    Press('C', translate, 'c');
    quorix::win::InjectKey(WM_KEYDOWN, VK_CONTROL);
    // The entry for C asks for no modifier, so with Ctrl held it does not match, and the control
    // character 0x03 is typed instead.
    Press('C', translate, 0x03);
    quorix::win::InjectKey(WM_KEYUP, VK_CONTROL);
    Press('S', translate, 's');
    // Two Shift+S and one plain C make three commands. Only the presses that matched nothing,
    // Ctrl+C and S without Shift, leave characters, in that order.
    EXPECT_EQ(Commands().size(), 3u);
    EXPECT_EQ(Typed(), (std::vector<WPARAM>{0x03, 's'}));
    DestroyAcceleratorTable(accel);
}

TEST_F(WindowKeysTest, DroppedFilesReachTheWindowThatAcceptsThem)
{
    HWND child = Child(20, 0);
    EXPECT_FALSE(quorix::win::DropFiles({"/music/a.mp3"}, POINT{5, 5})) << "nobody accepts files yet";
    DragAcceptFiles(m_dialog, TRUE);
    // The point 5,5 lies inside the 10 by 10 child, which does not accept files, so the search has
    // to go on to its parent.
    ASSERT_TRUE(quorix::win::DropFiles({"/music/a.mp3", "/music/b.ogg"}, POINT{5, 5}));
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].hwnd, m_dialog) << "the child hands the drop to its parent";
    auto drop = reinterpret_cast<HDROP>(Commands()[0].wParam);
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[64];
    // The length returned leaves out the terminator: "/music" and "/b.ogg" are 6 characters each.
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof(name)), 12u);
    EXPECT_STREQ(name, "/music/b.ogg");
    // The receiver of a drop has to free it; afterwards the handle holds no files, as the count of
    // 0 shows.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
    (void)child;
}

TEST_F(WindowKeysTest, AKeyMessageReadLateSeesTheKeysOfItsOwnMoment)
{
    SetFocus(m_dialog);
    // The whole chord arrives before the thread reads any of it, as on a busy thread.
    using quorix::win::InjectKey;
    InjectKey(WM_KEYDOWN, VK_CONTROL);
    InjectKey(WM_KEYDOWN, 'O');
    InjectKey(WM_KEYUP, 'O');
    InjectKey(WM_KEYUP, VK_CONTROL);
    std::vector<std::pair<WPARAM, bool>> seen;  // each key message with Ctrl as read then
    MSG m;
    // GetKeyState changes as messages are taken from the queue, not as keys are injected. So both
    // 'O' messages see Ctrl down, although it was released before the first read, and its own
    // release is the first to see it up.
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            seen.emplace_back(m.wParam, GetKeyState(VK_CONTROL) < 0);
    const std::vector<std::pair<WPARAM, bool>> expected = {
        {VK_CONTROL, true}, {'O', true}, {'O', true}, {VK_CONTROL, false}};
    EXPECT_EQ(seen, expected);
    // A negative value means the key is down. With the queue read to the end, the thread's view
    // and the immediate one agree that Ctrl is up.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST(WindowSystem, AtomsMetricsAndColours)
{
    const ATOM atom = GlobalAddAtom("Quorix_Atom");
    // Atoms made from strings start at 0xC000; lower values are integer atoms.
    EXPECT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtom("quorix_atom"), atom) << "names compare without case";
    char name[32];
    EXPECT_EQ(GlobalGetAtomName(atom, name, sizeof(name)), 11u);
    EXPECT_STREQ(name, "Quorix_Atom");
    // The name was added twice, so this drops one of two references and the next delete removes
    // the atom.
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalFindAtom("Quorix_Atom"), atom) << "still referenced once";
    GlobalDeleteAtom(atom);
    EXPECT_EQ(GlobalFindAtom("Quorix_Atom"), 0);
    // A name of "#" and digits is an integer atom: its value is the number itself.
    EXPECT_EQ(GlobalAddAtom("#123"), 123);
    EXPECT_EQ(RegisterWindowMessage("Quorix_SysTrayMenu_Notification"),
              RegisterWindowMessage("QUORIX_SYSTRAYMENU_NOTIFICATION"));

    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right, work.left);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) >= work.right - work.left, true);
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    // The structure has to keep the size callers pass in cbSize: 4 bytes for that field, nine
    // integers of 4 and five LOGFONTA of 60 give 4 + 36 + 300 = 340.
    EXPECT_EQ(sizeof(metrics), 340u);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    EXPECT_STREQ(metrics.lfStatusFont.lfFaceName, "Tahoma");
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
}

}  // namespace
