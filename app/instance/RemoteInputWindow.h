#pragma once
// What the exchange task, the DDE commands and the script runner ask of the
// main window. The main window installs itself at start-up; until then the
// fallback is a window that is not ready, so DDE commands are dropped, and
// queued command lines are only logged, except while the start keeps them
// (KeepLinesForTheMainWindow).

#include "platform/mfc/Afx.h"

#include <vector>

class CWnd;
class LRCManager;

class RemoteInputWindow {
public:
    virtual ~RemoteInputWindow() = default;

    // The window takes input: it exists and is enabled (no modal dialog of
    // its own is open).
    virtual bool IsInputEnabled() = 0;
    // Its start-up is done and it has not begun to close.
    virtual bool IsReady() = 0;
    // An end is queued (a command line with "-exit"), posted or under way:
    // a line taken now would be lost with the window.
    virtual bool IsEnding() = 0;
    // Its input lock is held.
    virtual bool IsLocked() = 0;
    // Parses the text as a command line (outside input) and queues it.
    virtual void QueueCommandLine(const CString& text) = 0;
    // The same for arguments already apart, as a second instance hands them over.
    virtual void QueueCommandArguments(const std::vector<CString>& arguments) = 0;

    // The owner of the script runner: the main window, or null while it is
    // in the tray or minimized.
    virtual CWnd* GetRunnerOwner() = 0;
    // The script runner that is open, or null.
    virtual void SetRunner(LRCManager* runner) = 0;
    virtual LRCManager* GetRunner() = 0;
};

RemoteInputWindow& GetRemoteInputWindow();
// Null restores the fallback. The window must outlive its installation. One
// installed gets the lines the start kept, in order: the main window
// installs itself once its own command line is queued.
void SetRemoteInputWindow(RemoteInputWindow* window);

// From here until a main window installs itself, the fallback takes the
// command lines handed over and keeps them for it: a box of the start may
// hold the start for long, and a sender waits only a minute. A line that
// asks for the end ends the start's boxes as a close of the main window ends
// its own (the box answered as cancelled), and the fallback takes no more
// but lines of nothing but "-exit", as an ending window does. Main thread
// only.
void KeepLinesForTheMainWindow();
