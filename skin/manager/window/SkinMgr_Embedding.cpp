/*
 * Places the playlist, the XVF and the size box of a skin by the areas their colours mark in the
 * controls map. An empty area puts the playlist or XVF into a frame window of its own (windowed).
 * An area on the component's own panel makes it dynamic, and one on another panel makes it static
 * and disables its button. The result is gathered in a placement, which has to be complete before
 * the services are told to place the component. The size box depends on the playlist's mode, so
 * the playlist must be loaded first.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/text/Conversions.h"
#include "runtime/log/DumpContext.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/windows/SkinWnd.h"
#include "skin/manager/layers/SkinLayerIds.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/loading/SkinRegionChecks.h"
#include "skin/manager/loading/SkinValueLimits.h"

#include <algorithm>

namespace {

constexpr const char* kQuickAccessKey = "quorix_skin/playlist/quick_access:width";
constexpr const char* kPanelGrowmodeKey = "quorix_skin/playlist/panel:growmode";
constexpr const char* kInvalidValue = "%s - Config contains invalid value: %s";
// The frame sizes apply to windowed components only and are lower bounds: a larger minimum size of
// the dialog wins.
constexpr int kFramePlaylistWidth = 365;
constexpr int kFramePlaylistRows = 40;
constexpr int kFrameXVFWidth = 381;
constexpr int kFrameXVFHeight = 107;
// The smallest widths accepted for an area drawn in the skin itself; a windowed component is not
// checked against them.
constexpr int kMinPlaylistWidth = 100;
constexpr int kMinXVFWidth = 10;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

const SkinMainButton* FindButton(const SkinnedWindowRecord& record, int id)
{
    for (const auto& button : record.m_Buttons) {
        if (button->nId == id)
            return button.get();
    }
    return nullptr;
}

// The area of the colour in the controls map, into the placement.
bool CreateArea(CSkinMgr& manager, CBitmap_Skin_Map& map, int colorIndex, SkinComponentPlacement& placement)
{
    // Region and frame of an earlier load are dropped before the lookup, so a failure cannot leave
    // them in use. A colour without any area still returns true, and callers recognise it by the
    // empty box.
    placement.region.Release();
    placement.pFrame = nullptr;
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(manager.GetMapColor(colorIndex), region, box, nullptr))
        return false;
    placement.region.Set(region, box);
    return true;
}

// A frame made by the component windows, or a plain skinned window standing
// in for it; its client area becomes the component's area.
CSkinWnd* CreateFrame(CSkinWnd* made, std::unique_ptr<CSkinWnd>& standIn, CWnd* owner, const char* name, int width,
                      int height)
{
    if (made)
        return made;
    standIn = std::make_unique<CSkinWnd>();
    if (!standIn->Create(std::nullopt, width, height, 0, 0, name, owner))
        standIn.reset();
    return standIn.get();
}

// A change of state marks the button for the next compositing.
void EnableButton(SkinnedWindowRecord& record, int id, bool enabled)
{
    for (const auto& button : record.m_Buttons) {
        if (button->nId != id)
            continue;
        // Everything but the disabled state counts as enabled, so enabling a button that is in
        // some other state leaves that state alone and causes no repaint.
        const bool isEnabled = button->GetState() != ButtonState_Disabled;
        if (isEnabled == enabled)
            return;
        const BYTE state = enabled ? ButtonState_Normal : ButtonState_Disabled;
        // The same state goes into the high and the low half of the byte; a state of 2 would give
        // 0x22.
        button->nState = static_cast<BYTE>(state << 4 | state);
        button->bDirty = true;
        // Posted rather than sent, so the buffer is updated when the window next handles its
        // messages, not in the middle of loading. Without a window only the flags change.
        if (const HWND hwnd = record.m_pWnd ? record.m_pWnd->GetSafeHwnd() : nullptr)
            PostMessage(hwnd, WM_SKIN_UPDATEBUFFER, 1, 0);
        return;
    }
}

}  // namespace

// Works out where the playlist goes and how many rows it shows. The heights follow one rule: whole
// rows plus one extra pixel.
bool CSkinMgr::LoadSkin_Playlist(CBitmap_Skin_Map& map, SkinnedWindowRecord& record)
{
    SkinManagerServices& services = GetSkinManagerServices();
    SkinComponentPlacement& placement = m_PlaylistPlacement;
    const CString color = ColorToHtml(GetMapColor(MapColor_Playlist));
    if (!CreateArea(*this, map, MapColor_Playlist, placement)) {
        AddSkinLoadError(record, nullptr, "Playlist - Regioncreation failed: (%s)", color.GetString());
        return false;
    }

    // A width of 0 is allowed. A greater one must be at least as wide as scrollbar bitmap 0, which
    // is checked only if that bitmap is there, so the scrollbar has to be loaded before this.
    const int quickAccess = m_SkinConfig.GetValue(kQuickAccessKey).GetVariant(0).GetInt();
    const CBitmap_Skin* barTop = GetScrollbarBitmap(0);
    placement.nQuickAccessWidth = quickAccess;
    if (quickAccess < 0 || quickAccess > kMaxSkinCoordinate ||
        (quickAccess > 0 && barTop && quickAccess < barTop->GetWidth())) {
        AddSkinLoadError(record, nullptr, kInvalidValue, "Playlist", kQuickAccessKey);
        return false;
    }

    // A row height below 1 would divide by zero; the playlist never has one.
    const int rowHeight = std::max(services.GetPlaylistRowHeight(*this), 1);
    int minWidth = 0;
    int minHeight = 0;
    GetDialogMinSize(minWidth, minHeight);
    RECT rect = placement.region.GetBox();

    // The skin marks no area for the playlist, so it gets its own frame, and the frame's client
    // area takes the place of the area from the map.
    if (IsRectEmpty(&rect)) {
        placement.nEmbeddingMode = Embedding_Windowed;
        DumpContext::Log(GDumpContext, "LoadSkin_Playlist() EmbeddingMode is Windowed");
        const int width = std::max(minWidth, kFramePlaylistWidth);
        // With rows of 14 pixels this asks for at least 40 * 14 + 1 = 561 pixels.
        const int height = std::max(minHeight, kFramePlaylistRows * rowHeight + 1);
        CSkinWnd* frame = CreateFrame(services.CreatePlaylistFrame(*this, width, height), m_pPlaylistStandIn,
                                      record.m_pWnd, "PlaylistDialog", width, height);
        placement.pFrame = frame;
        SkinnedWindowRecord* frameRecord = FindRecord(frame);
        if (frame)
            frame->GetClientArea(rect);
        // The integer division cuts the height down to whole rows before the extra pixel is added:
        // 300 pixels with rows of 14 give 21 * 14 + 1 = 295. The order of the operations matters,
        // as multiplying first would cancel the rounding.
        rect.bottom = rect.top + Height(rect) / rowHeight * rowHeight + 1;
        // Replaces the empty region from the map, so later users of the placement find the real
        // area in all three modes.
        placement.region.Set(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom), rect);
        // The panel is looked up in the frame's own record, not in the one passed in, because the
        // rectangle is in the frame's coordinates.
        placement.pPanel = frameRecord ? FindContainingPanel(*frameRecord, rect) : nullptr;
        if (!placement.pPanel) {
            AddSkinLoadError(record, nullptr, "Playlist - No clear intersection with one panel");
            return false;
        }
        placement.bPlaced = true;
        placement.nVisibleRows = Height(rect) / rowHeight;
        placement.nMinRows = 0;
        placement.nCurRows = placement.nVisibleRows;
        placement.nMaxRows = SkinComponentPlacement::kMaxRows;
        services.PlacePlaylist(*this, frame);
        return true;
    }

    HRGN region = placement.region.Get(false, nullptr);
    if (!IsRegionRectangular(region, rect)) {
        AddSkinLoadError(record, nullptr, "Playlist - Nonrectangular region: (%s)", color.GetString());
        return false;
    }
    // There must be room for at least one row and its extra pixel.
    if (Width(rect) < kMinPlaylistWidth || Height(rect) < rowHeight + 1) {
        AddSkinLoadError(record, nullptr, "Playlist - Region is too small, minimum size is %dpx x %dpx: (%s)",
                         kMinPlaylistWidth, rowHeight + 1, color.GetString());
        return false;
    }
    placement.pPanel = FindContainingPanel(record, rect);
    if (!placement.pPanel) {
        AddSkinLoadError(record, nullptr, "Playlist - No clear intersection with one panel: (%s)", color.GetString());
        return false;
    }

    // The panel decides the mode: only on the middle playlist panel is the playlist dynamic.
    if (placement.pPanel->nId == Panel_PlaylistMiddle) {
        placement.nEmbeddingMode = Embedding_Dynamic;
        DumpContext::Log(GDumpContext, "LoadSkin_Playlist() EmbeddingMode is Dynamic");
        // In this mode the area must fill the panel from top to bottom. The row formula of the
        // static mode is not demanded here.
        if (Height(rect) != Height(placement.pPanel->region.GetBox())) {
            AddSkinLoadError(record, nullptr, "Playlist - Playlist and panel have unequal height: (%s)",
                             color.GetString());
            return false;
        }
        const CString growmode = m_SkinConfig.GetValue(kPanelGrowmodeKey).GetVariant(0).GetText();
        // Unlike the grow mode of the dialogs, an unknown word here is an error and not a silent
        // default.
        if (growmode.CompareNoCase("repeat") == 0) {
            placement.pPanel->nGrowmode = PanelGrow_Repeat;
        } else if (growmode.CompareNoCase("stretch") == 0) {
            placement.pPanel->nGrowmode = PanelGrow_Stretch;
        } else {
            AddSkinLoadError(record, nullptr, kInvalidValue, "Playlist", kPanelGrowmodeKey);
            return false;
        }
    } else {
        placement.nEmbeddingMode = Embedding_Static;
        DumpContext::Log(GDumpContext, "LoadSkin_Playlist() EmbeddingMode is Static");
        // A static playlist is a fixed piece of the window, so its button is switched off. This
        // happens even if the skin does not show the button, while the warning is given only if it
        // does.
        EnableButton(record, kPlaylistButton, false);
        const SkinMainButton* button = FindButton(record, kPlaylistButton);
        if (button && button->bPresent)
            AddSkinLoadWarning(
                record, nullptr,
                "Playlist - PlaylistButton will be disabled because playlist's embeddingmode is static: (%s)",
                ColorToHtml(GetMapColor(MapColor_Button + kPlaylistButton)).GetString());
        if (Height(rect) < rowHeight + 1) {
            AddSkinLoadError(record, nullptr, "Playlist - Control must have minimal height of %dpx: (%s)",
                             rowHeight + 1, color.GetString());
            return false;
        }
        // With rows of 14 pixels a height of 295 passes, since 295 % 14 is 1, while 294 leaves 0
        // and is refused. A static area is not rounded like a frame's client area; the skin has to
        // fit exactly.
        if (Height(rect) % rowHeight != 1) {
            AddSkinLoadError(record, nullptr, "Playlist - Height must fulfil this formula: [Playlistheight %% %d = 1]: (%s)",
                             rowHeight, color.GetString());
            return false;
        }
    }

    placement.bPlaced = true;
    // The extra pixel disappears in the division: 295 / 14 gives 21 rows.
    placement.nVisibleRows = Height(rect) / rowHeight;
    // The lower limit follows from the dialog's minimum height, rounded down: 120 pixels with rows
    // of 14 give 8. In a frame of its own the limit is 0.
    placement.nMinRows = minHeight / rowHeight;
    placement.nCurRows = placement.nVisibleRows;
    placement.nMaxRows = SkinComponentPlacement::kMaxRows;
    services.PlacePlaylist(*this, record.m_pWnd);
    return true;
}

// Follows the same path as the playlist, but without rows: the area is used at its exact size, and
// the layers shown in it set a further minimum.
bool CSkinMgr::LoadSkin_XVF(CBitmap_Skin_Map& map, SkinnedWindowRecord& record)
{
    SkinManagerServices& services = GetSkinManagerServices();
    SkinComponentPlacement& placement = m_XVFPlacement;
    const CString color = ColorToHtml(GetMapColor(MapColor_XVF));
    if (!CreateArea(*this, map, MapColor_XVF, placement)) {
        AddSkinLoadError(record, nullptr, "XVF - Regioncreation failed: (%s)", color.GetString());
        return false;
    }
    RECT rect = placement.region.GetBox();

    if (IsRectEmpty(&rect)) {
        placement.nEmbeddingMode = Embedding_Windowed;
        DumpContext::Log(GDumpContext, "LoadSkin_XVF() EmbeddingMode is Windowed");
        int width = 0;
        int height = 0;
        GetDialogMinSize(width, height);
        // Width and height hold the dialog's minimum at this point and are raised to the frame
        // size where they are smaller. A minimum of 400 x 90 becomes 400 x 107.
        width = std::max(width, kFrameXVFWidth);
        height = std::max(height, kFrameXVFHeight);
        CSkinWnd* frame = CreateFrame(services.CreateXVFFrame(*this, width, height), m_pXVFStandIn, record.m_pWnd,
                                      "XVFBorder", width, height);
        placement.pFrame = frame;
        SkinnedWindowRecord* frameRecord = FindRecord(frame);
        if (frame)
            frame->GetClientArea(rect);
        placement.region.Set(CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom), rect);
        // Without a record for the frame there is no panel to search, and loading ends in the same
        // error as when no panel holds the area.
        placement.pPanel = frameRecord ? FindContainingPanel(*frameRecord, rect) : nullptr;
        if (!placement.pPanel) {
            AddSkinLoadError(record, nullptr, "XVF - No clear intersection with one panel");
            return false;
        }
        placement.bPlaced = true;
        services.PlaceXVF(*this, frame);
        return true;
    }

    if (!IsRegionRectangular(placement.region.Get(false, nullptr), rect)) {
        AddSkinLoadError(record, nullptr, "XVF - Nonrectangular region: (%s)", color.GetString());
        return false;
    }
    SIZE layers{};
    int layerId = -1;
    // Applies only when the layers report a minimum size. The returned id names the layer in the
    // message, so the skin's author sees which one does not fit.
    if (GetXVFLayersMinSize(layers, layerId) && (Width(rect) < layers.cx || Height(rect) < layers.cy)) {
        AddSkinLoadError(record, nullptr, "XVF - %s exceeds XVFsize: (%s)", GetLayerName(layerId).GetString(),
                         color.GetString());
        return false;
    }
    // The minimum is twice the height metric: a metric of 12 demands 24 pixels.
    const int minHeight = 2 * services.GetXVFHeightMetric(*this);
    if (Width(rect) < kMinXVFWidth || Height(rect) < minHeight) {
        AddSkinLoadError(record, nullptr, "XVF - Region is too small, minimum size is %dpx x %dpx: (%s)", kMinXVFWidth,
                         minHeight, color.GetString());
        return false;
    }
    placement.pPanel = FindContainingPanel(record, rect);
    if (!placement.pPanel) {
        AddSkinLoadError(record, nullptr, "XVF - No clear intersection with one panel: (%s)", color.GetString());
        return false;
    }
    // Only the XVF's own panel makes it dynamic. On another panel it is static, and its button is
    // handled as for a static playlist.
    if (placement.pPanel->nId == Panel_XVF) {
        placement.nEmbeddingMode = Embedding_Dynamic;
        DumpContext::Log(GDumpContext, "LoadSkin_XVF() EmbeddingMode is Dynamic");
    } else {
        placement.nEmbeddingMode = Embedding_Static;
        DumpContext::Log(GDumpContext, "LoadSkin_XVF() EmbeddingMode is Static");
        EnableButton(record, kXVFButton, false);
        const SkinMainButton* button = FindButton(record, kXVFButton);
        if (button && button->bPresent)
            AddSkinLoadWarning(record, nullptr,
                               "XVF - XVFButton will be disabled because XVF's embeddingmode is static: (%s)",
                               ColorToHtml(GetMapColor(MapColor_Button + kXVFButton)).GetString());
    }
    placement.bPlaced = true;
    services.PlaceXVF(*this, record.m_pWnd);
    return true;
}

bool CSkinMgr::LoadSkin_Sizebox(CBitmap_Skin_Map& map, SkinnedWindowRecord& record)
{
    SkinSizebox& sizebox = record.m_Sizebox;
    // Everything is reset first, so each early return below leaves a size box that is neither
    // present nor visible.
    sizebox.bPresent = false;
    sizebox.bVisible = false;
    sizebox.pPanel = nullptr;
    sizebox.region.Release();
    const COLORREF mapColor = GetMapColor(MapColor_Sizebox);
    const CString color = ColorToHtml(mapColor);
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadError(record, nullptr, "Sizebox - Regioncreation failed: (%s)", color.GetString());
        return false;
    }
    // A skin may do without a size box, so this is a success. The region was not stored and has to
    // be deleted here.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        return true;
    }
    // This reads the mode that LoadSkin_Playlist has set. A size box next to a playlist that is
    // not dynamic is dropped with a warning, and the skin still loads.
    if (m_PlaylistPlacement.nEmbeddingMode != Embedding_Dynamic) {
        DeleteObject(region);
        AddSkinLoadWarning(record, nullptr,
                           "Sizebox - Control will be ignored because the playlist's embeddingmode is not dynamic: (%s)",
                           color.GetString());
        return true;
    }
    // If one of the two panel checks below fails, the region stays stored while bPresent is false.
    // Test bPresent, not the region, to learn whether there is a size box.
    sizebox.region.Set(region, box);
    sizebox.pPanel = FindContainingPanel(record, box);
    if (!sizebox.pPanel) {
        AddSkinLoadError(record, nullptr, "Sizebox - No clear intersection with one panel: (%s)", color.GetString());
        return false;
    }
    if (sizebox.pPanel->nId != Panel_Bottom) {
        AddSkinLoadError(record, nullptr, "Sizebox - Control is on wrong panel: (%s)", color.GetString());
        return false;
    }
    sizebox.bPresent = true;
    sizebox.bVisible = true;
    return true;
}

// Switches a button on or off at run time; a null window stands for the main window. The hovered
// button is compared by address as well as by id, because another window's record may hold a
// button with the same id.
void CSkinMgr::SetButtonEnabled(CWnd* window, int id, bool enabled)
{
    SkinnedWindowRecord* record = window ? FindRecord(window) : m_pMainRecord.get();
    if (!record)
        return;
    // A button disabled under the mouse (fast seek at the song's end) must
    // not stay pressable through its hover.
    if (!enabled && m_pHoverButton && m_pHoverButton->nId == id && m_pHoverButton == FindButton(*record, id))
        ClearHover(*record, Hover_Button, true);
    // Does nothing if the record has no such button or the button is already in the wanted state.
    EnableButton(*record, id, enabled);
}
