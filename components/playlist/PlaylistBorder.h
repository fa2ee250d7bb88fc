#pragma once
// The quick-access popup's window: a skinned popup at the bottom right of the
// work area that holds the playlist window while the popup is shown. Its keys
// become the main window's commands through a small accelerator table (jump,
// load, save, repeat, remove all ...); a right click, the wheel over its frame
// and losing the activation are the playlist's.

#include "skin/controls/windows/SkinWnd.h"

class CSkinMgr_Playlist;

class CPlaylistBorder : public CSkinWnd {
public:
    explicit CPlaylistBorder(CSkinMgr_Playlist& playlist) : m_Playlist(playlist) {}
    ~CPlaylistBorder() override;

    // Placed at the work area's bottom right, as wide as the playlist's
    // quick-access width (else its embedded width) and a whole number of rows
    // high; hidden. 0 on failure.
    BOOL Create(CWnd* owner);
    // Shown and made the foreground window.
    void Show();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSysCommand(UINT command, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CSkinMgr_Playlist& m_Playlist;
    HACCEL m_hAccelerators = nullptr;
};
