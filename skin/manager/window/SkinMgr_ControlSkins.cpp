/*
 * Cuts the scrollbar, slider, checkbox and push button out of the skin's pictures and checks their
 * shapes. A part is found by its colour in a map: CreatePartRegion makes the region and its box,
 * the region is stored in the manager, and the same box cuts the picture. The Check methods then
 * read the stored regions, so they must run after the matching LoadSkin_ calls. Errors are added
 * to the caller's list. Button parts differ from the rest: they keep their place in the map,
 * because the button's states are compared with them and cut by them.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/RectUtils.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinRegionChecks.h"

namespace {

// One control part's region by its map colour: false after logging when it
// cannot be made or is missing. The region is the caller's on success.
bool CreatePartRegion(CBitmap_Skin_Map& map, COLORREF mapColor, const char* kind, const char* missing,
                      const CString& name, CStringArray& errors, HRGN& region, RECT& box)
{
    const CString color = ColorToHtml(mapColor);
    // Cleared first, so the caller sees no stale handle when the colour yields nothing.
    region = nullptr;
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadMessage(errors, nullptr, "%s - Regioncreation failed: %s (%s)", kind, name.GetString(),
                           color.GetString());
        return false;
    }
    // A colour that is absent from the map shows as an empty box. The region object still exists
    // then and is deleted here, since the caller owns a region only on success.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        region = nullptr;
        AddSkinLoadMessage(errors, nullptr, "%s - %s: %s (%s)", kind, missing, name.GetString(), color.GetString());
        return false;
    }
    return true;
}

// The controls draw a part from its own image: its shape counts from (0, 0).
void StoreAtOrigin(SkinPartRegion& stored, HRGN region, const RECT& box)
{
    // A part with box (40, 10, 56, 26) moves by (-40, -10) and is stored with box (0, 0, 16, 16).
    // The caller's box is not changed: it is still needed to cut the picture at the old place.
    OffsetRgn(region, -box.left, -box.top);
    // The stored part takes the region over, so callers must neither delete nor use the handle
    // afterwards.
    stored.Set(region, RectAtOrigin(box));
}

// Logs a message when the region does not fill its own bounding box, naming the part and its map
// colour so that the skin's maker can find it.
bool CheckRectangular(HRGN region, const char* kind, const CString& name, COLORREF mapColor, CStringArray& errors)
{
    // For a null region the box stays zero and the test below fails, so a part that was never
    // loaded is reported as nonrectangular too.
    RECT box{};
    if (region)
        GetRgnBox(region, &box);
    if (IsRegionRectangular(region, box))
        return true;
    AddSkinLoadMessage(errors, nullptr, "%s - Nonrectangular region: %s (%s)", kind, name.GetString(),
                       ColorToHtml(mapColor).GetString());
    return false;
}

}  // namespace

// Stores one part's shape at (0, 0) and its picture. An index out of range returns false without a
// message.
bool CSkinMgr::LoadSkin_ScrollbarPart(int part, CBitmap_Skin& base, CBitmap_Skin_Map& map, CStringArray& errors,
                                      const CString& name)
{
    if (part < 0 || part >= kScrollbarPartCount)
        return false;
    const size_t index = static_cast<size_t>(part);
    const COLORREF mapColor = GetMapColor(MapColor_ScrollbarPart + part);
    // The old region goes first, so a part that fails to load does not keep the shape of the
    // previous skin.
    m_ScrollbarRegions[index].Release();
    HRGN region = nullptr;
    RECT box{};
    if (!CreatePartRegion(map, mapColor, "Scrollbar", "Missing part", name, errors, region, box))
        return false;
    StoreAtOrigin(m_ScrollbarRegions[index], region, box);
    // The box still holds map coordinates, which fit the base picture because LoadScrollbar
    // compared the two sizes before.
    if (!base.CropRect(box.left, box.top, box.right, box.bottom, &m_ScrollbarImages[index])) {
        AddSkinLoadMessage(errors, nullptr, "Scrollbar - Cropping failed: %s (%s)", name.GetString(),
                           ColorToHtml(mapColor).GetString());
        return false;
    }
    return true;
}

// Makes one region but two pictures for a part: both looks are cut with the same box from the map,
// so they line up when the control switches between them.
bool CSkinMgr::LoadSkin_SlidebarPart(int part, CBitmap_Skin& disabled, CBitmap_Skin& normal, CBitmap_Skin_Map& map,
                                     CStringArray& errors, const CString& name)
{
    if (part < 0 || part >= kSlidebarPartCount)
        return false;
    const size_t index = static_cast<size_t>(part);
    const COLORREF mapColor = GetMapColor(MapColor_SlidebarPart + part);
    const CString color = ColorToHtml(mapColor);
    m_SlidebarRegions[index].Release();
    HRGN region = nullptr;
    RECT box{};
    if (!CreatePartRegion(map, mapColor, "Slidebar", "Missing part", name, errors, region, box))
        return false;
    StoreAtOrigin(m_SlidebarRegions[index], region, box);
    // Index 0 holds the disabled picture and index 1 the normal one; code that reads the images
    // must use the same order.
    if (!disabled.CropRect(box.left, box.top, box.right, box.bottom, &m_SlidebarImages[index][0])) {
        AddSkinLoadMessage(errors, nullptr, "Slidebar - Cropping failed: %s.Disabled (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    if (!normal.CropRect(box.left, box.top, box.right, box.bottom, &m_SlidebarImages[index][1])) {
        AddSkinLoadMessage(errors, nullptr, "Slidebar - Cropping failed: %s (%s)", name.GetString(), color.GetString());
        return false;
    }
    return true;
}

// Works like the slider's part, with a control state in place of a part and the checked look in
// place of the normal one.
bool CSkinMgr::LoadSkin_CheckboxState(int state, CBitmap_Skin& unchecked, CBitmap_Skin& checked,
                                      CBitmap_Skin_Map& map, CStringArray& errors, const CString& name)
{
    if (state < 0 || state >= kCheckboxStateCount)
        return false;
    const size_t index = static_cast<size_t>(state);
    const COLORREF mapColor = GetMapColor(MapColor_CheckboxState + state);
    const CString color = ColorToHtml(mapColor);
    m_CheckboxRegions[index].Release();
    HRGN region = nullptr;
    RECT box{};
    if (!CreatePartRegion(map, mapColor, "Checkbox", "Missing part", name, errors, region, box))
        return false;
    StoreAtOrigin(m_CheckboxRegions[index], region, box);
    // Index 0 is unchecked and index 1 checked, so the check mark can serve as the second index.
    if (!unchecked.CropRect(box.left, box.top, box.right, box.bottom, &m_CheckboxImages[index][0])) {
        AddSkinLoadMessage(errors, nullptr, "Checkbox - Cropping failed: %s.Unchecked (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    if (!checked.CropRect(box.left, box.top, box.right, box.bottom, &m_CheckboxImages[index][1])) {
        AddSkinLoadMessage(errors, nullptr, "Checkbox - Cropping failed: %s.Checked (%s)", name.GetString(),
                           color.GetString());
        return false;
    }
    return true;
}

bool CSkinMgr::LoadSkin_ButtonPart(int part, CBitmap_Skin_Map& map, CStringArray& errors, const CString& name)
{
    if (part < 0 || part >= kButtonPartCount)
        return false;
    const size_t index = static_cast<size_t>(part);
    m_ButtonRegions[index].Release();
    HRGN region = nullptr;
    RECT box{};
    if (!CreatePartRegion(map, GetMapColor(MapColor_ButtonPart + part), "Button.Part", "Missing Part", name, errors,
                          region, box))
        return false;
    // The region keeps its map position instead of moving to (0, 0). LoadSkin_ButtonState needs
    // the parts in their places relative to each other to put the whole button together.
    m_ButtonRegions[index].Set(region, box);
    return true;
}

// Proves that a state's area in the state map has the shape of the whole button, then cuts every
// part's picture for that state out of the base picture. The button parts must have been loaded
// before.
bool CSkinMgr::LoadSkin_ButtonState(int state, CBitmap_Skin& base, CBitmap_Skin_Map& stateMap,
                                    CBitmap_Skin_Map& partMap, CStringArray& errors, const CString& name)
{
    if (state < 0 || state >= kButtonStateCount)
        return false;
    const COLORREF mapColor = GetMapColor(MapColor_ButtonState + state);
    HRGN region = nullptr;
    RECT box{};
    if (!CreatePartRegion(stateMap, mapColor, "Button.State", "Missing state", name, errors, region, box))
        return false;

    // Joins the parts into the outline of one whole button. The part regions are only borrowed
    // from the manager, so they are neither moved nor deleted; the joined copy is what gets
    // shifted.
    HRGN parts = CreateRectRgn(0, 0, 0, 0);
    for (const SkinPartRegion& part : m_ButtonRegions) {
        if (HRGN partRegion = part.Get(false, nullptr))
            CombineRgn(parts, parts, partRegion, RGN_OR);
    }
    RECT partsBox{};
    GetRgnBox(parts, &partsBox);
    // The shift leads from the button's place in the part map to this state's place in the state
    // map. With the parts at (0, 0) and the state at (0, 60), dx is 0 and dy is 60.
    const int dx = box.left - partsBox.left;
    const int dy = box.top - partsBox.top;
    OffsetRgn(parts, dx, dy);
    // After the shift both outlines must cover the same pixels. A difference of a single pixel
    // refuses the state, since the part boxes would then cut the wrong pixels.
    const bool equal = AreRegionsEqual(parts, region);
    // Both regions are freed before the result is looked at, so neither way out can leak them.
    DeleteObject(parts);
    DeleteObject(region);
    if (!equal) {
        AddSkinLoadMessage(errors, nullptr, "Button.State - Statemap is unequal to partmap: %s (%s) [%s] [%s]",
                           name.GetString(), ColorToHtml(mapColor).GetString(),
                           stateMap.GetSourceDescription().GetString(), partMap.GetSourceDescription().GetString());
        return false;
    }
    for (int part = 0; part < kButtonPartCount; ++part) {
        RECT cut = m_ButtonRegions[static_cast<size_t>(part)].GetBox();
        // Continuing the example, a part with box (0, 0, 8, 20) is cut from (0, 60, 8, 80) for
        // this state. GetBox was copied into cut, so the stored box stays as it is.
        OffsetRectBy(cut, dx, dy);
        if (!base.CropRect(cut.left, cut.top, cut.right, cut.bottom,
                           &m_ButtonImages[static_cast<size_t>(part)][static_cast<size_t>(state)])) {
            AddSkinLoadMessage(errors, &base, "Button.State - Cropping failed: %s.%s", name.GetString(),
                               kButtonPartNames[part]);
            return false;
        }
    }
    return true;
}

// Reads the stored region, so the position is already (0, 0); that does not matter, as the shape
// is compared with its own box.
bool CSkinMgr::CheckScrollbarRectangular(int part, const CString& name, CStringArray& errors) const
{
    return CheckRectangular(GetScrollbarRegion(part, false), "Scrollbar", name, GetMapColor(MapColor_ScrollbarPart + part), errors);
}

bool CSkinMgr::CheckSlidebarRectangular(int part, const CString& name, CStringArray& errors) const
{
    return CheckRectangular(GetSlidebarRegion(part, false), "Slidebar", name, GetMapColor(MapColor_SlidebarPart + part), errors);
}

bool CSkinMgr::CheckButtonPartRectangular(int part, const CString& name, CStringArray& errors) const
{
    return CheckRectangular(GetButtonPart(part, false), "Button.Part", name, GetMapColor(MapColor_ButtonPart + part), errors);
}

bool CSkinMgr::CheckCheckboxEqual(int a, int b, const CString& nameA, const CString& nameB,
                                  CStringArray& errors) const
{
    // The stored shapes start at (0, 0), so where the states lie in the map plays no part; only
    // size and outline count. A state without a region counts as unequal.
    if (AreRegionsEqual(GetCheckboxRegion(a, false), GetCheckboxRegion(b, false)))
        return true;
    AddSkinLoadMessage(errors, nullptr, "Checkbox - Unequal size or region: %s (%s) != %s (%s)", nameA.GetString(),
                       ColorToHtml(GetMapColor(MapColor_CheckboxState + a)).GetString(), nameB.GetString(),
                       ColorToHtml(GetMapColor(MapColor_CheckboxState + b)).GetString());
    return false;
}

// Finds the area for the button's caption and requires one full rectangle. Nothing is stored in
// the manager; the area goes back through box, which may be null and is written only on success.
bool CSkinMgr::CheckButtonText(CBitmap_Skin_Map& map, CStringArray& errors, RECT* box) const
{
    const COLORREF mapColor = GetMapColor(MapColor_ButtonText);
    const CString color = ColorToHtml(mapColor);
    HRGN region = nullptr;
    RECT area{};
    if (!map.CreateRegion(mapColor, region, area, nullptr)) {
        AddSkinLoadMessage(errors, nullptr, "Button.Text - Regioncreation failed: (%s)", color.GetString());
        return false;
    }
    // Both answers are worked out while the region still exists, so that one DeleteObject serves
    // all three outcomes.
    const bool missing = IsRectEmpty(&area);
    const bool rectangular = !missing && IsRegionRectangular(region, area);
    DeleteObject(region);
    if (missing) {
        AddSkinLoadMessage(errors, nullptr, "Button.Text - Textarea is missing: (%s)", color.GetString());
        return false;
    }
    if (!rectangular) {
        AddSkinLoadMessage(errors, nullptr, "Button.Text - Nonrectangular region: (%s)", color.GetString());
        return false;
    }
    if (box)
        *box = area;
    return true;
}
