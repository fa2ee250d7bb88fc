/*
 * Brings the display in line with its current settings: timing, place, font, bitmaps and whether
 * it is up. Create runs it before there is a window, to get the rectangle it creates the window
 * with; the steps that need a window then do nothing.
 */
#include "components/osd/AlphaSplashMgr.h"
#include "components/osd/AlphaSplashWnd_Pro7.h"
#include "config/ConfigStores.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowSystem.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/images/FontMgr.h"

void CAlphaSplashWnd_Pro7::UpdateConfig()
{
    DumpContext::Log(GDumpContext, "AS: UpdateConfig() pre - font-settings: %s", m_font.Describe().GetString());
    // Both are kept from before the overwrite, to tell below what changed.
    const bool wasPermanent = m_config.permanent;
    const RECT before = m_rcWindow;
    m_config = m_bPreview && m_pPreviewSettings ? PreviewAlphaSplashConfig(*m_pPreviewSettings)
                                                : ReadAlphaSplashConfig(g_ConfigSettings);
    const AlphaSplashPreviewSettings& look = m_config.look;
    // Percent becomes a level of 0 to 255: 70 gives 178.
    m_fade.SetTiming(look.maximumAlpha * 255 / 100, m_config.permanent, m_config.fadeIn, m_config.hold,
                     m_config.fadeOut);

    const AlphaSplashLayout layout =
        ComputeAlphaSplashLayout(look, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    m_rcWindow = layout.window;
    m_rcText = layout.text;
    m_font.SetSize(layout.fontSize);
    m_font.SetFaceName(look.fontFaceName);
    // Style 3 gives weight 700 and italic 1, style 1 gives 400 and 1; a value outside the range
    // leaves the font's style as it was.
    if (look.fontStyle >= 0 && look.fontStyle <= 3) {
        m_font.SetStyle(CFontMgr::kWeight, look.fontStyle >= 2 ? 700 : 400);
        m_font.SetStyle(CFontMgr::kItalic, look.fontStyle % 2);
    }
    if (WindowExists())
        ::SetWindowPos(m_hWnd, HWND_TOP, m_rcWindow.left, m_rcWindow.top, Width(), Height(), SWP_NOACTIVATE);

    // OnPaint draws the combined bitmap under the same lock.
    Lock();
    const bool resized = Width() != before.right - before.left || Height() != before.bottom - before.top;
    if (!m_bmpCombined.IsCreated() || !m_bmpForeground.IsCreated() || !m_bmpBackground.IsCreated() || resized) {
        m_bmpCombined.Create(Width(), Height(), "AlphaSplash.Pro7 - Combined");
        m_bmpForeground.Create(Width(), Height(), "AlphaSplash.Pro7 - Foreground");
        m_bmpBackground.Create(Width(), Height(), "AlphaSplash.Pro7 - Background");
        // Makes the next UpdateAlpha combine anew, even at an unchanged level.
        m_combinedLevel = -1;
    }
    Unlock();
    // Each call restarts the 50 ms timer, so a quick run of edits ends in one rebuild.
    MarkDirty();

    if (m_manager.IsEnabled() && m_manager.IsDisplayAllowed()) {
        if (m_config.permanent)
            Show();
        else if (wasPermanent)
            Hide();
    } else {
        Hide();
    }
    DumpContext::Log(GDumpContext, "AS: UpdateConfig() past - font-settings: %s", m_font.Describe().GetString());
}
