#include "skin/manager/SkinMgr.h"

#include "config/ConfigStores.h"
#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowInput.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/elements/SkinInfobox.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/PanelElements.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"

#include <algorithm>

namespace {

// The toolpool's stand-in while the component windows do not exist.
constexpr int kToolpoolStandInWidth = 381;
constexpr int kToolpoolStandInHeight = 107;

int HeightOf(const RECT& rect) { return rect.bottom - rect.top; }

void StoreSetting(const char* path, bool value)
{
    g_ConfigSettings.GetValue(path).SetFirstBool(value);
}

// A panel of the top or the bottom of the playlist vanishes with the last
// row and comes back with the first; the result is its change of height.
int ToggleEdgePanel(SkinPanel& panel, int oldRows, int newRows)
{
    const int height = HeightOf(panel.region.GetBox());
    int dy = 0;
    if (oldRows > 0 && newRows == 0) {
        panel.region.ReleaseKeepBox();
        dy = -height;
    } else if (oldRows == 0 && newRows >= 1) {
        panel.region.ResetToBox();
        dy = height;
    }
    panel.bDirty = true;
    return dy;
}

// Shows a windowed component's frame while the component is shown.
void ShowFrame(const SkinComponentPlacement& placement)
{
    if (!placement.pFrame)
        return;
    const bool show = placement.bPlaced && placement.bEnabled && placement.nEmbeddingMode == Embedding_Windowed;
    placement.pFrame->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

bool CSkinMgr::IsComponentShown(int button) const
{
    switch (button) {
    case kPlaylistButton: return m_PlaylistPlacement.bPlaced && m_PlaylistPlacement.bEnabled;
    case kXVFButton: return m_XVFPlacement.bPlaced && m_XVFPlacement.bEnabled;
    case kToolpoolButton: {
        const CWnd* toolpool = GetToolpoolWindow();
        return toolpool && toolpool->IsWindowVisible();
    }
    default: return false;
    }
}

void CSkinMgr::ShowPlaylistFrame()
{
    ShowFrame(m_PlaylistPlacement);
}

void CSkinMgr::ShowXVFFrame()
{
    ShowFrame(m_XVFPlacement);
}

void CSkinMgr::TogglePlaylist()
{
    SkinComponentPlacement& playlist = m_PlaylistPlacement;
    if (!playlist.bPlaced || playlist.nEmbeddingMode == Embedding_Static)
        return;
    playlist.bEnabled = !playlist.bEnabled;
    StoreSetting(kPlaylistEnabledSetting, playlist.bEnabled);
    UpdateButton(nullptr, kPlaylistButton);
    const bool windowed = playlist.nEmbeddingMode == Embedding_Windowed;

    if (!playlist.bEnabled) {
        playlist.nSavedRows = playlist.nCurRows;
        if (windowed)
            ShowPlaylistFrame();
        else
            ResizePlaylistRows(-playlist.nSavedRows, false);
    } else {
        if (windowed) {
            ShowPlaylistFrame();
        } else {
            // A playlist collapsed by its size grip saved no rows: it comes back at its smallest.
            const int rows = playlist.nSavedRows > 0 ? playlist.nSavedRows : std::max(playlist.nMinRows, 1);
            ResizePlaylistRows(rows, false);
        }
        FitPlaylistToWorkArea();
    }
    GetSkinManagerServices().ApplyPlaylistConfig(*this);
}

void CSkinMgr::ToggleXVF()
{
    SkinComponentPlacement& xvf = m_XVFPlacement;
    if (!xvf.bPlaced || xvf.nEmbeddingMode == Embedding_Static)
        return;
    xvf.bEnabled = !xvf.bEnabled;
    StoreSetting(kXVFEnabledSetting, xvf.bEnabled);
    const bool windowed = xvf.nEmbeddingMode == Embedding_Windowed;
    SkinPanel* panel = windowed ? nullptr : xvf.pPanel;
    if (panel)
        SetPanelVisible(*panel, xvf.bEnabled);
    UpdateButton(nullptr, kXVFButton);

    if (windowed) {
        ShowXVFFrame();
    } else if (panel) {
        const int height = HeightOf(panel->region.GetBox());
        Panel_OffsetAllBelow(*panel, xvf.bEnabled ? height : -height);
    }
    GetSkinManagerServices().LoadXVFConfig(*this);
    if (xvf.bEnabled)
        FitPlaylistToWorkArea();
}

void CSkinMgr::ToggleToolpool()
{
    CWnd* toolpool = GetToolpoolWindow();
    // The window is made on its first show.
    if (!toolpool) {
        GetSkinManagerServices().CreateToolpool(*this);
        toolpool = GetToolpoolWindow();
    }
    if (!toolpool && m_pMainRecord) {
        m_pToolpoolStandIn = std::make_unique<CSkinWnd>();
        if (!m_pToolpoolStandIn->Create(std::nullopt, kToolpoolStandInWidth, kToolpoolStandInHeight, 0, 1, "Toolpool",
                                        m_pMainRecord->m_pWnd))
            m_pToolpoolStandIn.reset();
        toolpool = m_pToolpoolStandIn.get();
    }
    if (!toolpool)
        return;
    const bool show = !toolpool->IsWindowVisible();
    toolpool->ShowWindow(show ? SW_SHOW : SW_HIDE);
    StoreSetting(kToolpoolEnabledSetting, show);
    UpdateButton(nullptr, kToolpoolButton);
}

void CSkinMgr::FitPlaylistToWorkArea()
{
    if (m_XVFPlacement.nEmbeddingMode != Embedding_Dynamic || !m_pMainRecord)
        return;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    while (m_PlaylistPlacement.nCurRows > 1 && m_pMainRecord->m_nHeight > HeightOf(work)) {
        if (ResizePlaylistRows(-1, false) == 0)
            break;
    }
}

int CSkinMgr::ResizePlaylistRows(int rows, bool force)
{
    SkinComponentPlacement& playlist = m_PlaylistPlacement;
    SkinnedWindowRecord* record = m_pMainRecord.get();
    // Only a playlist on its own panel of the main window changes the window.
    if (!playlist.bPlaced || playlist.nEmbeddingMode != Embedding_Dynamic || !playlist.pPanel || !record)
        return 0;
    const auto at = std::find_if(record->m_Panels.begin(), record->m_Panels.end(),
                                 [&](const auto& panel) { return panel.get() == playlist.pPanel; });
    if (at == record->m_Panels.end())
        return 0;

    const int oldRows = playlist.nCurRows;
    int newRows = std::clamp(oldRows + rows, 0, playlist.nMaxRows);
    if (newRows < playlist.nMinRows)
        newRows = rows < 0 ? 0 : playlist.nMinRows;
    if (newRows == oldRows && !force)
        return 0;
    const int change = newRows - oldRows;
    playlist.nCurRows = newRows;

    int dy = 0;
    for (const auto& panel : record->m_Panels) {
        if (panel->nId == Panel_PlaylistTop) {
            if (panel->bPresent)
                dy += ToggleEdgePanel(*panel, oldRows, newRows);
            break;
        }
    }

    const int rowHeight = std::max(GetSkinManagerServices().GetPlaylistRowHeight(*this), 1);
    SkinPanel& middle = *playlist.pPanel;
    Panel_Offset(middle, dy);
    RECT list = playlist.region.GetBox();
    RECT area = middle.region.GetBox();
    list.bottom += rowHeight * change;
    area.bottom += rowHeight * change;
    playlist.region.Set(CreateRectRgnIndirect(&list), list);
    middle.region.Set(CreateRectRgnIndirect(&area), area);
    middle.bDirty = true;

    playlist.bEnabled = newRows > 0;
    StoreSetting(kPlaylistEnabledSetting, playlist.bEnabled);

    const auto next = std::next(at);
    if (next != record->m_Panels.end() && (*next)->nId == Panel_PlaylistBottom && (*next)->bPresent) {
        SkinPanel& bottom = **next;
        Panel_Offset(bottom, dy);
        dy += ToggleEdgePanel(bottom, oldRows, newRows);
    }

    // Beside its rows the panel has a rest (the playlist's extra pixel, or a
    // frame the skin draws around the rows): it goes with the last row and
    // comes back with the first, as the edge panels do.
    dy += rowHeight * change;
    if ((oldRows > 0 && newRows == 0) || (oldRows == 0 && newRows > 0)) {
        const int rest = newRows == 0 ? HeightOf(area) : HeightOf(area) - rowHeight * newRows;
        if (newRows == 0)
            middle.region.ReleaseKeepBox();
        dy += newRows == 0 ? -rest : rest;
    }

    UpdateButton(nullptr, kPlaylistButton);
    Panel_OffsetAllBelow(middle, dy);
    return change;
}

void CSkinMgr::GripResizeStep(SkinnedWindowRecord& record, int x, int y)
{
    const int rowHeight = std::max(GetSkinManagerServices().GetPlaylistRowHeight(*this), 1);
    const int rows = (y - record.m_ptPressPosition.y) / rowHeight;
    if (rows == 0)
        return;
    const int applied = ResizePlaylistRows(rows, false);
    if (applied == 0)
        return;
    record.m_ptPressPosition.y += rowHeight * applied;
    POINT grip{x, record.m_ptPressPosition.y};
    ClientToScreen(record.m_pWnd->GetSafeHwnd(), &grip);
    SetCursorPos(grip.x, grip.y);
}

void CSkinMgr::RankPanels(SkinnedWindowRecord& record)
{
    std::vector<SkinPanel*> stack;
    for (const auto& panel : record.m_Panels)
        stack.push_back(panel.get());
    // Absent panels have no place; they go last.
    std::stable_sort(stack.begin(), stack.end(), [](const SkinPanel* a, const SkinPanel* b) {
        if (a->bPresent != b->bPresent)
            return a->bPresent;
        return a->region.GetBox().top < b->region.GetBox().top;
    });
    for (size_t rank = 0; rank < stack.size(); ++rank)
        stack[rank]->nStackRank = static_cast<int8_t>(rank);
}

void CSkinMgr::Panel_Offset(SkinPanel& panel, int dy)
{
    panel.region.Offset(0, dy);
    panel.bDirty = true;
    if (!panel.pOwner)
        return;
    SkinnedWindowRecord& record = *panel.pOwner;
    ForEachElementOn(record, panel, [dy](auto& element) {
        element.region.Offset(0, dy);
        element.bDirty = true;
    });
    if (record.m_Sizebox.pPanel == &panel)
        record.m_Sizebox.region.Offset(0, dy);
    // The embedded component windows take their new place from these when
    // their configuration is applied again.
    for (SkinComponentPlacement* placement : {&m_PlaylistPlacement, &m_XVFPlacement}) {
        if (placement->pPanel == &panel)
            placement->region.Offset(0, dy);
    }
}

void CSkinMgr::Panel_OffsetAllBelow(SkinPanel& panel, int dy)
{
    SkinnedWindowRecord* record = m_pMainRecord.get();
    if (!record || panel.pOwner != record)
        return;

    // Below by the skin's layout, whatever the order the panels were built in.
    for (const auto& each : record->m_Panels) {
        if (each->nStackRank > panel.nStackRank)
            Panel_Offset(*each, dy);
    }

    ClearHover(*record, Hover_All, true);
    record->m_nHeight += dy;
    // While the skin is built the window has no buffer yet: the build sizes
    // the window and composes it once everything is in place.
    if (!record->m_BackBuffer.IsCreated())
        return;
    const HWND window = record->m_pWnd->GetSafeHwnd();
    SetWindowPos(window, nullptr, 0, 0, record->m_nWidth, record->m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindowRegion(*record);
    MoveDockedWindows(*record);
    GetSkinManagerServices().ApplyPlaylistConfig(*this);
    GetSkinManagerServices().LoadXVFConfig(*this);

    // What did not move shows from the snapshot until it is composed again.
    SkinBuffer_Recreate(*record);
    PostSkinUpdate(*record, true);
}
