#pragma once
// The debug console's window: a plain top-level popup with two list boxes
// (one shown at a time), the Console 1, Console 2, Update and AutoFollow
// buttons, the status line and the three timers that drive its owner.

#include "runtime/log/DumpConsoleSurface.h"

#include <atomic>

class DumpConsoleWindow : public DumpConsoleSurface {
public:
    ~DumpConsoleWindow() override;

    // The factory of the real window; null when it cannot be created.
    static std::unique_ptr<DumpConsoleSurface> Make(DumpContext& owner);

    bool Exists() const override { return m_alive; }
    void AddString(int console, const CString& line) override;
    int GetCount(int console) const override;
    void SetTopIndex(int console, int index) override;
    void ResetContent(int console) override;
    void SetRedraw(int console, bool redraw) override;
    void SetStatusText(const CString& text) override;
    void ShowConsole(int console) override;
    void SetAutoFollowText(const CString& text) override;

    HWND GetWindow() const { return m_window; }
    HWND GetConsole(int console) const { return m_consoles[console]; }
    HWND GetButton(int index) const { return m_buttons[index]; }

private:
    explicit DumpConsoleWindow(DumpContext& owner) : m_owner(owner) {}
    bool Build();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    DumpContext& m_owner;
    HWND m_window = nullptr;
    HWND m_consoles[2] = {nullptr, nullptr};
    HWND m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    HWND m_status = nullptr;
    std::atomic<bool> m_alive{false};
};
