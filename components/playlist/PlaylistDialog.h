#pragma once
// The skinned frame that holds the playlist window when the skin has no place
// for it. Every key of the main window also works while it is active; closing
// it hides the playlist; the wheel anywhere over it scrolls the playlist; its
// menu is the program's general one.

#include "skin/controls/windows/SkinWnd.h"

class CSkinMgr_Playlist;

class CPlaylistDialog : public CSkinWnd {
public:
    explicit CPlaylistDialog(CSkinMgr_Playlist& playlist) : m_Playlist(playlist) {}

    // Centred on its owner, hidden, with the given client size; 0 on failure.
    BOOL Create(int clientWidth, int clientHeight, CWnd* owner);

    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnContextMenu(CWnd* window, CPoint point);

protected:
    afx_msg void OnSysCommand(UINT command, LPARAM lParam);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CSkinMgr_Playlist& m_Playlist;
};
