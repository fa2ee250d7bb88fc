#pragma once
// Runs the shell's folder browser with the program's caption, instruction
// and start folder, optionally with a check box for searching subfolders.
// A plain object, made on its caller's stack for one Browse.

#include "platform/mfc/Afx.h"
#include "platform/mfc/gdi/Font.h"
#include "platform/win32/shell/Shell.h"
#include "runtime/windows/FolderPickerCheckBox.h"

class CFolderPickerDialog {
public:
    static constexpr UINT kDefaultFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
    static constexpr int kCheckBoxId = 541;

    CFolderPickerDialog(const CString& startFolder, const CString& caption, const CString& instruction,
                        bool showCheckBox);

    // True and the chosen folder when the user confirmed one; else false and "".
    bool Browse(CString& path);

    HWND m_hOwner = nullptr;
    CString m_strCaption;
    CString m_strInstruction;
    CString m_strStartFolder;
    UINT m_nFlags = kDefaultFlags;
    bool m_bShowCheckBox;

private:
    static int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
    void OnInitialized(HWND hwnd);

    CFolderPickerCheckBox m_CheckBox;
    CFont m_Font;
};
