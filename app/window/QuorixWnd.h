#pragma once
// The program's main window: a dialog that the application object runs
// modally. The skin is attached to it, the named tasks of the program are
// registered here, it keeps the uptime statistics, its own placement and
// the queue of command lines, and it is where every user-interface effect
// of other threads ends up (through MainThreadCalls).

#include "app/commands/CommandLine.h"
#include "app/commands/CommandWindow.h"
#include "app/instance/RemoteControlWnd.h"
#include "app/instance/RemoteInputWindow.h"
#include "app/desktop/TrayIconSet.h"
#include "app/desktop/TrayWindow.h"
#include "app/window/VolumeCtrl.h"
#include "platform/mfc/gdi/DC.h"
#include "platform/mfc/windows/Dialog.h"
#include "platform/mfc/gdi/Font.h"
#include "platform/win32/window/MessageKeys.h"
#include "runtime/locks/CriticalSectionLock.h"

#include <atomic>
#include <deque>
#include <memory>

class CSkinMessageBox;
class WindowTaskTimerHost;

// The dialog template of the main window.
inline constexpr UINT IDD_QUORIX_DIALOG = 236;
// The main window's accelerator table.
inline constexpr UINT IDR_QUORIX_ACCELERATORS = 292;
// Timers of the main window.
inline constexpr UINT_PTR kTimerPlaylistNotice = 571;
inline constexpr UINT_PTR kTimerCommandQueue = 582;
inline constexpr UINT_PTR kTimerSendToTray = 583;
inline constexpr UINT_PTR kTimerForeground = 602;
// Opens the sound card once the window's first frame is out (or after
// kStartOutputLatest when none comes, as in a start to the tray).
inline constexpr UINT_PTR kTimerStartOutput = 603;
inline constexpr UINT kStartOutputLatest = 1000;
// How often it looks again while the first frame waits for the display.
inline constexpr UINT kStartOutputRetryMs = 5;
inline constexpr UINT_PTR kTimerHotKeys = 604;
// The media keys are taken this long after the window is made, once its first
// picture is out: each key costs a round trip to the display.
inline constexpr UINT kHotKeysDelayMs = 100;
// Posted by the audio engine's end callback and by a stream's new title.
#define WM_PLAYER_AUTOADVANCE (WM_USER + 0x1D)
#define WM_PLAYER_STREAMTITLE (WM_USER + 0x1E)

inline constexpr const char* kQuorixTitle = "Quorix v0.1.1.2";
inline constexpr const char* kQuorixAudioPlayerTitle = "Quorix Audio Player v0.1.1.2";
// The version word of the "Uptime" database section.
inline constexpr DWORD kUptimeVersion = 108;

struct ExportTemplate;

class CQuorixWnd : public CDialog, public CommandWindow, public RemoteInputWindow, public TrayWindow {
public:
    explicit CQuorixWnd(CWnd* parent = nullptr);
    ~CQuorixWnd() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The input lock: while it is raised, the window ignores user commands.
    // Safe from any thread.
    void Lock(bool lock) { m_nInputLock += lock ? 1 : -1; }
    // The lock of a playlist file's read, which holds off everything but the
    // user's close: that ends the player, and the end cuts the read short.
    void LockForRead(bool lock)
    {
        m_nReadLock += lock ? 1 : -1;
        Lock(lock);
    }
    // The lock of a command line that runs step by step, which holds off
    // everything but the user's close, which ends the player and the line,
    // and the stop of the loading (Ctrl+X), which ends the loading the line
    // waits for. Main thread only.
    void LockForLine(bool lock)
    {
        m_nLineLock += lock ? 1 : -1;
        Lock(lock);
    }
    bool IsLocked() override { return m_nInputLock != 0; }
    // Only reads and lines hold the lock: the user's close goes on.
    bool OnlyReadsAndLinesHold() const { return m_nInputLock == m_nReadLock + m_nLineLock; }
    // While a line waits (and nothing else locks the input), the window
    // takes no command but the user's close and the stop of the loading.
    bool TakesOnlyCloseAndStop() const { return m_nLineLock > 0 && OnlyReadsAndLinesHold(); }

    // What the exchange task, DDE and the script runner ask of the window.
    bool IsInputEnabled() override;
    bool IsReady() override;
    bool IsEnding() override;
    // A command line's "-exit" ends the window, not the user on screen.
    bool ExitAsked() const { return m_bExitAsked; }
    void QueueCommandLine(const CString& text) override;
    void QueueCommandArguments(const std::vector<CString>& arguments) override;
    CWnd* GetRunnerOwner() override;
    void SetRunner(LRCManager* runner) override { m_pRunner = runner; }
    LRCManager* GetRunner() override { return m_pRunner; }

