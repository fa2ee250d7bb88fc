/*
 * Takes songs to display from other threads and delivers them to the display window on the
 * manager's own thread. ShowSong and UpdateSong store the song in a single slot under a lock and
 * start a short timer, directly or through a posted message; when it fires, Deliver empties the
 * slot, sets the text and shows the window if the screen allows it. The display window is made at
 * its first use. Further timers watch for full-screen windows, correct the stacking order and
 * apply preview changes. InitSystem must come first, since without the manager's window requests
 * are dropped.
 */
#include "components/osd/AlphaSplashMgr.h"

#include "components/osd/AlphaSplashWnd_Pro7.h"
#include "config/ConfigStores.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Window.h"
#include "platform/win32/kernel/Thread.h"
#include "platform/win32/window/WindowSystem.h"
#include "playlist/model/Playlist.h"
#include "runtime/windows/WindowUtils.h"

#include <strings.h>

// The destructor clears this only if it still points to the object being destroyed, so a
// successor's pointer survives.
AlphaSplashMgr* GAlphaSplashMgr = nullptr;

namespace {

const char kManagerClass[] = "Quorix_AlphaSplashMgr_WndClass";
// A song waits: start the delivery timer on the manager's own thread.
constexpr UINT WM_SPLASH_PENDING = WM_APP + 0x34;
constexpr UINT kZOrderInterval = 500;
constexpr UINT kFullScreenInterval = 750;
constexpr UINT kDeliverDelay = 25;
constexpr UINT kPreviewInterval = 20;
// The preview timer stops after about a second without changes.
constexpr int kPreviewIdleTicks = 50;

}  // namespace

BEGIN_MESSAGE_MAP(AlphaSplashMgr, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_SPLASH_PENDING, OnPending)
END_MESSAGE_MAP()

AlphaSplashMgr::AlphaSplashMgr(std::function<bool()> visualsFullScreen)
    : m_visualsFullScreen(std::move(visualsFullScreen))
{
}

AlphaSplashMgr::~AlphaSplashMgr()
{
    if (GAlphaSplashMgr == this)
        GAlphaSplashMgr = nullptr;
    // The display goes first, because it was constructed with a reference to this manager.
    m_pWnd.reset();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool AlphaSplashMgr::IsUsable() const { return m_pWnd && m_pWnd->IsCreated(); }

bool AlphaSplashMgr::OnOwnThread() const
{
    // A window belongs to the thread that created it, so this is the thread that called
    // InitSystem.
    return m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId();
}

bool AlphaSplashMgr::InitSystem()
{
    RegisterWndClass(kManagerClass, 0, nullptr, nullptr, nullptr);
    CWnd* main = AfxGetMainWnd();
    // A window without size that serves for its timers and messages. It must exist before
    // LoadConfig, which goes no further than the enabled flag without it.
    CreateEx(0, kManagerClass, "Quorix v0.1.1.2 - AlphaSplashMgr", 0, 10, 10, 0, 0,
             main ? main->m_hWnd : nullptr, nullptr);
    // Known before the first song arrives, not only after a first timed test.
    m_bDisplayAllowed = TestDisplayAllowed();
    LoadConfig();
    return true;
}

// Can be called repeatedly: an existing display is kept, and the result tells whether there is a
// usable one.
bool AlphaSplashMgr::CreateDisplay()
{
    if (!m_pWnd && m_hWnd) {
        m_pWnd = std::make_unique<CAlphaSplashWnd_Pro7>(*this);
        m_pWnd->Create();
    }
    return IsUsable();
}

void AlphaSplashMgr::ExitSystem()
{
    if (IsUsable())
        m_pWnd->Hide();
}

void AlphaSplashMgr::LoadConfig()
{
    m_bEnabled = g_ConfigSettings.GetValue("quorix_cfg/alpha_splash:enabled").GetVariant(0).GetBool();
    if (!m_hWnd)
        return;
    if (IsUsable()) {
        m_pWnd->UpdateConfig();
        UpdateZOrder();
    } else if (m_bEnabled && ReadAlphaSplashConfig(g_ConfigSettings).permanent) {
        // A permanent display shows from the moment it is made.
        CreateDisplay();
    }
    // A song that arrived while the display was off is shown now.
    std::lock_guard lock(m_pendingLock);
    if (m_bEnabled && m_bPendingUpdate)
        SetTimer(kDeliverTimer, kDeliverDelay, nullptr);
}

// There is one slot, so the newest song wins, but a request to show is never taken back by a later
// update. ShowSong(7) followed by UpdateSong(8) before the delivery shows song 8 once.
void AlphaSplashMgr::Pend(DWORD songID, const CString& prefix, bool show)
{
    {
        std::lock_guard lock(m_pendingLock);
        m_nPendingSongID = songID;
        m_strPendingPrefix = songID ? prefix : CString();
        m_bPendingUpdate = true;
        if (show)
            m_bPendingShow = true;
    }
    if (show)
        m_bZOrderRequested = true;
    // Timers belong to the window's thread: another thread asks it to start them.
    if (OnOwnThread())
        OnPending(0, 0);
    else if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_SPLASH_PENDING, 0, 0);
}

