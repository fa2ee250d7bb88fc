/*
 * Builds the main window and sets up what depends on it, then keeps its title, its posted closes
 * and the state of a seek by button. OnInitDialog runs in a fixed order: title, skin, size, timer
 * host, tasks, command lines, and last the flag that reports the window ready. The destructor
 * takes back the global pointers that still lead to this window. The title is shared under
 * m_CaptionLock: UpdateTitle stores it whole, GetTitleText copies it, and ScrollCaption shows a
 * turned copy of it without changing what is stored.
 */
#include "app/window/QuorixWnd.h"

#include "app/instance/IPCExchange.h"
#include "app/QuorixApp.h"
#include "app/SessionEnd.h"
#include "app/window/CaptionScroll.h"
#include "app/window/TaskBodies.h"
#include "audio/AudioCore.h"
#include "audio/Song.h"
#include "config/ConfigStores.h"
#include "playlist/model/PlaylistAction.h"
#include "playlist/player/Player.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/kernel/Time.h"
#include "platform/win32/window/DialogTemplate.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/drawing/TextMeasure.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>

CQuorixWnd* GQuorixWnd = nullptr;

namespace {

// The size the window keeps while its skin gives it none.
constexpr int kDefaultWidth = 275;
constexpr int kDefaultHeight = 116;

void RegisterMainWindowTemplate()
{
    // The skin gives the window its look and size; the template only makes it a popup.
    static const quorix::win::DialogTemplate dialog(WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, kQuorixTitle);
    // A static's initializer runs once in the process, so a second window finds the template
    // registered and does not register it again.
    static const bool registered = [] {
        quorix::gdi::RegisterResource(RT_DIALOG, MAKEINTRESOURCE(IDD_QUORIX_DIALOG), dialog.data(),
                                      static_cast<DWORD>(dialog.size()));
        return true;
    }();
    (void)registered;
}

// One row of the task table: the name that later calls find the task by, its body, its interval in
// milliseconds or TASK_INTERVAL_ONCE, whether it starts suspended, and whether a timer or a thread
// runs it.
struct TaskEntry {
    const char* name;
    TIMERPROC body;
    DWORD interval;
    bool suspended;
    DWORD kind;
};

}  // namespace

CQuorixWnd::CQuorixWnd(CWnd* parent) : CDialog(IDD_QUORIX_DIALOG, parent)
{
    // The base class has only been given the template's number so far; the template itself has to
    // be registered before the dialog is created from it.
    RegisterMainWindowTemplate();
}

CQuorixWnd::~CQuorixWnd()
{
    FreeAcceleratorTable();
    // Each global is cleared only while it still points here, so a window that took the place
    // meanwhile keeps it.
    if (&GetCommandWindow() == this)
        SetCommandWindow(nullptr);
    if (&GetRemoteInputWindow() == this)
        SetRemoteInputWindow(nullptr);
    // The host is a member and is destroyed after this body, so the global pointer to it has to go
    // first.
    if (GetTaskTimerHost() == m_pTaskTimerHost.get())
        SetTaskTimerHost(nullptr);
    if (GQuorixWnd == this)
        GQuorixWnd = nullptr;
}