    // The dropped paths, each a record of its own; never parsed as text.
    void QueueDroppedScripts(const std::vector<CString>& paths);
    void UpdateTitle(const CString& prefix);
    // Brings the window to the front a moment later, unless it is there.
    void ScheduleForeground();
    void ToggleAlwaysOnTop();
    void TogglePlaylistAutoFollow();
    // The keys the window routes itself; true when the message was used.
    bool PreTranslateKeys(MSG* msg);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The title as set last, before any scrolling. Safe from any thread.
    CString GetTitleText() override;
    // On closing: marks the window closed for the program and keeps its placement in the settings.
    void SaveWindowPlacement();
    // The media keys, each under its atom; a media key another program holds
    // (the desktop's own key daemon) is offered to the desktop instead, which
    // then hands its command over (MediaKeys.h).
    void RegisterHotKeys();
    void UnregisterHotKeys();
    bool IsHotKeyRegistered(int index) const { return m_bHotKeyRegistered[index]; }
    // The player started, paused, resumed or stopped: the desktop is told.
    void MediaPlaybackChanged();
    // A reading of the wall clock with the steady clock beside it: the
    // steady clock tells the time that passed from a wall clock that was set.
    struct ClockReading {
        time_t wall;
        ULONGLONG steadyMs;
        static ClockReading Now();
    };
    // Takes a clock sample and rewrites the uptime record from it.
    void UpdateUptime() { UpdateUptime(ClockReading::Now()); }
    void UpdateUptime(const ClockReading& now);
    // The seek pause, the tray layout and the statistics template and timing
    // from the settings; found (may be null) tells whether the template exists.
    void ApplySettings(bool* found);
    void ExportStatistic();
    // On a playback event, when the settings ask for it.
    void ExportStatisticOnEvent();
    // The notification-area icons; their calls are safe from any thread.
    TrayIconSet& GetTrayIcons() { return m_TrayIcons; }
    // The system volume window, which refreshes the volume bar.
    const CVolumeCtrl& GetVolumeWindow() const { return m_VolumeWindow; }

    // What the tray icons ask of the window.
    bool IsInTray() override { return m_bInTray; }
    HWND GetHandle() override { return m_hWnd; }
    bool IsSkinButtonEnabled(int32_t button) override;
    bool IsQuickAccess() override;
    // The quick-access popup needs the playlist window; without one a left
    // click on the main tray icon brings the window back from the tray.
    void ShowQuickAccess() override;
    void HideQuickAccess() override;

    // One sample of the wall clock, which "WindowsTimeSync" takes whenever
    // the clock is set: a move of 2 s or more against the steady clock since
    // the last sample is kept out of the uptime (added with the opposite
    // sign to the correction), logged, and the uptime record is rewritten.
    void SampleClock(const ClockReading& now);
    void SampleClock() { SampleClock(ClockReading::Now()); }
    // The caption scroller's step: a title wider than 19 digits in Tahoma
    // 8.5 pt gains " *** " and turns by one character; one that fits stays.
    void ScrollCaption();

    // The executor's window calls.
    void PostExit() override;
    void CenterOnDesktop() override;
    // Closes the window as its close button does (a posted SC_CLOSE): the
    // input lock refuses it.
    void PostClose();

    // The popup menus: the general one at a screen point ((-1, -1) from the
    // keyboard), and the playlist menus that keys open at the mouse.
    void OnContextMenu(CWnd* window, CPoint point);
    void OnPLAddMenu();
    void OnPLMenu();
    void OnPLArrangeMenu();
    void OnPLExportSel2Menu();
    // Files or text from the clipboard, appended like dropped files or a path
    // given on the command line.
    void OnPaste();
    // Dropped or pasted files: scripts are queued to run, supported files
    // appended. Ignored while the input lock is raised.
    void HandleFiles(const std::vector<CString>& paths);
    // The paths of a file list; the list stays its owner's.
    static std::vector<CString> DroppedPaths(HDROP drop);

    bool IsSeekActive() const { return m_bSeekActive; }
    bool IsSeekByKey() const { return m_bSeekByKey; }
    bool IsTitleInTaskbar() const { return m_bTitleInTaskbar; }
    bool IsPauseWhileSeek() const { return m_bPauseWhileSeek; }
    bool IsMinimized() const { return m_bMinimized; }
    bool IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    // The options dialog, on the category named (a category button index) or,
    // with -1, on the one last shown.
    void RunOptions(int category = -1);
    bool IsActiveState() const { return m_bActiveState; }
    bool IsSpaceHeld() const { return m_bSpaceHeld; }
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