void AlphaSplashMgr::ShowSong(DWORD songID, const CString& prefix)
{
    if (m_bEnabled && m_hWnd)
        Pend(songID, prefix, true);
}

// Unlike ShowSong this does not ask whether the display is enabled: the song is kept, and
// LoadConfig delivers it when the display is turned on.
void AlphaSplashMgr::UpdateSong(DWORD songID, const CString& prefix)
{
    if (m_hWnd)
        Pend(songID, prefix, false);
}

LRESULT AlphaSplashMgr::OnPending(WPARAM, LPARAM)
{
    // Setting a timer that is already running restarts its wait, so a burst of songs less than 25
    // ms apart ends in one delivery.
    SetTimer(kDeliverTimer, kDeliverDelay, nullptr);
    if (m_bZOrderRequested)
        SetTimer(kZOrderTimer, kZOrderInterval, nullptr);
    return 0;
}

void AlphaSplashMgr::RequestZOrderUpdate()
{
    m_bZOrderRequested = true;
    // The posted message also starts the delivery timer, which does no harm: with an empty slot
    // Deliver has nothing to do.
    if (OnOwnThread())
        SetTimer(kZOrderTimer, kZOrderInterval, nullptr);
    else if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_SPLASH_PENDING, 0, 0);
}

void AlphaSplashMgr::WatchFullScreen()
{
    if (m_hWnd)
        SetTimer(kFullScreenTimer, kFullScreenInterval, nullptr);
}

// Posting returns at once and leaves the work to OnDisplayChange on the manager's thread,
// whichever thread calls.
void AlphaSplashMgr::PostDisplayChange()
{
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_DISPLAYCHANGE, 0, 0);
}

// The display is held back only when the window in front covers the screen. On a 1920 by 1080
// screen another program's frame of 1920 by 1040 still allows it, while one of the full size does
// not unless it is the desktop. For our own windows the client area counts, and the full-screen
// visuals are an exception that allows the display.
bool AlphaSplashMgr::TestDisplayAllowed() const
{
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    RECT frame{};
    bool desktop = false;
    // Another program's window in front: it may be full screen.
    if (quorix::win::ForeignForegroundWindow(frame, desktop))
        return desktop || frame.right - frame.left < screenWidth || frame.bottom - frame.top < screenHeight;
    const HWND foreground = ::GetForegroundWindow();
    if (!foreground || foreground == ::GetDesktopWindow())
        return true;
    RECT client{};
    ::GetClientRect(foreground, &client);
    if (client.right - client.left < screenWidth || client.bottom - client.top < screenHeight)
        return true;
    if (m_visualsFullScreen && m_visualsFullScreen())
        return true;
    char className[64] = {};
    ::GetClassNameA(foreground, className, sizeof(className));
    // Progman is the class of the Windows shell's desktop window, which fills the screen without
    // being a full-screen program.
    return strcasecmp(className, "Progman") == 0;
}