BOOL CQuorixWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    GQuorixWnd = this;
    SetWindowText(kQuorixTitle);
    ModifyStyle(0, WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX);
    {
        m_CaptionLock.Lock();
        m_strCaptionText = kQuorixTitle;
        m_CaptionLock.Unlock();
    }

    if (GSkinMgr) {
        GSkinMgr->AttachSkin(this, false, true, "QuorixWnd");
        m_bSkinAttached = true;
    }
    LoadAcceleratorTable();
    CreateTrayAndVolume();
    // Looked up after AttachSkin. A missing record, or a width or height of 0 or less, falls back
    // to the default, each side by itself: a record of 300 by 0 gives 300 by 116.
    const SkinnedWindowRecord* record = GSkinMgr ? CSkinMgr::FindRecord(this) : nullptr;
    const int width = record && record->m_nWidth > 0 ? record->m_nWidth : kDefaultWidth;
    const int height = record && record->m_nHeight > 0 ? record->m_nHeight : kDefaultHeight;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    ReadUptimeRecord();
    // Timer tasks run on hidden children of this window.
    m_pTaskTimerHost = std::make_unique<WindowTaskTimerHost>(m_hWnd);
    // Set before RegisterTasks, which adds the timer tasks that run on this host.
    SetTaskTimerHost(m_pTaskTimerHost.get());
    RegisterTasks();
    ApplySettings(nullptr);

    DragAcceptFiles(TRUE);
    m_RemoteWindow.Create();
    SetCommandWindow(this);
    QueueOwnCommandLine();
    // After its own line: the lines kept while the program started follow it.
    SetRemoteInputWindow(this);
    PlaceAtStart();
    SetTimer(kTimerHotKeys, kHotKeysDelayMs, nullptr);
    // The same moment in two forms: the tick count kept here and the timer below both fall 1000 ms
    // from now.
    m_dwStartOutputLatest = GetTickCount() + kStartOutputLatest;
    SetTimer(kTimerStartOutput, kStartOutputLatest, nullptr);

    // From here on IsReady answers true, so it comes after the tasks and the queue are set up.
    if (CQuorixApp* app = CQuorixApp::Get())
        app->m_bWindowReady = true;
    SessionEnd::Opened();
    // The session may have ended while the program started: the loop ends it first thing.
    if (SessionEnd::TakeRequest())
        PostMessage(WM_ENDSESSION, TRUE, 0);
    if (GDumpContext && GDumpContext->HasWindow())
        DumpContext::Log(GDumpContext, "QuorixWnd: ready");
    return TRUE;
}

void CQuorixWnd::RegisterTasks()
{
    if (!GTaskMgr)
        return;
    // A setting of 0 or less becomes 1, which keeps the division below from dividing by zero. A
    // rate of 30 gives an interval of 33 ms, since the fraction is dropped.
    const int frameRate = std::max(1, g_ConfigSettings.GetValue("quorix_cfg/xvf:frame_rate").GetVariant(0).GetInt());
    // Tasks marked true wait until something resumes them: "UpdateUptime", for one, runs only
    // while the About box is open.
    const TaskEntry tasks[] = {
        {"IPC_Exchange", VirtualTask_IPCExchange, 150, false, TASK_KIND_TIMER},
        {"SeekSync", VirtualTask_SeekSync, kSeekSyncInterval, false, TASK_KIND_TIMER},
        {"TimeSync", VirtualTask_TimeSync, 500, false, TASK_KIND_TIMER},
        {"XVF_DoFrame", VirtualTask_XVFDoFrame, static_cast<DWORD>(1000 / frameRate), true, TASK_KIND_TIMER},
        {"XVF_FFTFlush", VirtualTask_XVFFFTFlush, 25, true, TASK_KIND_TIMER},
        {"VolumeSlide", VirtualTask_Idle, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD},
        {"VolumeSync", VirtualTask_Idle, 150, false, TASK_KIND_TIMER},
        {"UpdateRadiodata", VirtualTask_Idle, 15000, false, TASK_KIND_TIMER},
        {"UpdateCrashdata", VirtualTask_UpdateCrashdata, 1000, false, TASK_KIND_TIMER},
        {"ExportStatistic", VirtualTask_ExportStatistic, 5000, true, TASK_KIND_TIMER},
        {"UpdateUptime", VirtualTask_UpdateUptime, 1000, true, TASK_KIND_TIMER},
        {"WindowsTimeSync", VirtualTask_WindowsTimeSync, 250, false, TASK_KIND_THREAD},
        {"URLRecorder", VirtualTask_URLRecorder, 1000, false, TASK_KIND_TIMER},
        {"GlobalAutoSave", VirtualTask_GlobalAutoSave, 60000, false, TASK_KIND_TIMER},
        {"TrayCheck", VirtualTask_TrayCheck, 3000, false, TASK_KIND_TIMER},
        {"CaptionScroll", VirtualTask_CaptionScroll, 250, false, TASK_KIND_TIMER},
        {"SongInfo", VirtualTask_SongInfo, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD},
        {"PlaylistAction", VirtualTask_PlaylistAction, TASK_INTERVAL_ONCE, true, TASK_KIND_THREAD},
        {"FForward", VirtualTask_FForward, 80, true, TASK_KIND_TIMER},
        {"FRewind", VirtualTask_FRewind, 80, true, TASK_KIND_TIMER},
        {"VisibilityCheck", VirtualTask_VisibilityCheck, 5000, false, TASK_KIND_TIMER},
    };
    for (const TaskEntry& task : tasks)
        GTaskMgr->AddTask(task.name, task.body, task.interval, task.suspended, task.kind);
    // These calls find a task by its name, so they follow the loop that adds the tasks.
    GTaskMgr->SetTaskPriority("SongInfo", -1);
    GTaskMgr->SetTaskPriority("WindowsTimeSync", 1);
    GTaskMgr->SetTaskWaker("WindowsTimeSync", WindowsTimeSync_Wake);
    for (const char* name : {"FForward", "FRewind"}) {
        GTaskMgr->SetTaskOnSuspend(name, SeekButtons_OnSuspend);
        GTaskMgr->SetTaskOnResume(name, SeekButtons_OnResume);
    }
    RestIdleDisplayTasks();
    m_TrayIcons.RestCheckWhileHidden();
}

