#pragma once
// One icon of the notification area with the hidden window that hears its
// mouse messages: the main icon or one of the six playback buttons. It keeps
// its tooltip whole and shows it cut to the tray's 64 bytes, and carries out
// a click on it. Main thread only.

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/shell/TrayIcon.h"

enum TrayIconId : int32_t {
    TrayIcon_Main = 0,
    TrayIcon_Play = 1,
    TrayIcon_Stop = 2,
    TrayIcon_Prev = 3,
    TrayIcon_Next = 4,
    TrayIcon_Shuffle = 5,
    TrayIcon_FavoritesOnly = 6,
};
constexpr int32_t kTrayIconCount = 7;

class CTrayControl : public CWnd {
public:
    CTrayControl();
    // Removes the icon and destroys the window, shown or not.
    ~CTrayControl() override;

    BOOL Create(TrayIconId id, CString tooltip, bool shown, bool alternative);
    void ShowIcon(bool show);
    // False when the icon is shown but the tray no longer knows it.
    bool Refresh();
    bool SetTooltipText(CString text);
    bool SetIcon(UINT resourceId);
    // The play, shuffle and favourites-only buttons follow the playback state.
    void UpdateIcon();

    TrayIconId GetId() const { return m_id; }
    const CString& GetTooltipText() const { return m_strTooltip; }
    bool IsShown() const { return m_bShown; }
    // The tip as the tray shows it: up to 63 bytes, a longer text cut with " ...".
    static CString CutTip(const CString& text);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);

private:
    void FillTip();

    CString m_strTooltip;
    TrayIconId m_id = TrayIcon_Main;
    BOOL m_bCreated = FALSE;
    bool m_bShown = true;
    NOTIFYICONDATA m_iconData;
};
