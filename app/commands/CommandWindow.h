#pragma once
// What the command executor asks of the main window. The main window
// installs itself at start-up; until then the calls only log.

class CommandWindow {
public:
    virtual ~CommandWindow() = default;
    // Closes the main window as the user would (a posted SC_CLOSE).
    virtual void PostClose() = 0;
    // Centres the main window on the desktop.
    virtual void CenterOnDesktop() = 0;
};

CommandWindow& GetCommandWindow();
// Null restores the fallback. The window must outlive its installation.
void SetCommandWindow(CommandWindow* window);
