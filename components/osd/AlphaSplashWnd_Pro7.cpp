#include "components/osd/AlphaSplashWnd_Pro7.h"

#include "audio/Song.h"
#include "components/osd/AlphaSplashMgr.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowPaint.h"
#include "platform/win32/window/WindowSystem.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "runtime/windows/WindowUtils.h"

const char* const CAlphaSplashWnd_Pro7::kDefaultText = "Quorix Audio Player v0.1.1.2";

namespace {

const char kWindowClass[] = "Quorix_AlphaSplash_Pro7_WndClass";
constexpr UINT_PTR kRebuildTimer = 1;
constexpr UINT_PTR kFadeTimer = 2;
constexpr UINT kRebuildInterval = 50;
constexpr int kFontSize = 150;
// What a painted display shows where neither the screen copy nor the band lies.
constexpr COLORREF kPaintBackground = 0x32A0FF;

}  // namespace

BEGIN_MESSAGE_MAP(CAlphaSplashWnd_Pro7, CAlphaSplashWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CAlphaSplashWnd_Pro7::CAlphaSplashWnd_Pro7(AlphaSplashMgr& manager)
    : CAlphaSplashWnd(manager), CCriticalSectionLock(true), m_strText(kDefaultText)
{
}

CAlphaSplashWnd_Pro7::~CAlphaSplashWnd_Pro7()
{
    if (WindowExists())
        DestroyWindow();
}

bool CAlphaSplashWnd_Pro7::Create()
{
    if (m_bCreated)
        return false;
    m_font.Acquire(kFontSize, "Courier New");
    // Per-pixel translucency only where something blends it with the screen;
    // elsewhere the display paints itself over a copy of the screen.
    m_bLayered = IsLayeredWindowAvailable() && quorix::win::IsCompositionEnabled();
    UpdateConfig();
    RegisterWndClass(kWindowClass, CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE, nullptr, nullptr, nullptr);
    // Layered and transparent either way, so that clicks fall through to what
    // lies below; painted, the window keeps a constant opacity of 255.
    const DWORD exStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT;
    m_bCreated = CreateEx(exStyle, kWindowClass, "Quorix v0.1.1.2 - AlphaSplash - Pro7", WS_POPUP, m_rcWindow.left,
                          m_rcWindow.top, Width(), Height(), nullptr, nullptr) != FALSE;
    if (!m_bCreated)
        return false;
    if (!m_bLayered)
        OptSetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    UpdateBuffer();
    if (m_config.permanent)
        Show();
    return true;
}

void CAlphaSplashWnd_Pro7::MarkDirty()
{
    m_bDirty = true;
    if (WindowExists())
        SetTimer(kRebuildTimer, kRebuildInterval, nullptr);
}

void CAlphaSplashWnd_Pro7::StartFadeTimer()
{
    if (WindowExists())
        SetTimer(kFadeTimer, AlphaSplashFade::kTickMs, nullptr);
}

void CAlphaSplashWnd_Pro7::StopFadeTimer()
{
    if (WindowExists())
        KillTimer(kFadeTimer);
}

void CAlphaSplashWnd_Pro7::CopyScreenBeneath()
{
    m_screenBeneath.Take(m_rcWindow);
    // The picture changed beneath an unchanged level.
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAlphaSplashWnd_Pro7::Show()
{
    if (!WindowExists())
        return;
    if (m_fade.Show()) {
        if (!m_bLayered)
            CopyScreenBeneath();
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    }
    StartFadeTimer();
    m_manager.WatchFullScreen();
}

void CAlphaSplashWnd_Pro7::Hide()
{
    if (m_fade.Hide())
        StartFadeTimer();
}

void CAlphaSplashWnd_Pro7::HideWindow()
{
    if (WindowExists())
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_NOOWNERZORDER);
}

void CAlphaSplashWnd_Pro7::StopAnimation_Immediately()
{
    if (!m_fade.StopNow()) {
        DumpContext::Log(GDumpContext, "AlphaSplash.Pro7: StopAnimation_Immediately() unneeded: ");
        return;
    }
    DumpContext::Log(GDumpContext, "AlphaSplash.Pro7: StopAnimation_Immediately()");
    StopFadeTimer();
    UpdateAlpha(0);
}

void CAlphaSplashWnd_Pro7::SetSong(const CSong* song, const CString& prefix)
{
    if ((m_bPreview && m_pPreviewSettings) || !song) {
        m_strText = kDefaultText;
        UpdateBuffer();
        return;
    }
    const CString line = prefix + song->m_strSplashTitle;
    if (line == m_strText)
        return;
    m_strText = line;
    UpdateBuffer();
}

void CAlphaSplashWnd_Pro7::OnTimer(UINT_PTR id)
{
    if (id == kRebuildTimer) {
        // Runs only while a rebuild is due.
        KillTimer(kRebuildTimer);
        if (m_bDirty)
            UpdateBuffer();
        return;
    }
    if (id != kFadeTimer)
        return;
    const AlphaSplashFade::Result result = m_fade.Step(m_manager.IsDisplayAllowed());
    if (result != AlphaSplashFade::kTick)
        StopFadeTimer();
    if (result == AlphaSplashFade::kHide)
        HideWindow();
    const bool changed = UpdateAlpha(m_fade.GetLevel());
    // Painted over what lies beneath, the band shows each tick how our own
    // windows there change: their time and bars run on under it. A new level
    // has it painted anew already.
    if (!m_bLayered && !changed && result != AlphaSplashFade::kHide && WindowExists() &&
        quorix::win::AnyWindowBelow(m_hWnd, m_rcWindow))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CAlphaSplashWnd_Pro7::OnPaint()
{
    CPaintDC dc(this);
    if (m_bLayered)
        return;
    // Straight into the window: its picture is shown when the paint ends.
    if (!m_screenBeneath.Covers(Width(), Height()))
        FillSolidRectXYWH(dc, 0, 0, 1660, 1200, kPaintBackground);
    m_screenBeneath.Draw(dc);
    quorix::win::DrawWindowsBelow(m_hWnd, m_rcWindow, dc);
    Lock();
    m_bmpCombined.Draw(dc, 0, 0, nullptr, 255);
    Unlock();
}
