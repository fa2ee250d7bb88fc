#pragma once
// The program's main window: a dialog that the application object runs
// modally. The skin is attached to it, the named tasks of the program are
// registered here, it keeps the uptime statistics, its own placement and
// the queue of command lines, and it is where every user-interface effect
// of other threads ends up (through MainThreadCalls).

#include "app/CommandLine.h"
#include "app/CommandWindow.h"
#include "app/RemoteControlWnd.h"
#include "app/RemoteInputWindow.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Font.h"
#include "runtime/CriticalSectionLock.h"

#include <atomic>
#include <deque>
#include <memory>

class WindowTaskTimerHost;

// The dialog template of the main window.
inline constexpr UINT IDD_QUORIX_DIALOG = 236;
// Timers of the main window.
inline constexpr UINT_PTR kTimerPlaylistNotice = 571;
inline constexpr UINT_PTR kTimerCommandQueue = 582;
inline constexpr UINT_PTR kTimerSendToTray = 583;
inline constexpr UINT_PTR kTimerForeground = 602;
// Posted by the audio engine's end callback and by a stream's new title.
#define WM_PLAYER_AUTOADVANCE (WM_USER + 0x1D)
#define WM_PLAYER_STREAMTITLE (WM_USER + 0x1E)

inline constexpr const char* kQuorixTitle = "Quorix v0.1.1.2";
inline constexpr const char* kQuorixAudioPlayerTitle = "Quorix Audio Player v0.1.1.2";
// The version word of the "Uptime" database section.
inline constexpr DWORD kUptimeVersion = 108;

class CQuorixWnd : public CDialog, public CommandWindow, public RemoteInputWindow {
public:
    explicit CQuorixWnd(CWnd* parent = nullptr);
    ~CQuorixWnd() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The input lock: while it is raised, the window ignores user commands.
    // Safe from any thread.
    void Lock(bool lock) { m_nInputLock += lock ? 1 : -1; }
    bool IsLocked() override { return m_nInputLock != 0; }

    // What the exchange task, DDE and the script runner ask of the window.
    bool IsInputEnabled() override;
    bool IsReady() override;
    void QueueCommandLine(const CString& text) override;
    void QueueCommandArguments(const std::vector<CString>& arguments) override;
    CWnd* GetRunnerOwner() override;
    void SetRunner(LRCManager* runner) override { m_pRunner = runner; }
    LRCManager* GetRunner() override { return m_pRunner; }

    // The dropped paths, each a record of its own; never parsed as text.
    void QueueDroppedScripts(const std::vector<CString>& paths);
    void UpdateTitle(const CString& prefix);
    // The title as set last, before any scrolling. Safe from any thread.
    CString GetTitleText();
    void SaveWindowPlacement();
    // The media keys, each under its atom; a key another program holds stays off.
    void RegisterHotKeys();
    void UnregisterHotKeys();
    bool IsHotKeyRegistered(int index) const { return m_bHotKeyRegistered[index]; }
    void UpdateUptime();
    void ApplySettings(int32_t part);

    // One "WindowsTimeSync" sample of the wall clock; returns the correction
    // when the clock jumped by 2 s or more, which UpdateUptime then applies.
    void SampleClock(time_t now);
    // The caption scroller's step: a title wider than 19 digits in Tahoma
    // 8.5 pt gains " *** " and turns by one character; one that fits stays.
    void ScrollCaption();

    // The executor's window calls.
    void PostClose() override;
    void CenterOnDesktop() override;

    bool IsSeekActive() const { return m_bSeekActive; }
    bool IsSeekByKey() const { return m_bSeekByKey; }
    bool IsTitleInTaskbar() const { return m_bTitleInTaskbar; }
    bool IsPauseWhileSeek() const { return m_bPauseWhileSeek; }
    void BeginButtonSeek(bool wasPaused);
    bool EndButtonSeek();
    bool WasPausedBeforeSeek() const { return m_bWasPausedBeforeSeek; }
    int32_t GetQueuedCommandLines() const { return static_cast<int32_t>(m_CommandQueue.size()); }

    // Uptime figures, in seconds, as of the last UpdateUptime.
    struct Uptime {
        LONG firstLaunch;
        LONG current;
        LONG longest;
        LONG total;
    };
    Uptime GetUptime();
    // Clock values for tests and the time-sync task.
    LONG GetClockCorrection();
    void SetLaunchTime(time_t launch);

    // Set while the About box is open (the "UpdateUptime" task works only then).
    std::atomic<DWORD> m_nUptimeTaskGate{0};

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnNcDestroy();
    afx_msg LRESULT OnEndSession(WPARAM ending, LPARAM);
    afx_msg LRESULT OnTimeChange(WPARAM, LPARAM);
    afx_msg LRESULT OnHotKey(WPARAM, LPARAM keys);
    afx_msg LRESULT OnAutoAdvance(WPARAM, LPARAM);
    afx_msg LRESULT OnStreamTitle(WPARAM, LPARAM);
    afx_msg LRESULT OnUpdateBuffer(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnTooltipClosed(WPARAM, LPARAM);
    void OnCancel() override;
    void OnOK() override {}
    DECLARE_MESSAGE_MAP()

private:
    void ReadUptimeRecord();
    void RegisterTasks();
    void QueueOwnCommandLine();
    void PlaceAtStart();
    void RunCommandQueue();
    void EnqueueCommandLine(std::unique_ptr<CCommandLine> commandLine);
    void ShowPlaylistNotice();
    // The desktop's work area less 30 pixels on each side.
    static RECT ShrunkWorkArea();
    void RememberClientRect(const RECT& area);

    bool m_bSkinAttached = false;
    bool m_bAlwaysOnTop = false;
    bool m_bInTray = false;
    bool m_bMinimized = false;
    bool m_bSeekActive = false;
    bool m_bSeekByKey = false;
    bool m_bSeekByButton = false;
    bool m_bPauseWhileSeek = true;
    bool m_bWasPausedBeforeSeek = false;
    CRemoteControlWnd m_RemoteWindow;

    time_t m_nFirstLaunch = -1;
    time_t m_nLaunchTime = -1;
    time_t m_nClockNow = -1;
    time_t m_nClockSample = -1;
    LONG m_nClockCorrection = 0;
    LONG m_nCurrentRun = 0;
    LONG m_nStoredLongest = 0;
    LONG m_nLongest = 0;
    LONG m_nStoredTotal = 0;
    LONG m_nTotal = 0;
    CCriticalSectionLock m_UptimeLock{true};

    std::deque<std::unique_ptr<CCommandLine>> m_CommandQueue;
    bool m_bRunningCommandLine = false;
    LRCManager* m_pRunner = nullptr;
    RECT m_Remembered{-1, -1, -1, -1};
    bool m_bTitleInTaskbar = false;
    bool m_bHotKeyRegistered[5] = {};
    std::atomic<int32_t> m_nInputLock{0};
    std::unique_ptr<WindowTaskTimerHost> m_pTaskTimerHost;
    // The title and the scroller's position, shared with the caption task;
    // guarded by their own lock.
    CCriticalSectionLock m_CaptionLock{true};
    CString m_strCaptionText;
    int m_nCaptionScrollPos = 0;
    // Made on the scroller's first run and kept.
    std::unique_ptr<CFont> m_pCaptionFont;
    std::unique_ptr<CDC> m_pCaptionDC;
};

// The program's main window, set while it exists.
extern CQuorixWnd* GQuorixWnd;
