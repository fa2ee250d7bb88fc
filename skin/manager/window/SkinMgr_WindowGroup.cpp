/*
 * Treats the main window, the toolpool and the playlist and XVF frames as one group: activating or
 * deactivating one changes the focus look of every member that has a record, and enabling or
 * disabling the main window does the same to the other three. It also switches a window's topmost
 * state and loads a skin left pending.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Window.h"
#include "runtime/log/DumpContext.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/SkinManagerServices.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kDropdownClass = "Quorix_SkinDropborder_WndClass";

HWND HandleOf(const CWnd* window)
{
    return window ? window->GetSafeHwnd() : nullptr;
}

}  // namespace

CWnd* CSkinMgr::GetPlaylistFrameWindow() const
{
    return m_PlaylistPlacement.pFrame;
}

CWnd* CSkinMgr::GetXVFFrameWindow() const
{
    return m_XVFPlacement.pFrame;
}

CWnd* CSkinMgr::GetToolpoolWindow() const
{
    if (CWnd* toolpool = GetSkinManagerServices().GetToolpoolWindow(const_cast<CSkinMgr&>(*this)))
        return toolpool;
    return m_pToolpoolStandIn.get();
}

bool CSkinMgr::HandleMsg_Activate(CWnd* window, bool active, CWnd* other)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return false;
    // Opening a combo box's list keeps the window's look.
    if (!active && other && IsWindowOfClass(other, kDropdownClass))
        return true;

    const HWND handle = HandleOf(window);
    const std::array<CWnd*, 4> group{m_pMainRecord ? m_pMainRecord->m_pWnd : nullptr, GetToolpoolWindow(),
                                     GetPlaylistFrameWindow(), GetXVFFrameWindow()};
    // FindRecord succeeded, so handle is not null here, and absent members, whose handle is null,
    // cannot match.
    const bool inGroup = std::find_if(group.begin(), group.end(), [handle](const CWnd* member) {
                             return HandleOf(member) == handle;
                         }) != group.end();
    // When focus goes from the main window to the playlist frame, the deactivation dims the whole
    // group and the activation that follows lights it again.
    if (HandleOf(other) != handle && inGroup) {
        for (CWnd* member : group)
            ClearHoverOfWindow(member, Hover_All, true);
        for (CWnd* member : group) {
            if (SkinnedWindowRecord* memberRecord = FindRecord(member)) {
                SetFocusLook(*memberRecord, active);
            }
        }
    }
    // Needed for a window outside the group; for a member it repeats what the loop has set.
    SetFocusLook(*record, active);
    if (!active)
        ClearHover(*record, Hover_All, true);
    return record->m_nFlags & SkinnedWindowRecord::kFocused;
}

void CSkinMgr::SetFocusLook(SkinnedWindowRecord& record, bool active)
{
    if (active)
        record.m_nFlags |= SkinnedWindowRecord::kFocused;
    else
        record.m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kFocused);
    SetPanelsFocusState(record, !active);
}

void CSkinMgr::HandleMsg_Enable(CWnd* window, bool enable)
{
    DumpContext::Log(GDumpContext, "CSkinMgr::HandleMsg_Enable()");
    if (!m_pMainRecord || HandleOf(window) != HandleOf(m_pMainRecord->m_pWnd))
        return;
    for (CWnd* member : {GetPlaylistFrameWindow(), GetXVFFrameWindow(), GetToolpoolWindow()}) {
        // IsWindow is false for a null handle, so absent members are skipped.
        if (IsWindow(HandleOf(member)))
            EnableWindow(HandleOf(member), enable);
    }
}

bool CSkinMgr::SetAlwaysOnTop(CWnd* window, bool on)
{
    SkinnedWindowRecord* record = FindRecord(window);
    if (!record)
        return false;
    if (on)
        record->m_nFlags |= SkinnedWindowRecord::kTopmost;
    else
        record->m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kTopmost);
    SetWindowPos(HandleOf(window), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    GetSkinManagerServices().RequestSplashZOrderUpdate();
    return record->m_nFlags & SkinnedWindowRecord::kTopmost;
}

// Centers after loading, because BuildMainSkin takes the main window's size from the skin.
void CSkinMgr::LoadPendingSkin()
{
    if (m_nPendingSkin == kNoPendingSkin)
        return;
    LoadSkin(m_nPendingSkin);
    if (m_pMainRecord && m_pMainRecord->m_pWnd)
        m_pMainRecord->m_pWnd->CenterWindow();
}