    // The window hidden in the notification area, and back.
    void Send2Tray();
    void OnRestore();
    // A later start with nothing to hand over: the window comes back from the
    // tray or the task bar and to the front.
    void ComeToFront();
    // The "UpdateUptime" task: while the About box is open, the uptime is
    // updated and its running figures rewritten.
    void RefreshAboutBox();
    CSkinMessageBox* GetAboutBox() const { return m_pAboutBox; }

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
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSysCommand(UINT command, LPARAM);
    bool CancelModalBox();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg LRESULT OnThemeChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM);
    afx_msg LRESULT OnEndSession(WPARAM ending, LPARAM);
    afx_msg LRESULT OnTimeChange(WPARAM, LPARAM);
    afx_msg LRESULT OnHotKey(WPARAM, LPARAM keys);
    afx_msg LRESULT OnAutoAdvance(WPARAM, LPARAM);
    afx_msg LRESULT OnStreamTitle(WPARAM, LPARAM);
    afx_msg LRESULT OnUpdateBuffer(WPARAM wParam, LPARAM);
    afx_msg LRESULT OnTooltipClosed(WPARAM, LPARAM);
    void OnCancel() override;
    void OnOK() override {}
    // The menu, key and skin-button commands go through the window's own
    // command table before the message map.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void ReadUptimeRecord();
    // Under the uptime lock: stores the sample; true when the clock was set.
    bool TakeClockSample(const ClockReading& now);
    void RegisterTasks();
    void QueueOwnCommandLine();
    void PlaceAtStart();
    void RunCommandQueue();
    void EnqueueCommandLine(std::unique_ptr<CCommandLine> commandLine);
    void ShowPlaylistNotice();
    void StartSoundOutput();
    void LoadAcceleratorTable();
    void FreeAcceleratorTable();
    bool TranslateAccelerators(MSG* msg);
    void HandleKeyDown(UINT key);
    void HandleKeyUp(UINT key);
    bool RunCommandRange(UINT id);
    void ScheduleSend2Tray();
    void CreateTrayAndVolume();
    void DestroyTrayAndVolume();
    void OnSend2TrayTimer();
    void OnForegroundTimer();
    // The desktop's work area less 30 pixels on each side.
    static RECT ShrunkWorkArea();
    void RememberClientRect(const RECT& area);
    // Commands that decide something themselves.
    void OnAbout();
    void JumpToSong();
    void RemoveAllSongs();
    void UpdateAllSongs();
    void UpdateSelectedSongs();

    bool m_bSkinAttached = false;
    bool m_bFirstFrameOut = false;
    DWORD m_dwStartOutputLatest = 0;  // the tick count by which the card opens
    HACCEL m_hAccelerators = nullptr;
    bool m_bActiveState = true;
    bool m_bAlwaysOnTop = false;
    bool m_bInTray = false;
    bool m_bMinimized = false;
    bool m_bSeekActive = false;
    bool m_bSeekByKey = false;
    bool m_bSeekByButton = false;
    bool m_bPauseWhileSeek = true;
    bool m_bWasPausedBeforeSeek = false;
    bool m_bSpaceHeld = false;
    DWORD m_nPageKeyHeld = 0;
    CRemoteControlWnd m_RemoteWindow;
    CVolumeCtrl m_VolumeWindow;
    TrayIconSet m_TrayIcons;
    // The chosen statistics template, and the lock that keeps exports apart.
    CCriticalSectionLock m_StatsExportLock{true};
    ExportTemplate* m_pStatsTemplate = nullptr;

    time_t m_nFirstLaunch = -1;
    time_t m_nLaunchTime = -1;
    time_t m_nClockNow = -1;
    time_t m_nClockSample = -1;
    ULONGLONG m_nClockSampleSteady = 0;
    LONG m_nClockCorrection = 0;
    LONG m_nCurrentRun = 0;
    LONG m_nStoredLongest = 0;
    LONG m_nLongest = 0;
    LONG m_nStoredTotal = 0;
    LONG m_nTotal = 0;
    CCriticalSectionLock m_UptimeLock{true};
    CSkinMessageBox* m_pAboutBox = nullptr;

    std::deque<std::unique_ptr<CCommandLine>> m_CommandQueue;
    bool m_bRunningCommandLine = false;
    // What makes the window end (IsEnding): the command line that runs holds
    // "-exit"; a command line's "-exit" was carried out (PostExit), whose
    // close no input lock refuses; closes posted by PostClose and not yet
    // handled; the close began.
    bool m_bRunningExit = false;
    bool m_bExitAsked = false;
    int32_t m_nClosesPosted = 0;
    bool m_bClosing = false;
    LRCManager* m_pRunner = nullptr;
    RECT m_Remembered{-1, -1, -1, -1};
    bool m_bTitleInTaskbar = false;
    bool m_bHotKeyRegistered[5] = {};
    bool m_bMediaKeyOffered[5] = {};
    std::atomic<int32_t> m_nInputLock{0};
    // The parts of the input lock that reads and lines hold.
    std::atomic<int32_t> m_nReadLock{0};
    int32_t m_nLineLock = 0;
    std::unique_ptr<WindowTaskTimerHost> m_pTaskTimerHost;
    // The title and the scroller's position, shared with the caption task;
    // guarded by their own lock.
    CCriticalSectionLock m_CaptionLock{true};
    CString m_strCaptionText;
    int m_nCaptionScrollPos = 0;
    // Made on the scroller's first run and kept.
    std::unique_ptr<CFont> m_pCaptionFont;
    std::unique_ptr<CDC> m_pCaptionDC;
    // The title the scroller last measured, and whether it is too wide to stand; main thread.
    CString m_strMeasuredCaption;
    bool m_bCaptionScrolls = false;
};

// The program's main window, set while it exists.
extern CQuorixWnd* GQuorixWnd;
