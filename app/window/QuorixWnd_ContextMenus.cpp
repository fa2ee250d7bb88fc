// The main window's popup menus: the general menu of a right click or the
// menu key, and the playlist menus that the keys A, S, P and E open at the
// mouse pointer.

#include "app/window/QuorixWnd.h"

#include "app/commands/ContextMenu.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "playlist/loading/LoadingMgr.h"
#include "runtime/crash/CrashScopeRecord.h"
#include "skin/manager/window/MenuPlacement.h"
#include "skin/manager/SkinMgr.h"

namespace {

// How far a menu opened at the mouse is raised, and how far above the
// screen's bottom its top edge may lie at the lowest.
struct MenuPlace {
    int raise;
    int bottomMargin;
};

constexpr MenuPlace kGeneralPlace{75, 169};
constexpr MenuPlace kTitledPlace{24, 117};
constexpr MenuPlace kPlaylistPlace{84, 195};

POINT Raised(POINT point, const MenuPlace& place)
{
    if (IsNewMenuBehavior())
        point.y = RaisedMenuTop(point.y, place.raise, ::GetSystemMetrics(SM_CYSCREEN) - place.bottomMargin);
    return point;
}

// Builds the menu and tracks it at the mouse pointer; with TPM_RETURNCMD the
// chosen id is returned, else it is posted to the owner. 0 when the menu
// refused or nothing was chosen.
UINT TrackAtCursor(int kind, const MenuPlace& place, UINT flags, HWND owner)
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    HMENU menu = nullptr;
    if (!BuildContextMenu(kind, menu))
        return 0;
    const POINT at = Raised(cursor, place);
    const auto chosen = static_cast<UINT>(::TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr));
    ::DestroyMenu(menu);
    return chosen;
}

}  // namespace

void CQuorixWnd::OnContextMenu(CWnd*, CPoint point)
{
    // Over the previous and next buttons the skin offers the play history instead.
    if (GSkinMgr && GSkinMgr->HandleMsg_ContextMenu(this, point.x, point.y))
        return;
    CrashScopeRecord scope("CQuorixWnd::OnContextMenu(...)");
    HMENU menu = nullptr;
    if (!BuildContextMenu(Menu_General, menu))
        return;
    POINT at{point.x, point.y};
    if (at.x == -1 && at.y == -1) {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        at = POINT{window.left + 5, window.top + 5};
    } else {
        at = Raised(at, kGeneralPlace);
    }
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void CQuorixWnd::OnPLAddMenu()
{
    CrashScopeRecord scope("CQuorixWnd::OnPLAddMenu(...)");
    const UINT chosen = TrackAtCursor(Menu_AddSongsFromTitled, kTitledPlace, TPM_RETURNCMD, m_hWnd);
    if (!GLoadingMgr)
        return;
    switch (chosen) {
    case 264: GLoadingMgr->ShowOFN_LoadSongs(); break;
    case 263: GLoadingMgr->LoadSongsFromDirectory(); break;
    case 265: GLoadingMgr->ShowOFN_LoadPlaylist(false); break;
    case 40135: GLoadingMgr->ShowAddAudioCDDialog(); break;
    case 40138: GLoadingMgr->ShowAddURLDialog(); break;
    default: break;
    }
}

void CQuorixWnd::OnPLMenu()
{
    CrashScopeRecord scope("CQuorixWnd::OnPLMenu(...)");
    TrackAtCursor(Menu_Playlist, kPlaylistPlace, 0, m_hWnd);
}

void CQuorixWnd::OnPLArrangeMenu()
{
    CrashScopeRecord scope("CQuorixWnd::OnPLArrangeMenu(...)");
    // The arrange ids are carried out by the window procedure, before the command table.
    if (const UINT chosen = TrackAtCursor(Menu_ArrangeSongsTitled, kTitledPlace, TPM_RETURNCMD, m_hWnd))
        ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(chosen & 0xFFFF, 0), 0);
}

void CQuorixWnd::OnPLExportSel2Menu()
{
    CrashScopeRecord scope("CQuorixWnd::OnPLExportSel2Menu(...)");
    TrackAtCursor(Menu_ExportSelectionToTitled, kPlaylistPlace, 0, m_hWnd);
}
