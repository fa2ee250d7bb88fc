/*
 * Stands in for the user and the clipboard while a test runs. The constructor installs the object
 * as the desktop, and the overrides then pass requests to replaceable functions or keep clipboard
 * contents in plain members. A test assigns the functions before it triggers the interface and
 * reads the members afterwards.
 */
#pragma once
// A desktop whose menus, boxes and choosers answer from the test's script, installed
// for the life of the object.

#include "platform/win32/window/DesktopUi.h"

#include <functional>

namespace quorix::test {

class ScriptedDesktop : public win::DesktopUi {
public:
    ScriptedDesktop() { win::InstallDesktopUi(this); }
    // Leaves no desktop installed rather than restoring an earlier one, so two of these objects
    // should not overlap.
    ~ScriptedDesktop() override { win::InstallDesktopUi(nullptr); }

    // The defaults act like a user who declines: no menu command, the box's default button, no
    // file and no folder.
    std::function<UINT(const std::vector<win::MenuEntry>&)> menu = [](const auto&) { return 0u; };
    std::function<int(const win::MessageBoxRequest&)> box = [](const auto& r) { return r.defaultButton; };
    std::function<bool(const win::FileDialogRequest&, const win::FileDialogHooks&, win::FileDialogResult&)> file =
        [](const auto&, const auto&, auto&) { return false; };
    std::function<bool(const win::FolderDialogRequest&, win::FolderDialogResult&)> folder = [](const auto&, auto&) {
        return false;
    };
    POINT menuPoint{};  // where the last menu opened
    std::string clipboardText;
    std::vector<std::string> clipboardFiles;

    UINT TrackMenu(const std::vector<win::MenuEntry>& entries, POINT at, HWND) override
    {
        // Stored before the script runs, so the script itself can read the point.
        menuPoint = at;
        return menu(entries);
    }
    int ShowMessageBox(const win::MessageBoxRequest& request) override { return box(request); }
    bool ChooseFile(const win::FileDialogRequest& request, const win::FileDialogHooks& hooks,
                    win::FileDialogResult& result) override
    {
        return file(request, hooks, result);
    }
    bool ChooseFolder(const win::FolderDialogRequest& request, win::FolderDialogResult& result) override
    {
        return folder(request, result);
    }
    bool PickColor(HWND, COLORREF initial, COLORREF& chosen) override
    {
        // Inverts the colour so that the choice differs from the initial one: 0x0000FF gives
        // 0xFFFF00.
        chosen = initial ^ 0xFFFFFF;
        return true;
    }
    void SetClipboardText(const std::string& text) override
    {
        clipboardText = text;
        // New text replaces a file list, so ClipboardFiles then returns false.
        clipboardFiles.clear();
    }
    bool ClipboardText(std::string& text) override
    {
        text = clipboardText;
        return !text.empty();
    }
    void SetClipboardFiles(const std::vector<std::string>& paths) override { clipboardFiles = paths; }
    bool ClipboardFiles(std::vector<std::string>& paths) override
    {
        paths = clipboardFiles;
        return !paths.empty();
    }
};

}  // namespace quorix::test
