/*
 * Cuts the parts and controls of skinned dialogs out of the dialog bitmaps and checks how they lie
 * to each other. A colour in the map gives each part or control its region and box, and that box
 * then selects the pixels to crop from the bitmaps. Parts must be loaded before controls, because
 * a control is assigned to the part whose stored box holds it. The checks read the same stored
 * part boxes, so they belong after the loading too. Problems go as text into the caller's error
 * list, with false as the result; the grow mode alone is read without any error.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/RectUtils.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinRegionChecks.h"
#include "skin/manager/loading/SkinValueLimits.h"

namespace {

constexpr const char* kGrowmodeKey = "quorix_skin/dialog:growmode";
constexpr const char* kGranularityKey = "quorix_skin/dialog:size_granularity";

}  // namespace

bool CSkinMgr::LoadSkin_DialogPart(int part, CBitmap_Skin& base, CBitmap_Skin& baseNoFocus, CBitmap_Skin_Map& map,
                                   CStringArray& errors, const CString& name)
{
    // The range is checked on the signed value, since a negative part would turn into a huge index
    // in the cast below.
    if (part < 0 || part >= kDialogPartCount)
        return false;
    const size_t index = static_cast<size_t>(part);
    // Part numbers are added to the first part colour, so the map colours must stand in the same
    // order as the parts, without gaps.
    const COLORREF mapColor = GetMapColor(MapColor_DialogPart + part);
    const CString color = ColorToHtml(mapColor);
    SkinPartRegion& stored = m_DialogPartRegions[index];
    // Released before anything can fail, so a failed load does not leave the region of an earlier
    // load behind.
    stored.Release();
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadMessage(errors, nullptr, "Dialog - Regioncreation failed: %s (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    // Success with an empty box means the colour covers nothing in the map. The region has not
    // been handed to the stored part yet, so it must be deleted here.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        AddSkinLoadMessage(errors, nullptr, "Dialog - Missing part: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    // From here on the stored part keeps the region, so the failing paths below do not delete it.
    // They return false with region and box still set.
    stored.Set(region, box);
    // Slot 0 takes the normal image and slot 1 the one without focus. Both are cropped with the
    // same box, so the two bitmaps must share the layout of the map.
    if (!base.CropRect(box.left, box.top, box.right, box.bottom, &m_DialogPartImages[index][0])) {
        AddSkinLoadMessage(errors, nullptr, "Dialog - Cropping failed: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    if (!baseNoFocus.CropRect(box.left, box.top, box.right, box.bottom, &m_DialogPartImages[index][1])) {
        AddSkinLoadMessage(errors, nullptr, "Dialog - Cropping failed: %s.NoFocus (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    return true;
}

bool CSkinMgr::LoadSkin_DialogGrowmode()
{
    const CConfigValue& value = m_SkinConfig.GetValue(kGrowmodeKey);
    // Value 0 is the horizontal mode and value 1 the vertical one. Case does not matter, and text
    // other than "stretch" counts as 0 without an error: "Stretch" and "tile" give {1, 0}.
    for (int i = 0; i < 2; ++i)
        m_DialogGrowmode[static_cast<size_t>(i)] =
            CString(value.GetVariant(i).GetText()).CompareNoCase("stretch") == 0 ? 1 : 0;
    return true;
}

void CSkinMgr::GetDialogGrowmode(int& horizontal, int& vertical) const
{
    horizontal = m_DialogGrowmode[0];
    vertical = m_DialogGrowmode[1];
}

bool CSkinMgr::LoadSkin_DialogGranularity(CStringArray& errors)
{
    // Set first so that a rejected config still leaves usable steps. The pair is taken or refused
    // as a whole: with 0 and 5 both stay at 1, not just the bad one.
    m_DialogGranularity = {1, 1};
    const CConfigValue& value = m_SkinConfig.GetValue(kGranularityKey);
    const int horizontal = value.GetVariant(0).GetInt();
    const int vertical = value.GetVariant(1).GetInt();
    if (horizontal < 1 || vertical < 1 || horizontal > kMaxSkinCoordinate || vertical > kMaxSkinCoordinate) {
        AddSkinLoadMessage(errors, nullptr, "%s - Config contains invalid value: %s", "Dialog", kGranularityKey);
        return false;
    }
    m_DialogGranularity = {horizontal, vertical};
    return true;
}

void CSkinMgr::LoadSkin_DialogMetrics(const RECT& client, int width, int height)
{
    ComputeMetricBlock(m_DialogMetrics, client, width, height);
}

// Loads one control in the same way as a part, then finds the part it sits on and crops one image
// for each of its four states. A control that is not required may be absent from the map.
bool CSkinMgr::LoadSkin_DialogControl(int control, bool required, const DialogControlImages& images,
                                      CBitmap_Skin_Map& map, CStringArray& errors, const CString& name)
{
    if (control < 0 || control >= kDialogControlCount)
        return false;
    const size_t index = static_cast<size_t>(control);
    const COLORREF mapColor = GetMapColor(MapColor_DialogControl + control);
    const CString color = ColorToHtml(mapColor);
    SkinPartRegion& stored = m_DialogControlRegions[index];
    stored.Release();
    // -1 stands for "on no part". It is set before the first return that follows, so an absent or
    // failed control never keeps the part of an earlier load.
    m_DialogControlParts[index] = -1;
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadMessage(errors, nullptr, "Dialog.Control - Regioncreation failed: %s (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    // An absent optional control counts as success, with its region released and its part at -1.
    // Code that uses controls has to expect that combination.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        if (!required)
            return true;
        AddSkinLoadMessage(errors, nullptr, "Dialog.Control - Missing control: %s (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    stored.Set(region, box);
    // The loop stops at the first part that takes the control, so if part boxes overlap, the lower
    // part number wins. Boxes are compared here, not the exact region shapes.
    for (int part = 0; part < kDialogPartCount && m_DialogControlParts[index] < 0; ++part) {
        if (IsRectInside(box, m_DialogPartRegions[static_cast<size_t>(part)].GetBox()))
            m_DialogControlParts[index] = part;
    }
    if (m_DialogControlParts[index] < 0) {
        AddSkinLoadMessage(errors, nullptr, "Dialog.Control - No clear intersection with one panel: %s (%s)",
                           name.GetString(), color.GetString());
        return false;
    }
    // The images must come in the order of kControlStateNames, as the same index picks the name
    // for the message. A missing bitmap is reported like a failed crop.
    for (int state = 0; state < 4; ++state) {
        CBitmap_Skin* source = images[static_cast<size_t>(state)];
        if (!source ||
            !source->CropRect(box.left, box.top, box.right, box.bottom, &m_DialogControlImages[index][state])) {
            AddSkinLoadMessage(errors, nullptr, "Dialog.Control - Cropping failed: %s.%s (%s)", name.GetString(),
                               kControlStateNames[state], color.GetString());
            return false;
        }
    }
    return true;
}

bool CSkinMgr::CheckDialogRectangular(int part, const CString& name, CStringArray& errors) const
{
    RECT box{};
    // The call also fills the box, which the region is then compared with.
    HRGN region = GetDialogPartRegion(part, false, &box);
    if (IsRegionRectangular(region, box))
        return true;
    AddSkinLoadMessage(errors, nullptr, "Dialog - Nonrectangular region: %s (%s)", name.GetString(),
                       ColorToHtml(GetMapColor(MapColor_DialogPart + part)).GetString());
    return false;
}

bool CSkinMgr::CheckDialogIntersection(int a, int b, const CString& nameA, const CString& nameB,
                                       CStringArray& errors) const
{
    // Only the bounding boxes are compared. Two parts with irregular shapes that do not touch are
    // still reported when their boxes overlap.
    RECT boxA{};
    RECT boxB{};
    GetDialogPartRegion(a, false, &boxA);
    GetDialogPartRegion(b, false, &boxB);
    if (AreRectsApart(boxA, boxB))
        return true;
    AddSkinLoadMessage(errors, nullptr, "Dialog - Intersection: %s (%s) | %s (%s)", nameA.GetString(),
                       ColorToHtml(GetMapColor(MapColor_DialogPart + a)).GetString(), nameB.GetString(),
                       ColorToHtml(GetMapColor(MapColor_DialogPart + b)).GetString());
    return false;
}

// The client area comes from the caller as a plain rectangle; its map colour is looked up only for
// the message.
bool CSkinMgr::CheckDialogClientIntersection(int part, const CString& name, const RECT& client,
                                             CStringArray& errors) const
{
    RECT box{};
    GetDialogPartRegion(part, false, &box);
    if (AreRectsApart(box, client))
        return true;
    AddSkinLoadMessage(errors, nullptr, "Dialog - Intersection: %s (%s) | Client (%s)", name.GetString(),
                       ColorToHtml(GetMapColor(MapColor_DialogPart + part)).GetString(),
                       ColorToHtml(GetMapColor(MapColor_DialogClient)).GetString());
    return false;
}
