// Whether a screen point lies on a component window embedded in the skin:
// the wheel over the playlist scrolls the playlist instead of the volume.

#include "skin/manager/SkinMgr.h"

#include "platform/win32/Window.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/log/LogFiles.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/manager/elements/SkinPanel.h"

namespace {

constexpr const char* kPlaylistClass = "Quorix_SkinPlaylist_WndClass";

// The playlist's own children: its row tooltips and its scroll bar.
constexpr const char* kPlaylistChildClasses[] = {"CPPTooltip", "Quorix_AdvToolTip_WndClass",
                                                 "Quorix_SkinScrollbar_WndClass"};

}  // namespace

// The point comes in as screen coordinates and is rewritten in place: once the window tests pass
// it holds client coordinates of the hosting window, even if the final box test fails. The earlier
// returns leave it as it was, so a caller that still needs the screen position passes a copy.
bool CSkinMgr::PtInPlaylist(POINT& point)
{
    const SkinComponentPlacement& playlist = m_PlaylistPlacement;
    if (!playlist.bPlaced || !playlist.bEnabled || !playlist.pPanel || !playlist.pPanel->pOwner) {
        WriteProgramLog("PtInPlaylist: !pPlaylistMgr->m_bIsEmbedded || !pPlaylistMgr->m_bIsEnabled");
        return false;
    }
    const HWND window = WindowFromPoint(point);
    if (!window) {
        WriteProgramLog("PtInPlaylist(%d,%d): !hWnd", static_cast<int>(point.x), static_cast<int>(point.y));
        return false;
    }
    // A hit on one of the playlist's child windows counts too, but only if its direct parent is a
    // playlist window. The class alone is not enough, since a tooltip or scroll bar of the same
    // class can belong to something else.
    if (!IsHwndOfClass(window, kPlaylistClass)) {
        const char* childClass = nullptr;
        for (const char* name : kPlaylistChildClasses) {
            if (IsHwndOfClass(window, name))
                childClass = name;
        }
        if (!childClass) {
            WriteProgramLog("PtInPlaylist(%d,%d): !IsClassName(hWnd, \"%s\")", static_cast<int>(point.x),
                            static_cast<int>(point.y), kPlaylistClass);
            return false;
        }
        if (!IsHwndOfClass(GetParent(window), kPlaylistClass)) {
            WriteProgramLog("PtInPlaylist(%d,%d): %s -> !IsClassName(GetParent(hWnd), \"%s\")",
                            static_cast<int>(point.x), static_cast<int>(point.y), childClass, kPlaylistClass);
            return false;
        }
    }
    // The placement's region is compared in client coordinates of the window owning the panel, so
    // the conversion uses that window and not the one found under the point.
    const CWnd* host = playlist.pPanel->pOwner->m_pWnd;
    if (!host)
        return false;
    ScreenToClient(host->GetSafeHwnd(), &point);
    const RECT& box = playlist.region.GetBox();
    return PtInRect(&box, point) != 0;
}
