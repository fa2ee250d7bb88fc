/*
 * Cuts the parts of a skin layer out of a source bitmap, finding each one by its colour in a map
 * image, and checks how the cut parts lie. LoadLayerPart has to run first: it empties the part's
 * slot in m_LayerConfigs and then stores the region, its bounding box and the cropped image there.
 * The checks read region and box back through GetLayerPartRegion, so a part that was never loaded
 * fails them as an internal error. Their findings go to the caller's error list as text.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/gdi/Region.h"
#include "runtime/text/Conversions.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinRegionChecks.h"

SkinLayerConfig* CSkinMgr::GetLayerConfig(int id)
{
    return IsLayerId(id) ? &m_LayerConfigs[static_cast<size_t>(id)] : nullptr;
}

// With reset, the slot is created on first use and otherwise emptied in place, so the part object
// keeps its address. Without reset, a valid part that was never loaded gives null, just as a bad
// id or part number does.
SkinLayerPart* CSkinMgr::GetLayerPart(int id, int part, bool reset)
{
    SkinLayerConfig* config = GetLayerConfig(id);
    if (!config || part < 0 || part >= kLayerPartCount)
        return nullptr;
    std::unique_ptr<SkinLayerPart>& slot = config->parts[static_cast<size_t>(part)];
    if (reset) {
        if (!slot)
            slot = std::make_unique<SkinLayerPart>();
        slot->image.Release();
        slot->region.Release();
    }
    return slot.get();
}

// A missing part gives null and a zeroed box, so callers never read a stale rectangle. The checks
// below pass copy as false and leave the handle alone.
HRGN CSkinMgr::GetLayerPartRegion(int id, int part, bool copy, RECT* box) const
{
    const SkinLayerPart* cut = nullptr;
    if (IsLayerId(id) && part >= 0 && part < kLayerPartCount)
        cut = m_LayerConfigs[static_cast<size_t>(id)].parts[static_cast<size_t>(part)].get();
    if (!cut) {
        if (box)
            *box = RECT{};
        return nullptr;
    }
    return cut->region.Get(copy, box);
}

bool CSkinMgr::CheckLayerRectangular(int id, int part, const CString& name, CStringArray& errors) const
{
    // Part colours start at 70, so part 3 has colour index 73; the eight parts end at 77, just
    // before the client colour at 78.
    const CString color = ColorToHtml(GetMapColor(MapColor_LayerPart + part));
    RECT box{};
    HRGN region = GetLayerPartRegion(id, part, false, &box);
    if (!region) {
        AddSkinLoadMessage(errors, nullptr, "Layer - Internal error while region-squareness-check: %s (%s)",
                           name.GetString(), color.GetString());
        return false;
    }
    if (IsRegionRectangular(region, box))
        return true;
    AddSkinLoadMessage(errors, nullptr, "Layer - Nonrectangular region: %s (%s)", name.GetString(), color.GetString());
    return false;
}

// Compares bounding boxes, not the regions' pixels. Two L-shaped parts that interlock without
// touching would still be reported, so the result is exact only for parts that
// CheckLayerRectangular accepts.
bool CSkinMgr::CheckLayerIntersection(int id, int a, int b, const CString& nameA, const CString& nameB,
                                      CStringArray& errors) const
{
    const CString colorA = ColorToHtml(GetMapColor(MapColor_LayerPart + a));
    const CString colorB = ColorToHtml(GetMapColor(MapColor_LayerPart + b));
    RECT boxA{};
    RECT boxB{};
    // If part a is missing, b is not looked up and boxB stays zero; the boxes are compared only
    // when both regions exist.
    const bool exist = GetLayerPartRegion(id, a, false, &boxA) && GetLayerPartRegion(id, b, false, &boxB);
    const char* format = "Layer - Internal error while intersection-check: %s (%s) | %s (%s)";
    if (exist) {
        if (AreRectsApart(boxA, boxB))
            return true;
        format = "Layer - Intersection: %s (%s) | %s (%s)";
    }
    AddSkinLoadMessage(errors, nullptr, format, nameA.GetString(), colorA.GetString(), nameB.GetString(),
                       colorB.GetString());
    return false;
}

bool CSkinMgr::CheckLayerClientIntersection(int id, int part, const CString& name, const RECT& client,
                                            CStringArray& errors) const
{
    const CString color = ColorToHtml(GetMapColor(MapColor_LayerPart + part));
    const CString clientColor = ColorToHtml(GetMapColor(MapColor_LayerClient));
    RECT box{};
    const char* format = "Layer - Internal error while intersection-check: %s (%s) | Client (%s)";
    if (GetLayerPartRegion(id, part, false, &box)) {
        if (AreRectsApart(box, client))
            return true;
        format = "Layer - Intersection: %s (%s) | Client (%s)";
    }
    AddSkinLoadMessage(errors, nullptr, format, name.GetString(), color.GetString(), clientColor.GetString());
    return false;
}

bool CSkinMgr::LoadLayerPart(int id, int part, CBitmap_Skin& source, CBitmap_Skin_Map& map, const CString& name,
                             CStringArray& errors)
{
    // Resetting first means that a failed reload leaves no image from the previous skin in the
    // slot.
    SkinLayerPart* cut = GetLayerPart(id, part, true);
    if (!cut)
        return false;
    const CString color = ColorToHtml(GetMapColor(MapColor_LayerPart + part));
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(GetMapColor(MapColor_LayerPart + part), region, box, nullptr)) {
        // The handle is not yet stored in the part, so a region left over from the failed call has
        // to be deleted here.
        if (region)
            DeleteObject(region);
        AddSkinLoadMessage(errors, &map, "Layer - Regioncreation failed: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    // Stored before the empty test, so a missing part still has a region entry but no image;
    // callers must go by the return value.
    cut->region.Set(region, box);
    if (box.right <= box.left || box.bottom <= box.top) {
        AddSkinLoadMessage(errors, &map, "Layer - Missing part: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    if (!source.CropRect(box.left, box.top, box.right, box.bottom, &cut->image)) {
        AddSkinLoadMessage(errors, &source, "Layer - Cropping failed: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    return true;
}
