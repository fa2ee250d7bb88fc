#pragma once
// Decides when the on-screen display shows the current song, keeps it above
// other windows or not, hides it while another window covers the whole
// screen, and carries the options dialog's preview. Its work runs on the
// timers of a hidden window of its own, so that callers return at once; the
// timers run only while there is something to do. The display window itself
// (its fonts, buffers and icon) is made on first use: the first song handed
// to it, a preview, or a permanent display.

#include "components/osd/AlphaSplashSettings.h"
#include "platform/mfc/windows/Wnd.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CAlphaSplashWnd;

class AlphaSplashMgr : public CWnd {
public:
    // visualsFullScreen: whether the program's own visual effects fill the
    // screen, which leaves the display allowed.
    explicit AlphaSplashMgr(std::function<bool()> visualsFullScreen = {});
    ~AlphaSplashMgr() override;

    bool InitSystem();
    // Starts the display's fade-out; the windows go with the manager.
    void ExitSystem();
    void LoadConfig();

    // A new song started (ShowSong) or the shown one changed state
    // (UpdateSong: paused, resumed, stalled, stopped). Any thread: the song is
    // taken by its identifier (0 for none) and looked up again on the main
    // thread when it is handed to the display; a song removed meanwhile is dropped.
    void ShowSong(DWORD songID, const CString& prefix);
    void UpdateSong(DWORD songID, const CString& prefix);

    void RequestZOrderUpdate();
    bool IsDisplayAllowed() const { return m_bDisplayAllowed; }
    bool IsEnabled() const { return m_bEnabled; }

    // The options dialog's preview; each does nothing without a usable window.
    void SetPreview(const AlphaSplashPreviewSettings* settings, bool on);
    bool IsPreview() const;
    // The window's own record, which the dialog edits field by field; null
    // unless a preview is shown.
    AlphaSplashPreviewSettings* GetPreviewSettings() const;
    // After each edit of the record: it is applied within 20 ms.
    void StartPreviewTimer();

    // For the display window: it began to show (the full-screen test runs while
    // it does), and it asks for the screen and settings to be read again.
    void WatchFullScreen();
    void PostDisplayChange();

    // Null until the display is first used.
    CAlphaSplashWnd* GetWindow() const { return m_pWnd.get(); }
    bool IsUsable() const;
    // Makes the display window now, on the manager's thread, once; true when
    // it is usable.
    bool CreateDisplay();
    // The full-screen test: no other window covers the whole screen.
    bool TestDisplayAllowed() const;

    enum Timer : UINT_PTR { kZOrderTimer = 1, kFullScreenTimer = 2, kDeliverTimer = 3, kPreviewTimer = 4 };

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM);
    afx_msg LRESULT OnPending(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateZOrder();
    void Deliver();
    void Pend(DWORD songID, const CString& prefix, bool show);
    bool OnOwnThread() const;

    std::unique_ptr<CAlphaSplashWnd> m_pWnd;
    std::atomic<bool> m_bEnabled{true};
    std::atomic<bool> m_bZOrderRequested{false};
    std::atomic<bool> m_bDisplayAllowed{false};
    // What waits for delivery, handed over from any thread.
    mutable std::mutex m_pendingLock;
    DWORD m_nPendingSongID = 0;
    CString m_strPendingPrefix;
    bool m_bPendingUpdate = false;
    bool m_bPendingShow = false;
    bool m_bPreviewChanged = false;
    int m_nPreviewIdleTicks = 0;
    std::function<bool()> m_visualsFullScreen;
};

// The program's display manager while it runs, set by the shell.
extern AlphaSplashMgr* GAlphaSplashMgr;
