// The main window's messages: painting and the mouse go to the skin, closing
// and the end of the session keep the window's place, the timers run the
// command queue and the playlist's notices, and dropped files are loaded.

#include "app/window/FirstFrameSignal.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "app/SessionEnd.h"

#include "audio/AudioCore.h"
#include "platform/win32/Window.h"
#include "platform/win32/kernel/Time.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/window/WindowPaint.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/windows/SkinWnd.h"

BEGIN_MESSAGE_MAP(CQuorixWnd, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_DROPFILES()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(618, OnPLAddMenu)
    ON_COMMAND(619, OnPLArrangeMenu)
    ON_COMMAND(620, OnPLMenu)
    ON_COMMAND(40550, OnPLExportSel2Menu)
    ON_COMMAND(40172, OnPaste)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSEWHEEL()
    ON_WM_NCDESTROY()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSCOMMAND()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChange)
    ON_MESSAGE(WM_ENDSESSION, OnEndSession)
    ON_MESSAGE(WM_TIMECHANGE, OnTimeChange)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_MESSAGE(WM_PLAYER_AUTOADVANCE, OnAutoAdvance)
    ON_MESSAGE(WM_PLAYER_STREAMTITLE, OnStreamTitle)
    ON_MESSAGE(WM_SKIN_UPDATEBUFFER, OnUpdateBuffer)
    ON_MESSAGE(WM_SKIN_TOOLTIPCLOSED, OnTooltipClosed)
END_MESSAGE_MAP()

void CQuorixWnd::OnPaint()
{
    GetSkinControlsServices().HandleMsg_Paint(this);
    if (IsWindowVisible() && !m_bFirstFrameOut) {
        m_bFirstFrameOut = true;
        SignalFirstFrame();
        // The picture is on its way to the screen: the sound card opens next.
        SetTimer(kTimerStartOutput, 0, nullptr);
    }
}

void CQuorixWnd::OnClose()
{
    m_bClosing = true;
    SaveWindowPlacement();
    // A quit with a box, a dialog or a menu open (a "-exit" from a second
    // start) ends those as well, and any that their handlers would open next:
    // the program ends now, not once someone closes them.
    quorix::win::EndModalLoopsForClose();
    EndDialog(IDCANCEL);
}

// Esc and Enter never close the main window; only WM_CLOSE does.
void CQuorixWnd::OnCancel() {}

LRESULT CQuorixWnd::OnEndSession(WPARAM ending, LPARAM)
{
    // A session end that was cancelled changes nothing.
    if (!ending)
        return 0;
    SessionEnd::TakeRequest();
    m_bClosing = true;
    SaveWindowPlacement();
    if (CQuorixApp* app = CQuorixApp::Get())
        app->m_bImmediateExit = true;
    // An open box would keep its own loop running until someone closed it.
    CWnd::EndAllModalLoops(IDCANCEL);
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CQuorixWnd::OnTimeChange(WPARAM, LPARAM)
{
    DumpContext::Log(GDumpContext, "WindowsTime changed!");
    UpdateUptime();
    return Default();
}

void CQuorixWnd::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTimerCommandQueue:
        RunCommandQueue();
        break;
    case kTimerPlaylistNotice:
        KillTimer(kTimerPlaylistNotice);
        ShowPlaylistNotice();
        break;
    case kTimerSendToTray: OnSend2TrayTimer(); break;
    case kTimerForeground: OnForegroundTimer(); break;
    case kTimerStartOutput:
        // A first frame painted before the display showed the window is
        // still on its way: the card's set-up would hold it back.
        if (m_bFirstFrameOut && !quorix::win::PictureShown(m_hWnd) &&
            static_cast<LONG>(GetTickCount() - m_dwStartOutputLatest) < 0) {
            SetTimer(kTimerStartOutput, kStartOutputRetryMs, nullptr);
            break;
        }
        KillTimer(kTimerStartOutput);
        StartSoundOutput();
        break;
    case kTimerHotKeys:
        KillTimer(kTimerHotKeys);
        RegisterHotKeys();
        break;
    default:
        Default();
        break;
    }
}

void CQuorixWnd::StartSoundOutput()
{
    CString error;
    if (!g_pAudioCore || g_pAudioCore->StartOutput(error))
        return;
    MessageBoxText_Error(error);
    PostMessage(WM_CLOSE);
}

void CQuorixWnd::ShowPlaylistNotice()
{
    if (!GPlaylist)
        return;
    const CString notice = GPlaylist->GetNoticeText();
    if (!notice.IsEmpty())
        SkinMessageBoxText_Info(notice);
}

void CQuorixWnd::OnDropFiles(HDROP drop)
{
    const std::vector<CString> paths = DroppedPaths(drop);
    ::DragFinish(drop);
    HandleFiles(paths);
}

void CQuorixWnd::OnLButtonDown(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_LButtonDown(this, flags, point.x, point.y);
}

void CQuorixWnd::OnLButtonUp(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_LButtonUp(this, flags, point.x, point.y);
}

void CQuorixWnd::OnMouseMove(UINT flags, CPoint point)
{
    GetSkinControlsServices().HandleMouse_Move(this, flags, point.x, point.y);
}

void CQuorixWnd::OnMouseLeave()
{
    GetSkinControlsServices().HandleMouse_Leave(this);
}

void CQuorixWnd::OnMouseHover(UINT, CPoint)
{
    GetSkinControlsServices().HandleMouse_Hover(this);
}

BOOL CQuorixWnd::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    DumpContext::Log(GDumpContext, "CQuorixWnd::OnMouseWheel(...)");
    return GetSkinControlsServices().HandleMouse_Wheel(this, flags, delta, point.x, point.y);
}

void CQuorixWnd::OnNcDestroy()
{
    DestroyTrayAndVolume();
    GetSkinControlsServices().DetachSkin(this);
    CDialog::OnNcDestroy();
}

LRESULT CQuorixWnd::OnAutoAdvance(WPARAM, LPARAM)
{
    if (GPlayer)
        GPlayer->AutoAdvance();
    return 0;
}

LRESULT CQuorixWnd::OnStreamTitle(WPARAM, LPARAM)
{
    if (GPlayer)
        GPlayer->UpdateStreamTitle();
    return 0;
}

LRESULT CQuorixWnd::OnUpdateBuffer(WPARAM wParam, LPARAM)
{
    GetSkinControlsServices().HandleMsg_UpdateBuffer(this, wParam != 0);
    return 0;
}

LRESULT CQuorixWnd::OnTooltipClosed(WPARAM, LPARAM)
{
    GetSkinControlsServices().HandleMsg_TooltipClosed(this);
    return 0;
}
