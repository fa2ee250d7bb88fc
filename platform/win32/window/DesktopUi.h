#pragma once
// What the platform asks of the desktop for the pieces it cannot draw itself: popup
// menus, message boxes, file, folder and colour choosers, and the clipboard. The
// display driver installs the desktop's implementation; tests install a scripted one.
// Without one, menus and choosers are cancelled at once, message boxes answer with
// their default button and the clipboard lives inside the process.

#include "platform/win32/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace quorix::win {

struct MenuEntry {
    UINT id = 0;
    std::string text;        // may hold a tab before the shortcut text
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    bool radio = false;
    bool isDefault = false;
    // The mark the program set for the item's current check state (SetMenuItemBitmaps).
    HBITMAP mark = nullptr;
    std::vector<MenuEntry> sub;
    bool popup = false;
};

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;                // MB_ flags as given
    std::vector<int> buttons;     // IDOK, IDYES, ... in the order shown
    int defaultButton = 0;        // one of buttons
};

struct FileFilter {
    std::string name;
    std::string patterns;         // "*.MP3;*.MP2"
};

struct CheckBoxRequest {
    std::string text;
    bool checked = false;
    bool enabled = true;
};

struct FileDialogRequest {
    HWND owner = nullptr;
    bool save = false;
    bool multiSelect = false;
    bool fileMustExist = false;
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 0;          // 0-based
    std::string folder;
    std::string fileName;
    std::string defaultExtension;
    std::vector<CheckBoxRequest> checkBoxes;
};

struct FileDialogResult {
    std::vector<std::string> paths;  // absolute
    int filterIndex = 0;             // 0-based
    std::vector<bool> checkBoxes;
};

// What the common dialog does while a file dialog is open: change the program's check
// boxes when the file type changes, and refuse a choice (the dialog then stays open) when
// the program's hook does or the user will not have a save replace its file.
struct FileDialogHooks {
    std::function<std::vector<CheckBoxRequest>(int filterIndex)> typeChanged;
    std::function<bool(const FileDialogResult& choice)> confirming;
};

struct FolderDialogRequest {
    HWND owner = nullptr;
    std::string caption;
    std::string instruction;
    std::string folder;
    std::string status;
    std::vector<CheckBoxRequest> checkBoxes;
    // Called as the selection moves; returns the status text to show.
    std::function<std::string(const std::string& folder)> selectionChanged;
};

struct FolderDialogResult {
    std::string folder;
    std::vector<bool> checkBoxes;
};

class DesktopUi {
public:
    virtual ~DesktopUi() = default;
    // Shows a popup menu at a screen point; returns the chosen command id, 0 when cancelled.
    virtual UINT TrackMenu(const std::vector<MenuEntry>& menu, POINT screen, HWND owner) = 0;
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    // False when cancelled. Checkbox states are returned in either case.
    virtual bool ChooseFile(const FileDialogRequest& request, const FileDialogHooks& hooks,
                            FileDialogResult& result) = 0;
    virtual bool ChooseFolder(const FolderDialogRequest& request, FolderDialogResult& result) = 0;
    virtual bool PickColor(HWND owner, COLORREF initial, COLORREF& chosen) = 0;
    // Shows a file selected in the desktop's file manager; false when none answers.
    virtual bool ShowInFileManager(const std::string& /*path*/) { return false; }
    // The system clipboard: text, or a list of file paths.
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual bool ClipboardText(std::string& text) = 0;
    virtual void SetClipboardFiles(const std::vector<std::string>& paths) = 0;
    virtual bool ClipboardFiles(std::vector<std::string>& paths) = 0;
};

// Installs the desktop for the process; null removes it.
void InstallDesktopUi(DesktopUi* ui);
DesktopUi* InstalledDesktopUi();

// Runs a desktop dialog as a modal loop of the owner: the owner's top-level window is
// disabled meanwhile and re-enabled afterwards, and the focus returns where it was.
class ModalScope {
public:
    explicit ModalScope(HWND owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    HWND m_top = nullptr;
    HWND m_focus = nullptr;
    bool m_wasEnabled = false;
};

}  // namespace quorix::win
