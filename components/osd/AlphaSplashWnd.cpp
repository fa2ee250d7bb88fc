/*
 * Carries the preview switch and the system commands for the display window. SetPreview only
 * changes which settings are in force; the derived class's UpdateConfig and SetSong then apply
 * them.
 */
#include "components/osd/AlphaSplashWnd.h"

#include "components/osd/AlphaSplashMgr.h"
#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiIcon.h"

namespace {

constexpr int kProgramIcon = 457;

}  // namespace

CAlphaSplashWnd::CAlphaSplashWnd(AlphaSplashMgr& manager)
    : m_manager(manager), m_hIcon(LoadIcon(nullptr, MAKEINTRESOURCE(kProgramIcon)))
{
}

CAlphaSplashWnd::~CAlphaSplashWnd()
{
    // The icon is a shared resource icon: it lives as long as the program.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CAlphaSplashWnd::SetPreview(const AlphaSplashPreviewSettings* settings, bool on)
{
    // Switching on twice does not copy the second record.
    if (on == m_bPreview)
        return;
    // Flag and record must both be set before UpdateConfig, which picks its source by them.
    m_bPreview = on;
    if (on) {
        if (!m_pPreviewSettings)
            m_pPreviewSettings = std::make_unique<AlphaSplashPreviewSettings>();
        if (settings)
            *m_pPreviewSettings = *settings;
        UpdateConfig();
        SetSong(nullptr, "");
        return;
    }
    // Pointers handed out by GetPreviewSettings end here.
    m_pPreviewSettings.reset();
    UpdateConfig();
    StopAnimation_Immediately();
}

LRESULT CAlphaSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted, so that the restore is handled after this size change; it then comes back through
    // the branch below.
    if (message == WM_SIZE && (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED))
        ::PostMessageA(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (message == WM_SYSCOMMAND) {
        // Windows uses the low four bits itself, so they are masked off: 0xF063 still counts as
        // SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return 0;
        // Restoring the display makes the manager read the screen and the settings again.
        if ((wParam & 0xFFF0) == SC_RESTORE)
            m_manager.PostDisplayChange();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
