#pragma once
// What the command executor asks of the main window. The main window
// installs itself at start-up; until then the calls only log.

class CommandWindow {
public:
    virtual ~CommandWindow() = default;
    // A command line's "-exit": closes the main window as its close does (a
    // posted SC_CLOSE), which the input lock does not refuse.
    virtual void PostExit() = 0;
    // Centres the main window on the desktop.
    virtual void CenterOnDesktop() = 0;
};

CommandWindow& GetCommandWindow();
// Null restores the fallback. The window must outlive its installation.
void SetCommandWindow(CommandWindow* window);
