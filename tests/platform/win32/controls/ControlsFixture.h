/*
 * Gives control tests a live parent window and a way to act on its children as a user would. SetUp
 * creates the parent and TearDown destroys it along with its children. Helpers inject input and
 * then pump the queue, which makes the controls notify the parent, whose procedure logs selected
 * messages in static lists. Tests query those lists through Count, Seen and Drawn.
 */
#pragma once
// A visible dialog-like parent at a known screen place that records the notifications
// its controls send, and helpers that click and type through the window manager's input.

#include "platform/win32/Controls.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "platform/win32/window/WindowPaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorix::test {

struct Notification {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class ControlsFixture : public testing::Test {
protected:
    // The parent is a borderless popup, so adding this to a client point gives the screen point
    // that injected input needs.
    static constexpr POINT kOrigin{100, 100};

    void SetUp() override
    {
        // A static initialiser registers the class once per process, since a second registration
        // of the same name would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "ControlsTestParent";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // The log outlives a single test, so earlier entries are dropped before the new parent
        // exists.
        Seen().clear();
        parent = CreateWindowExA(0, "ControlsTestParent", "", WS_POPUP | WS_VISIBLE, kOrigin.x, kOrigin.y, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent);
    }

    void TearDown() override { DestroyWindow(parent); }

    HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int id, RECT r)
    {
        // The rectangle gives edges, not sizes: {10, 10, 210, 32} makes a control 200 by 22. For a
        // child window the menu argument carries the control id.
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }

    // A click at a point of the parent's client area.
    static void Click(int x, int y, bool doubleClick = false)
    {
        const POINT p{kOrigin.x + x, kOrigin.y + y};
        win::InjectMouse(WM_LBUTTONDOWN, p);
        win::InjectMouse(WM_LBUTTONUP, p);
        if (doubleClick) {
            win::InjectMouse(WM_LBUTTONDOWN, p);
            win::InjectMouse(WM_LBUTTONUP, p);
        }
        Pump();
    }

    static void Key(WPARAM key, WPARAM character = 0)
    {
        win::InjectKey(WM_KEYDOWN, key, character);
        win::InjectKey(WM_KEYUP, key);
        Pump();
    }

    // A key pressed while a modifier (VK_SHIFT, VK_CONTROL) is held.
    static void KeyWith(WPARAM modifier, WPARAM key)
    {
        win::InjectKey(WM_KEYDOWN, modifier);
        // Key pumps before the modifier is released, so the control handles the key while the
        // modifier still counts as held.
        Key(key);
        win::InjectKey(WM_KEYUP, modifier);
        Pump();
    }

    static void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            // Multi-byte UTF-8 sequences go in as one character.
            unsigned char lead = static_cast<unsigned char>(*c);
            int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the lead byte. For é, 0xC3 & 0x1F is 3, and the loop below
            // adds 0x29 from 0xA9: (3 << 6) | 0x29 = 0xE9.
            char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            // The test of c[1] keeps a sequence cut short from running past the terminator.
            for (int i = 1; i < length && c[1]; ++i)
                code = (code << 6) | (static_cast<unsigned char>(*++c) & 0x3F);
            win::InjectKey(WM_KEYDOWN, VK_PACKET, code);
            win::InjectKey(WM_KEYUP, VK_PACKET);
        }
        Pump();
    }

    static std::string TextOf(HWND hwnd)
    {
        // One extra place for the terminating null, which the resize to the copied length then
        // removes.
        std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
        text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    static void Pump()
    {
        MSG msg;
        // Runs until the queue is empty, so the characters that TranslateMessage posts are
        // dispatched in the same call.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // WM_COMMAND notifications with the given code.
    static int Count(WORD code, int id)
    {
        int n = 0;
        for (const Notification& seen : Seen())
            if (seen.message == WM_COMMAND && HIWORD(seen.wParam) == code && LOWORD(seen.wParam) == id)
                ++n;
        return n;
    }

    // Static because the window procedure has no fixture object to write to.
    static std::vector<Notification>& Seen()
    {
        static std::vector<Notification> seen;
        return seen;
    }

    // Holds copies, because the structure behind lParam is valid only while its message is
    // handled. SetUp does not empty this list, so a test clears it before counting.
    static std::vector<DRAWITEMSTRUCT>& Drawn()
    {
        static std::vector<DRAWITEMSTRUCT> drawn;
        return drawn;
    }

    HWND parent = nullptr;

private:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMAND || message == WM_DRAWITEM || message == WM_CTLCOLORSTATIC ||
            message == WM_CTLCOLOREDIT)
            Seen().push_back({message, wParam, lParam});
        if (message == WM_DRAWITEM)
            Drawn().push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // Gives owner-drawn rows a fixed height of 20, which tests can rely on for positions.
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            return TRUE;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
};

}  // namespace quorix::test
