/*
 * Sends Qt key events to a display window and checks that their text arrives in the focused Win32
 * edit. The events go to the DisplayWindow of the top-level window, and the message loop then
 * carries them to the child that has the focus.
 */
#include "platform/qt/DisplayWindow.h"
#include "platform/qt/QtDisplay.h"
#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "tests/platform/qt/InstalledDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Keys as the desktop delivers them reach a focused edit, accented and symbol keys included.
TEST(DisplayTyping, KeysWithoutVirtualKeysStillType)
{
    quorix::qt::QtDisplay& display = quorix::test::TestDisplay();
    const HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, nullptr, nullptr,
                                     nullptr, nullptr);
    const HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, top, nullptr, nullptr,
                                      nullptr);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    quorix::qt::DisplayWindow* window = display.Find(top);
    ASSERT_TRUE(window);
    const struct {
        int key;
        QString text;
    } keys[] = {{Qt::Key_A, "a"}, {Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9")}, {Qt::Key_Exclam, "!"},
                {0, QString::fromUcs4(U"\U0001F3B5")}};
    // The last entry has key code 0 and only text, a character outside the 16-bit range, so typing
    // must rely on the text.
    for (const auto& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, k.text);
        QCoreApplication::sendEvent(window, &release);
    }
    MSG msg;
    // The queue is drained before the text is read; TranslateMessage is the step that turns key
    // messages into characters.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof text);
    // The edit returns UTF-8: one byte for "a", two for the accented letter, one for "!" and four
    // for the symbol.
    EXPECT_STREQ(text, "a\xC3\xA9!\xF0\x9F\x8E\xB5");
    DestroyWindow(top);
}

}  // namespace