void AlphaSplashMgr::UpdateZOrder()
{
    // Cleared even when the window cannot be moved now, so the request is not repeated by itself.
    m_bZOrderRequested = false;
    // When the display is not allowed the window gives up its topmost place instead of being
    // hidden. The flags leave its size, position and the active window untouched.
    if (!m_bEnabled || !IsUsable() || !::IsWindow(m_pWnd->m_hWnd))
        return;
    ::SetWindowPos(m_pWnd->m_hWnd, m_bDisplayAllowed ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void AlphaSplashMgr::Deliver()
{
    if (!IsUsable()) {
        // A display never made has shown nothing: a mere update waits for
        // its first use, a song to show makes it.
        bool show = false;
        {
            std::lock_guard lock(m_pendingLock);
            // Only looked at, not taken: if no display is made, the slot keeps its song for a
            // later delivery.
            show = m_bPendingShow;
        }
        if (!show || !CreateDisplay())
            return;
    }
    DWORD songID = 0;
    CString prefix;
    bool update = false, show = false;
    {
        // Copied and emptied in one go, so the lock is free again before the playlist is entered,
        // and a song arriving meanwhile fills the slot for the next delivery instead of being
        // lost.
        std::lock_guard lock(m_pendingLock);
        songID = m_nPendingSongID;
        prefix = m_strPendingPrefix;
        update = m_bPendingUpdate;
        show = m_bPendingShow;
        m_nPendingSongID = 0;
        m_strPendingPrefix.Empty();
        m_bPendingUpdate = m_bPendingShow = false;
    }
    if (update) {
        // Id 0 means no song; Pend has already emptied the prefix for it. The request to show
        // stays in force here, unlike for a song that cannot be found.
        if (!songID) {
            m_pWnd->SetSong(nullptr, prefix);
        } else if (GPlaylist) {
            // Under the playlist's access the song cannot go while its title is read.
            CPlaylist::Access access(*GPlaylist, "AlphaSplashMgr::Deliver()", ACCESS_ID_NONE);
            // The song was named by id some time ago and may have left the playlist since; then
            // the old text stays and nothing is shown.
            if (const CSong* song = GPlaylist->GetSongByID(songID))
                m_pWnd->SetSong(song, prefix);
            else
                show = false;
        } else {
            show = false;
        }
    }
    if (!show)
        return;
    // Tested afresh, because the stored answer may date from before the window now in front.
    m_bDisplayAllowed = TestDisplayAllowed();
    if (m_bDisplayAllowed)
        m_pWnd->Show();
}

void AlphaSplashMgr::OnTimer(UINT_PTR id)
{
    // Nothing runs while the display is off; a waiting song stays for
    // LoadConfig. Only a delivery may make the display window.
    if (!m_bEnabled || (id != kDeliverTimer && !IsUsable())) {
        KillTimer(id);
        return;
    }
    switch (id) {
    case kZOrderTimer:
        // Window timers repeat until killed, so this one and the delivery timer stop themselves to
        // fire once per request.
        KillTimer(kZOrderTimer);
        if (m_bZOrderRequested)
            UpdateZOrder();
        break;
    case kFullScreenTimer:
        // Refreshed every 750 ms while the display is active; the watch ends with the first tick
        // that finds it idle.
        m_bDisplayAllowed = TestDisplayAllowed();
        if (m_pWnd->IsIdle())
            KillTimer(kFullScreenTimer);
        break;
    case kDeliverTimer:
        KillTimer(kDeliverTimer);
        Deliver();
        break;
    case kPreviewTimer:
        // Changes made between two ticks are applied together as one update, at most every 20 ms.
        if (m_bPreviewChanged && m_pWnd->IsPreview()) {
            m_bPreviewChanged = false;
            m_pWnd->UpdatePreviewConfig();
        } else {
            ++m_nPreviewIdleTicks;
        }
        if (m_nPreviewIdleTicks > kPreviewIdleTicks) {
            m_nPreviewIdleTicks = 0;
            KillTimer(kPreviewTimer);
        }
        break;
    default: break;
    }
}

LRESULT AlphaSplashMgr::OnDisplayChange(WPARAM, LPARAM)
{
    if (!IsUsable())
        return 0;
    // Must precede UpdateZOrder, which chooses the window's place from this flag.
    m_bDisplayAllowed = TestDisplayAllowed();
    m_pWnd->UpdateConfig();
    UpdateZOrder();
    return 0;
}

void AlphaSplashMgr::SetPreview(const AlphaSplashPreviewSettings* settings, bool on)
{
    // Turning the preview on may make the display; turning it off does not, as a display never
    // made has no preview to end.
    if (on ? CreateDisplay() : IsUsable())
        m_pWnd->SetPreview(settings, on);
}

bool AlphaSplashMgr::IsPreview() const { return IsUsable() && m_pWnd->IsPreview(); }

AlphaSplashPreviewSettings* AlphaSplashMgr::GetPreviewSettings() const
{
    return IsUsable() && m_pWnd->IsPreview() ? m_pWnd->GetPreviewSettings() : nullptr;
}

void AlphaSplashMgr::StartPreviewTimer()
{
    // Set before the timer starts, so that its first tick finds a change to apply.
    m_bPreviewChanged = true;
    if (m_hWnd)
        SetTimer(kPreviewTimer, kPreviewInterval, nullptr);
}
