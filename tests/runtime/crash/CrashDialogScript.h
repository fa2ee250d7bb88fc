#pragma once
// crash_child's scripted crash dialogs, in the process a crash starts for
// them: an off-screen display, a desktop that prints its message boxes and
// answers them with their default button, and a help that prints its topic.
// Once a crash dialog is up, a timer of its own takes the steps one by one:
//   show      prints what the dialog shows
//   save, help, advanced, exit    click that button
//   enter, escape                 press that key

#include "platform/qt/QtDisplay.h"
#include "platform/win32/window/DesktopUi.h"

#include <string>
#include <vector>

class CrashDialogScript : public quorix::win::DesktopUi {
public:
    CrashDialogScript(int& argc, char** argv, std::vector<std::string> steps);
    ~CrashDialogScript() override;

    // Shows the dialogs over the report; the process's exit status.
    int Show(const char* reportPath);

    UINT TrackMenu(const std::vector<quorix::win::MenuEntry>&, POINT, HWND) override { return 0; }
    int ShowMessageBox(const quorix::win::MessageBoxRequest& request) override;
    bool ChooseFile(const quorix::win::FileDialogRequest&, const quorix::win::FileDialogHooks&,
                    quorix::win::FileDialogResult&) override
    {
        return false;
    }
    bool ChooseFolder(const quorix::win::FolderDialogRequest&, quorix::win::FolderDialogResult&) override
    {
        return false;
    }
    bool PickColor(HWND, COLORREF, COLORREF&) override { return false; }
    void SetClipboardText(const std::string&) override {}
    bool ClipboardText(std::string&) override { return false; }
    void SetClipboardFiles(const std::vector<std::string>&) override {}
    bool ClipboardFiles(std::vector<std::string>&) override { return false; }

private:
    quorix::qt::QtDisplay m_display;
};
