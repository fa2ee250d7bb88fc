#pragma once
// The on-screen display as its manager sees it: a window that is created
// once, shown and hidden with fades, given the line to show, told to read its
// settings again, and put into a preview of settings the options dialog is
// editing.

#include "components/osd/AlphaSplashSettings.h"
#include "platform/mfc/windows/Wnd.h"

#include <memory>

class AlphaSplashMgr;
class CSong;

class CAlphaSplashWnd : public CWnd {
public:
    explicit CAlphaSplashWnd(AlphaSplashMgr& manager);
    ~CAlphaSplashWnd() override;

    // False when already created or when the window cannot be made.
    virtual bool Create() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void StopAnimation_Immediately() = 0;
    // Null shows the program's own line. The song is read during the call only.
    virtual void SetSong(const CSong* song, const CString& prefix) = 0;
    virtual void UpdateConfig() = 0;
    // Neither fading nor shown.
    virtual bool IsIdle() const = 0;

    bool IsCreated() const { return m_bCreated; }
    const RECT& GetWindowRectangle() const { return m_rcWindow; }

    // Switching on copies the given record (when there is one) into the
    // window's own, which the options dialog then edits through
    // GetPreviewSettings; switching off returns to the stored settings.
    void SetPreview(const AlphaSplashPreviewSettings* settings, bool on);
    bool IsPreview() const { return m_bPreview; }
    AlphaSplashPreviewSettings* GetPreviewSettings() const { return m_pPreviewSettings.get(); }
    void UpdatePreviewConfig() { UpdateConfig(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    AlphaSplashMgr& m_manager;
    bool m_bCreated = false;
    HICON m_hIcon = nullptr;
    RECT m_rcWindow{};
    bool m_bPreview = false;
    std::unique_ptr<AlphaSplashPreviewSettings> m_pPreviewSettings;
};
