#pragma once
// The on-screen display: a band across the screen with one line of text over
// a translucent background with a border above and below, which fades in,
// holds and fades out. It is drawn as three bitmaps with per-pixel alpha
// (background, foreground and their combination at the current fade level),
// shown through a layered window where translucent windows are blended with
// the screen, and otherwise painted over a copy of the screen beneath taken
// when it starts to show. A tick that leaves the level as it was (the hold)
// shows nothing anew.

#include "components/osd/AlphaSplashCompose.h"
#include "components/osd/AlphaSplashFade.h"
#include "components/osd/AlphaSplashLayout.h"
#include "components/osd/AlphaSplashScreenCopy.h"
#include "components/osd/AlphaSplashWnd.h"
#include "runtime/locks/CriticalSectionLock.h"
#include "skin/controls/images/Bitmap_Alpha.h"
#include "skin/controls/images/FontHandle.h"

class CAlphaSplashWnd_Pro7 : public CAlphaSplashWnd, public CCriticalSectionLock {
public:
    explicit CAlphaSplashWnd_Pro7(AlphaSplashMgr& manager);
    ~CAlphaSplashWnd_Pro7() override;

    bool Create() override;
    void Show() override;
    void Hide() override;
    void StopAnimation_Immediately() override;
    void SetSong(const CSong* song, const CString& prefix) override;
    void UpdateConfig() override;
    bool IsIdle() const override { return m_fade.GetState() == AlphaSplashFade::kIdle; }

    // Rebuilds the three bitmaps from the settings and the line.
    void UpdateBuffer();
    // Combines background and foreground at the level (0..255) and shows
    // them; false when the level was shown already and nothing changed.
    bool UpdateAlpha(int level);

    // What tests and the manager look at.
    const CString& GetText() const { return m_strText; }
    const RECT& GetTextRect() const { return m_rcText; }
    const AlphaSplashFade& GetFade() const { return m_fade; }
    const CBitmap_Alpha& GetCombined() const { return m_bmpCombined; }
    const CBitmap_Alpha& GetBackground() const { return m_bmpBackground; }
    const CBitmap_Alpha& GetForeground() const { return m_bmpForeground; }
    bool IsLayered() const { return m_bLayered; }
    bool IsDirty() const { return m_bDirty; }

    static const char* const kDefaultText;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    bool WindowExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    int Width() const { return m_rcWindow.right - m_rcWindow.left; }
    int Height() const { return m_rcWindow.bottom - m_rcWindow.top; }
    void MarkDirty();
    void StartFadeTimer();
    void StopFadeTimer();
    void HideWindow();
    void DrawBackground();
    void DrawForeground(int fadeWidth);
    void CopyScreenBeneath();

    RECT m_rcText{};
    CFontHandle m_font;
    CString m_strText;
    AlphaSplashConfig m_config;
    AlphaSplashFade m_fade;
    bool m_bDirty = false;
    // Where translucent windows are blended with the screen; fixed at creation.
    bool m_bLayered = false;
    CBitmap_Alpha m_bmpCombined;
    CBitmap_Alpha m_bmpForeground;
    CBitmap_Alpha m_bmpBackground;
    AlphaSplashComposer m_composer;
    // The level m_bmpCombined shows, -1 when it is to be made anew.
    int m_combinedLevel = -1;
    AlphaSplashScreenCopy m_screenBeneath;
};
