#pragma once
// The debug console's window as its owner drives it: two list boxes (console
// 0 and 1), the status line, the console and AutoFollow buttons, and the
// three timers, which call DumpContext::OnTimer on the main thread. The
// factory makes the real window unless tests install their own.

#include "platform/mfc/Afx.h"

#include <memory>

class DumpContext;

class DumpConsoleSurface {
public:
    virtual ~DumpConsoleSurface() = default;

    // False once the user closed the window; asked from any thread.
    virtual bool Exists() const = 0;
    virtual void AddString(int console, const CString& line) = 0;
    virtual int GetCount(int console) const = 0;
    virtual void SetTopIndex(int console, int index) = 0;
    virtual void ResetContent(int console) = 0;
    virtual void SetRedraw(int console, bool redraw) = 0;
    virtual void SetStatusText(const CString& text) = 0;
    // Shows that console, hides the other and underlines its button.
    virtual void ShowConsole(int console) = 0;
    virtual void SetAutoFollowText(const CString& text) = 0;
};

// Creates the console window for its owner (timers started, console 1
// shown), or null when it cannot.
typedef std::unique_ptr<DumpConsoleSurface> (*DumpConsoleFactory)(DumpContext& owner);

// Null restores the real window's factory.
void SetDumpConsoleFactory(DumpConsoleFactory factory);
DumpConsoleFactory GetDumpConsoleFactory();
