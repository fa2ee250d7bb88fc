/*
 * Cuts the panels of a skinned window out of the skin's pictures and checks their layout. The map
 * picture marks each panel with a colour of its own; the area of that colour gives the region, and
 * its bounding box is cropped from the focused and the unfocused picture. The checks look panels
 * up by id in the record, so they have to run after loading. A failed step records a load error
 * and returns false.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/RectUtils.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/loading/SkinRegionChecks.h"

namespace {

const SkinPanel* FindPanel(const SkinnedWindowRecord& record, int id)
{
    for (const auto& panel : record.m_Panels) {
        if (panel->nId == id)
            return panel.get();
    }
    return nullptr;
}

}  // namespace

bool CSkinMgr::LoadSkin_Panel(int id, CBitmap_Skin& base, CBitmap_Skin& baseNoFocus, CBitmap_Skin_Map& map,
                              SkinnedWindowRecord& record, const CString& name)
{
    const CString color = ColorToHtml(GetMapColor(MapColor_Panel + id));
    auto panel = std::make_unique<SkinPanel>();
    panel->nId = static_cast<int8_t>(id);
    panel->pOwner = &record;

    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(GetMapColor(MapColor_Panel + id), region, box, nullptr)) {
        AddSkinLoadError(record, nullptr, "Panel - Regioncreation failed: %s (%s)", name.GetString(),
                         color.GetString());
        return false;
    }
    // An empty box is no error: the skin just has no such panel.
    if (IsRectEmpty(&box)) {
        // No panel takes this region over, so it has to be deleted here.
        DeleteObject(region);
        // The main window keeps a place for every panel; other windows only what they have.
        if (!record.m_bIsDialog)
            record.m_Panels.push_back(std::move(panel));
        return true;
    }
    panel->region.Set(region, box);
    // The panel joins the record only after both crops, so a failure here or below leaves m_Panels
    // as it was.
    if (!base.CropRect(box.left, box.top, box.right, box.bottom, &panel->image[0])) {
        AddSkinLoadError(record, &base, "Panel - Cropping Normalstate failed: %s", name.GetString());
        return false;
    }
    if (!baseNoFocus.CropRect(box.left, box.top, box.right, box.bottom, &panel->image[1])) {
        AddSkinLoadError(record, &baseNoFocus, "Panel - Cropping NoFocusstate failed: %s", name.GetString());
        return false;
    }
    panel->KeepOnePicture();
    panel->bPresent = true;
    panel->bVisible = true;
    record.m_Panels.push_back(std::move(panel));
    return true;
}

bool CSkinMgr::CheckPanelRectangular(int id, SkinnedWindowRecord& record, const CString& name) const
{
    const SkinPanel* panel = FindPanel(record, id);
    // A panel that is missing or not present has no shape to object to and passes.
    if (!panel || !panel->bPresent)
        return true;
    RECT box{};
    HRGN region = panel->region.Get(false, &box);
    if (IsRegionRectangular(region, box))
        return true;
    AddSkinLoadError(record, nullptr, "Panel - Nonrectangular region: %s (%s)", name.GetString(),
                     ColorToHtml(GetMapColor(MapColor_Panel + id)).GetString());
    return false;
}

bool CSkinMgr::CheckPanelIntersection(int a, int b, SkinnedWindowRecord& record, const CString& nameA,
                                      const CString& nameB) const
{
    const SkinPanel* panelA = FindPanel(record, a);
    const SkinPanel* panelB = FindPanel(record, b);
    if (!panelA || !panelB || !panelA->bPresent || !panelB->bPresent)
        return true;
    // Only the bounding boxes are compared. That is exact for rectangular panels, which
    // CheckPanelRectangular tests for; with other shapes the boxes could overlap where the panels
    // do not.
    if (AreRectsApart(panelA->region.GetBox(), panelB->region.GetBox()))
        return true;
    AddSkinLoadError(record, nullptr, "Panel - Intersection: %s (%s) | %s (%s)", nameA.GetString(),
                     ColorToHtml(GetMapColor(MapColor_Panel + a)).GetString(), nameB.GetString(),
                     ColorToHtml(GetMapColor(MapColor_Panel + b)).GetString());
    return false;
}

SkinPanel* CSkinMgr::FindContainingPanel(const SkinnedWindowRecord& record, const RECT& rect)
{
    // The first match wins, and overlapping panels are what CheckPanelIntersection reports. A
    // rectangle that reaches over the edge of a panel is not inside it, so the result may be null.
    for (const auto& panel : record.m_Panels) {
        if (panel->bPresent && IsRectInside(rect, panel->region.GetBox()))
            return panel.get();
    }
    return nullptr;
}
