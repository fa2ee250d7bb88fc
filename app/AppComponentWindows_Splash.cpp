#include "app/AppComponentWindows.h"

#include "components/osd/AlphaSplashWnd.h"

// The display lives from the start of the managers to the end of the shell's
// windows; the visual effects in full screen leave it allowed.
bool AppComponentWindows::Splash_InitSystem()
{
    if (!m_pSplashMgr) {
        m_pSplashMgr = std::make_unique<AlphaSplashMgr>([] { return GetComponentWindows().XVF_IsFullScreen(); });
        GAlphaSplashMgr = m_pSplashMgr.get();
    }
    return m_pSplashMgr->InitSystem();
}

void AppComponentWindows::Splash_ExitSystem()
{
    if (m_pSplashMgr)
        m_pSplashMgr->ExitSystem();
}

void AppComponentWindows::Splash_ShowSong(DWORD songID, const CString& prefix)
{
    if (m_pSplashMgr)
        m_pSplashMgr->ShowSong(songID, prefix);
}

void AppComponentWindows::Splash_UpdateSong(DWORD songID, const CString& prefix)
{
    if (m_pSplashMgr)
        m_pSplashMgr->UpdateSong(songID, prefix);
}

void AppComponentWindows::Splash_RequestZOrderUpdate()
{
    if (m_pSplashMgr)
        m_pSplashMgr->RequestZOrderUpdate();
}