// The prefix is used only together with a song title. When titles are switched off, the player is
// stopped or no song is current, it is dropped and the plain program title is shown.
void CQuorixWnd::UpdateTitle(const CString& prefix)
{
    if (!m_hWnd)
        return;
    CString title = kQuorixAudioPlayerTitle;
    if (m_bTitleInTaskbar && g_pAudioCore && !g_pAudioCore->IsStopped() && GPlayer && GPlayer->GetCurrentSong())
        title = prefix + GPlayer->GetCurrentListTitle();
    m_CaptionLock.Lock();
    m_strCaptionText = title;
    // A new title scrolls from its start, not from where the old one had got to.
    m_nCaptionScrollPos = 0;
    m_CaptionLock.Unlock();
    // Outside the lock, so the lock is not held while the window handles the new text.
    SetWindowText(title);
}

CString CQuorixWnd::GetTitleText()
{
    m_CaptionLock.Lock();
    const CString title = m_strCaptionText;
    m_CaptionLock.Unlock();
    return title;
}

void CQuorixWnd::PostExit()
{
    // Set before the close is posted, so IsEnding is already true while the message waits.
    m_bExitAsked = true;
    PostClose();
}

void CQuorixWnd::PostClose()
{
    // Counts closes still on their way; IsEnding is true while the count is above 0.
    ++m_nClosesPosted;
    PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CQuorixWnd::CenterOnDesktop()
{
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
}

void CQuorixWnd::BeginButtonSeek(bool wasPaused)
{
    m_bSeekActive = true;
    m_bSeekByButton = true;
    m_bWasPausedBeforeSeek = wasPaused;
}

bool CQuorixWnd::EndButtonSeek()
{
    // False tells the caller that there was no seek for a button to end: none was active, or a key
    // holds it. A second call after a successful one therefore also returns false.
    if (!m_bSeekActive || m_bSeekByKey)
        return false;
    m_bSeekActive = false;
    m_bSeekByButton = false;
    return true;
}

void CQuorixWnd::ScrollCaption()
{
    if (!m_pCaptionFont) {
        m_pCaptionFont = std::make_unique<CFont>();
        // The size is in tenths of a point: 85 is 8.5 pt.
        CreatePointFontEx(*m_pCaptionFont, 85, "Tahoma", false, false, false);
        m_pCaptionDC = std::make_unique<CDC>();
        m_pCaptionDC->CreateCompatibleDC(nullptr);
        m_pCaptionDC->SelectObject(m_pCaptionFont.get());
    }
    m_CaptionLock.Lock();
    const CString text = m_strCaptionText;
    // Measured once for each title, not at every step of its scroll.
    if (text != m_strMeasuredCaption) {
        m_strMeasuredCaption = text;
        const int width = MeasureText(text, static_cast<HFONT>(m_pCaptionFont->GetSafeHandle())).cx;
        // The limit is the width of 19 digits in the same font; a title exactly that wide stays
        // still.
        m_bCaptionScrolls = width > MeasureTextOnDC("1234567890123456789", m_pCaptionDC->GetSafeHdc()).cx;
    }
    if (!m_bCaptionScrolls) {
        m_CaptionLock.Unlock();
        return;
    }
    // The scroll position is used under the lock because UpdateTitle resets it together with the
    // title.
    const CString caption = NextCaption(text + " *** ", m_nCaptionScrollPos);
    m_CaptionLock.Unlock();
    SetWindowText(caption);
}
