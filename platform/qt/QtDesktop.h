#pragma once
// The desktop's menus, message boxes, file, folder and colour choosers and clipboard,
// as Qt widgets. Each runs Qt's nested loop while our messages, timers and paints keep
// being dispatched, as in Win32's modal loops.

#include "platform/win32/window/DesktopUi.h"

#include <functional>
#include <memory>

class QWidget;

namespace quorix::qt {

class CursorBlinkRest;

class QtDesktop : public win::DesktopUi {
public:
    // Creates the widget application unless one exists (so make this before the
    // display), and installs itself.
    QtDesktop(int& argc, char** argv);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // Tests: called with each menu or dialog once it is shown, to answer it with input.
    static void SetShownHook(std::function<void(QWidget*)> hook);

    UINT TrackMenu(const std::vector<win::MenuEntry>& menu, POINT screen, HWND owner) override;
    int ShowMessageBox(const win::MessageBoxRequest& request) override;
    bool ChooseFile(const win::FileDialogRequest& request, const win::FileDialogHooks& hooks,
                    win::FileDialogResult& result) override;
    bool ChooseFolder(const win::FolderDialogRequest& request, win::FolderDialogResult& result) override;
    bool PickColor(HWND owner, COLORREF initial, COLORREF& chosen) override;
    bool ShowInFileManager(const std::string& path) override;
    void SetClipboardText(const std::string& text) override;
    bool ClipboardText(std::string& text) override;
    void SetClipboardFiles(const std::vector<std::string>& paths) override;
    bool ClipboardFiles(std::vector<std::string>& paths) override;

private:
    std::unique_ptr<CursorBlinkRest> m_blinkRest;
};

}  // namespace quorix::qt
