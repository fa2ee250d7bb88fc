#include "app/commands/LRCManager.h"

#include "app/commands/CommandLine.h"
#include "app/instance/RemoteInputWindow.h"
#include "platform/win32/Window.h"
#include "playlist/model/Playlist.h"
#include "runtime/log/DumpContext.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/SystemVersion.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/images/FontMgr.h"

#include <algorithm>
#include <climits>

namespace {

const char kHeadingKey[] = "QuorixLang.LinkRemoteControl.Progress|Executing";
// The player's own stop button says the same.
const char kStopKey[] = "QuorixLang.Tooltip.Button|Stop";
constexpr UINT kStopButtonId = 1001;

CString LanguageText(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(key) : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(LRCManager, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(kStopButtonId, OnStopButton)
END_MESSAGE_MAP()

LRCManager::LRCManager(CCommandLine* commands) : m_commands(commands)
{
    // A line that waits never takes the user's close and stop away: the
    // owner's lock lets them through (CQuorixWnd::LockForLine).
    m_bOwnerStaysEnabled = true;
}

LRCManager::~LRCManager()
{
    RemoteInputWindow& window = GetRemoteInputWindow();
    if (window.GetRunner() == this)
        window.SetRunner(nullptr);
}

bool LRCManager::Run()
{
    RemoteInputWindow& window = GetRemoteInputWindow();
    const bool before2000 = GetOSVersion() < OS_WIN2000;
    if (!Create(std::nullopt, before2000 ? 285 : 315, 160, 1, 0, "LRCManager", window.GetRunnerOwner()))
        return false;
    SetWindowText(Heading());
    if (GPlaylist)
        GPlaylist->CancelPlaylistAction();
    window.SetRunner(this);
    m_running = true;
    GetClientArea(m_client);
    // The bold face of the monospaced family: this platform names weights
    // apart from faces.
    m_bigFont.Acquire(200, "Courier New");
    m_bigFont.SetStyle(CFontMgr::kWeight, FW_BOLD);
    m_smallFont.Acquire(85, "Courier New");
    m_smallFont.SetStyle(CFontMgr::kWeight, FW_BOLD);
    PlaceStopButton();
    SetTimer(kStepTimer, kStepPause, nullptr);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The owner holds off everything but the user's close and stop while the
    // script runs: the keys that stop the script reach it only here, so it
    // becomes the player's active window. The
    // desktop's keyboard is asked for by the modal loop, as for a box, and
    // never taken from another program's window: a line typed in a terminal
    // leaves the terminal its keys.
    ::SetActiveWindow(m_hWnd);
    return true;
}

CString LRCManager::Heading()
{
    return LanguageText(kHeadingKey);
}

void LRCManager::PlaceStopButton()
{
    const CString caption = LanguageText(kStopKey);
    const int width = 80;
    const int height = 22;
    const int left = (m_client.left + m_client.right - width) / 2;
    const int top = m_client.bottom - height - 6;
    m_stop.Create(this, caption, left, top, left + width, top + height, CSkinButton::kBitmap, kStopButtonId);
    m_stop.SetSendCommand(true);
    m_stopFocus.SetRow({{&m_stop, static_cast<int>(kStopButtonId)}});
}

void LRCManager::OnCommandDone(DWORD, const int32_t* milliseconds)
{
    LRCManager* runner = GetRemoteInputWindow().GetRunner();
    if (!runner || !runner->m_hWnd)
        return;
    // A negative or huge wait still ends, within the timer's range.
    const long long wait = milliseconds ? std::clamp<long long>(*milliseconds, 0, INT_MAX) : 0;
    runner->SetTimer(kStepTimer, static_cast<UINT>(wait + kStepPause), nullptr);
}

void LRCManager::OnTimer(UINT_PTR)
{
    KillTimer(kStepTimer);
    if (!m_running || m_nextIndex >= m_commands->GetSize()) {
        m_running = false;
        Dialog_OnOkay();
        return;
    }
    m_previousText = m_currentText;
    m_currentText = m_commands->Compose(m_nextIndex);
    m_nextText = m_nextIndex + 1 < m_commands->GetSize() ? m_commands->Compose(m_nextIndex + 1) : CString();
    const int32_t index = m_nextIndex;
    ++m_nextIndex;
    ++m_executedCount;
    if (!m_commands->Execute(index, OnCommandDone))
        SetTimer(kStepTimer, kStepPause, nullptr);
    DumpContext::Log(GDumpContext, "LRCMgr: Execute... %s", m_currentText.GetString());
    Invalidate(FALSE);
}

void LRCManager::SuspendVolumeSlide()
{
    if (GTaskMgr && GTaskMgr->IsTaskExecuting("VolumeSlide"))
        GTaskMgr->SuspendTask("VolumeSlide");
}

void LRCManager::Dialog_OnOkay()
{
    if (m_running)
        return;
    SuspendVolumeSlide();
    CSkinWnd::Dialog_OnOkay();
}

void LRCManager::OnCancel()
{
    // The window's close (its close button, Alt+F4, the desktop's Close)
    // stops a running line as Esc does: a window that shows a close button
    // and takes no close would keep a sleep timer no one can end but by its
    // Stop button.
    if (m_running) {
        Stop();
        return;
    }
    SuspendVolumeSlide();
    CSkinWnd::OnCancel();
}

void LRCManager::OnClose()
{
    // Closing a skinned window that behaves like a dialog cancels it.
    OnCancel();
}

void LRCManager::OnSysCommand(UINT id, LPARAM)
{
    Default();
    if ((id & 0xFFF0) != kStopCommand)
        return;
    m_running = false;
    KillTimer(kStepTimer);
    PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void LRCManager::OnStopButton()
{
    Stop();
}

void LRCManager::Stop()
{
    SendMessage(WM_SYSCOMMAND, kStopCommand, 0);
}

BOOL LRCManager::PreTranslateMessage(MSG* msg)
{
    if (int pressed = -1; m_stopFocus.TakeKey(m_hWnd, *msg, pressed)) {
        if (pressed >= 0)
            Stop();
        return TRUE;
    }
    // Esc stops the script as the Stop button does: Cancel is refused while it runs.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        Stop();
        return TRUE;
    }
    return CSkinWnd::PreTranslateMessage(msg);
}
