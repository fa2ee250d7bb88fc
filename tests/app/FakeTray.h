/*
 * Takes the tray calls in place of a real notification area from its construction to its
 * destruction, so one should live at a time. Add, Modify and Delete work on a list with one icon
 * per window, and Click posts the stored callback message back to that window.
 */
#pragma once
// A notification area in memory for the tray's tests.

#include "platform/win32/shell/TrayIcon.h"
#include "platform/win32/window/Message.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A notification area in memory: what it shows, in order, and a restart that forgets it all.
class FakeTray final : public quorix::win::TrayHost {
public:
    FakeTray() { quorix::win::InstallTrayHost(this); }
    ~FakeTray() override { quorix::win::InstallTrayHost(nullptr); }

    struct Icon {
        HWND window;
        UINT callback;
        HICON icon;
        std::string tip;
    };

    bool Add(const NOTIFYICONDATAA& data) override
    {
        // Counts attempts, including one refused because the window already has an icon.
        ++adds;
        if (Find(data.hWnd) != shown.end())
            return false;
        shown.push_back({data.hWnd, data.uCallbackMessage, data.hIcon, data.szTip});
        return true;
    }
    bool Modify(const NOTIFYICONDATAA& data) override
    {
        auto it = Find(data.hWnd);
        if (it == shown.end())
            return false;
        // Fields without their flag are not meant to be read, so the icon keeps its old value for
        // them.
        if (data.uFlags & NIF_ICON)
            it->icon = data.hIcon;
        if (data.uFlags & NIF_TIP)
            it->tip = data.szTip;
        return true;
    }
    bool Delete(HWND window, UINT) override
    {
        ++deletes;
        auto it = Find(window);
        if (it == shown.end())
            return false;
        shown.erase(it);
        return true;
    }

    // Looks up by window alone. The iterator is no longer valid once an icon is added or erased.
    std::vector<Icon>::iterator Find(HWND window)
    {
        return std::find_if(shown.begin(), shown.end(), [window](const Icon& i) { return i.window == window; });
    }
    // Tells no window and leaves both counters as they are.
    void Restart() { shown.clear(); }
    // The user's click on the icon of this window.
    void Click(HWND window, UINT mouseMessage)
    {
        auto it = Find(window);
        ASSERT_NE(it, shown.end());
        PostMessageA(window, it->callback, 0, mouseMessage);
        // The condition never holds, so this pumps for the full 50 ms and gives the posted click
        // time to be handled.
        quorix::test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    std::vector<Icon> shown;
    int adds = 0;
    int deletes = 0;
};
