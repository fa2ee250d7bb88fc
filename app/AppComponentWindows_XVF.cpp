/*
 * Passes the shell's calls on to the plug-in manager and the visual-effects window, and manages
 * the frame around that window. The plug-in manager is a member and is called directly, while the
 * window exists only between XVF_Create and XVF_Destroy. A frame needs the window, so
 * XVF_CreateFrame answers null before XVF_Create, and XVF_Destroy removes the frame first.
 */
#include "app/AppComponentWindows.h"

#include "components/xvf/SkinMgr_XVF_Modes.h"
#include "skin/manager/SkinMgr.h"
#include "skin/manager/window/SkinnedWindowRecord.h"

bool AppComponentWindows::Plugins_InitSystem()
{
    return m_Plugins.InitSystem();
}

void AppComponentWindows::Plugins_ExitSystem()
{
    m_Plugins.ExitSystem();
}

int32_t AppComponentWindows::Plugins_GetCount()
{
    return m_Plugins.GetPluginCount();
}

int32_t AppComponentWindows::Plugins_GetCurrent()
{
    return m_Plugins.GetCurrentPlugin();
}

bool AppComponentWindows::Plugins_GetInfo(int32_t index, CString& name, CString& author, DWORD& version)
{
    XVF_Info info{};
    if (!m_Plugins.GetPluginInfo(index, info))
        return false;
    name = info.name;
    author = info.author;
    version = info.version;
    return true;
}

// The length passed on includes the terminating null: "abc" is sent as 4. An empty text is sent as
// a null pointer with length 0, not as a lone terminator.
void AppComponentWindows::Plugins_SongChanged(const CString& text)
{
    if (text.IsEmpty())
        m_Plugins.SongChanged(nullptr, 0);
    else
        m_Plugins.SongChanged(text.GetString(), text.GetLength() + 1);
}

void AppComponentWindows::XVF_Create(CSkinMgr& manager, CWnd* mainWindow)
{
    if (m_pXVF)
        return;
    // Set before the window is constructed and withdrawn only after it is released, so the
    // services are there for its whole life.
    SetXVFServices(&m_XVFServices);
    m_pXVF = std::make_unique<CSkinMgr_XVF>(&m_Plugins, MakeBuiltinXVFModes);
    // The placement is assigned before Create, so the window is created with it already known.
    m_pXVF->Assign(manager.GetXVFPlacement());
    m_pXVF->Create(mainWindow);
    manager.m_pXVFWnd = m_pXVF.get();
}

// The frame refers to the window and is therefore torn down while the window still exists.
void AppComponentWindows::XVF_Destroy(CSkinMgr& manager)
{
    XVF_TearDownFrame(manager);
    if (manager.m_pXVFWnd == m_pXVF.get())
        manager.m_pXVFWnd = nullptr;
    m_pXVF.reset();
    SetXVFServices(nullptr);
}

CSkinWnd* AppComponentWindows::XVF_CreateFrame(CSkinMgr& manager, int width, int height)
{
    if (!m_pXVF)
        return nullptr;
    // Must come before m_pParent is read below: it moves the window from the old frame to the main
    // window, so the new frame is not created under a deleted one.
    XVF_TearDownFrame(manager);
    auto frame = std::make_unique<CXVFBorder>(*m_pXVF);
    if (!frame->Create(width, height, m_pXVF->m_pParent))
        return nullptr;
    m_pXVFFrame = std::move(frame);
    manager.m_pXVFFrame = m_pXVFFrame.get();
    return m_pXVFFrame.get();
}

// Returns at once when there is no frame, so callers need not check. Full screen is left only when
// a frame exists.
void AppComponentWindows::XVF_TearDownFrame(CSkinMgr& manager)
{
    if (!m_pXVFFrame)
        return;
    if (m_pXVF) {
        m_pXVF->SetFullscreen(false);
        if (m_pXVF->m_pParent == m_pXVFFrame.get())
            m_pXVF->SetParentWnd(manager.GetMainRecord() ? manager.GetMainRecord()->m_pWnd : nullptr);
    }
    // The placement and the manager each keep a plain pointer to the frame, and both are cleared
    // before it is deleted.
    if (manager.GetXVFPlacement().pFrame == m_pXVFFrame.get())
        manager.GetXVFPlacement().pFrame = nullptr;
    manager.m_pXVFFrame = nullptr;
    m_pXVFFrame.reset();
}

// A null parent keeps the present one. The configuration is loaded last, when placement and parent
// are set.
void AppComponentWindows::XVF_Place(CSkinMgr& manager, CWnd* parent)
{
    if (!m_pXVF)
        return;
    m_pXVF->ApplyPlacement(manager.GetXVFPlacement());
    if (parent)
        m_pXVF->SetParentWnd(parent);
    m_pXVF->LoadConfig();
}

// Unlike XVF_Place it leaves the parent alone and reloads the skin, after the new placement and
// before the configuration.
void AppComponentWindows::XVF_ApplySkin(CSkinMgr& manager)
{
    if (!m_pXVF)
        return;
    m_pXVF->ApplyPlacement(manager.GetXVFPlacement());
    m_pXVF->ReloadSkin();
    m_pXVF->LoadConfig();
}

void AppComponentWindows::XVF_HandleModeWheel(UINT flags, int delta, int x, int y)
{
    // The window takes the wheel delta as a short; a usual notch of 120 or -120 passes unchanged.
    if (m_pXVF)
        m_pXVF->HandleModeWheel(flags, static_cast<short>(delta), CPoint(x, y));
}

bool AppComponentWindows::XVF_Exists()
{
    return m_pXVF != nullptr;
}

bool AppComponentWindows::XVF_IsVisible()
{
    return m_pXVF && m_pXVF->IsVisible();
}

bool AppComponentWindows::XVF_IsFrameTaskRunning()
{
    return m_pXVF && m_pXVF->IsRunning();
}

bool AppComponentWindows::XVF_IsEffectEnabled()
{
    return m_pXVF && m_pXVF->IsEffectEnabled();
}

int32_t AppComponentWindows::XVF_GetMode()
{
    // Without a window the base class supplies the mode, so the fallback value is kept in one
    // place.
    return m_pXVF ? m_pXVF->GetMode() : NullComponentWindows::XVF_GetMode();
}

bool AppComponentWindows::XVF_IsLevelMeterShown()
{
    return m_pXVF && m_pXVF->IsLevelMeterShown();
}

void AppComponentWindows::XVF_Invalidate()
{
    // FALSE leaves the background unerased before the repaint. A hidden window is skipped.
    if (m_pXVF && m_pXVF->IsVisible())
        ::InvalidateRect(m_pXVF->GetSafeHwnd(), nullptr, FALSE);
}

void AppComponentWindows::XVF_UpdateDoFrameTask()
{
    if (m_pXVF)
        m_pXVF->UpdateDoFrameTask();
}

void AppComponentWindows::XVF_UpdateActiveState()
{
    if (m_pXVF)
        m_pXVF->UpdateActiveState();
}

void AppComponentWindows::XVF_SampleLevels()
{
    if (m_pXVF)
        m_pXVF->SampleLevels();
}

void AppComponentWindows::XVF_AddColumn()
{
    if (m_pXVF)
        m_pXVF->AddColumn();
}

// The on-screen display also asks this, through the function given to it in Splash_InitSystem.
bool AppComponentWindows::XVF_IsFullScreen()
{
    return m_pXVF && m_pXVF->IsFullscreen();
}

void AppComponentWindows::XVF_LeaveFullScreen()
{
    if (m_pXVF)
        m_pXVF->SetFullscreen(false);
}
