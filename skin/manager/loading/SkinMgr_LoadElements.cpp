/*
 * Builds the skin's visible elements from their images: the dialog frame, close button, sliders,
 * scrollbars, checkbox, push button and layers. The loaders read pictures into local bitmaps, hand
 * them with a colour map to the LoadSkin_ builders, then test the resulting shapes and the
 * configuration values. Failures travel through the shared errors list rather than through the
 * builders' results, which are mostly ignored here. The list must therefore be empty on entry: an
 * older entry makes a loader give up. Checks and metrics read what the builders stored in the
 * manager, so the order within a loader matters.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "runtime/text/Conversions.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/loading/SkinMapCheck.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinValueLimits.h"

#include <initializer_list>

namespace {

// The top, left, right and bottom edges, in the numbering of the DialogPart enum in
// SkinMgr_DialogFrame.cpp; the numbers between them are the corners. CreateDialogRegion rebuilds
// the edges as plain rectangles at any window size, so they have to be rectangular, while corners
// may have any shape.
constexpr int kDialogEdges[] = {1, 3, 4, 6};

// Right and bottom are exclusive, so a box from 10 to 10 has no pixel and counts as empty, as does
// a reversed one.
bool IsEmptyBox(const RECT& box)
{
    return box.right <= box.left || box.bottom <= box.top;
}

// The skinned controls compute with these borders and granularities as they
// are; every value of each key must be a sane coordinate.
bool CheckControlGeometry(CConfigTree& config, const char* element, std::initializer_list<const char*> keys,
                          CStringArray& errors)
{
    // Stops at the first bad value, so an element gets at most one message here. A key without any
    // values passes, because the inner loop does not run.
    for (const char* key : keys) {
        const CConfigValue& value = config.GetValue(key);
        for (int i = 0; i < value.GetVariantCount(); ++i) {
            // Both limits are allowed: 16384 and -16384 pass, 16385 is reported.
            if (!IsSaneSkinCoordinate(value.GetVariant(i).GetInt())) {
                AddSkinLoadMessage(errors, nullptr, "%s - Config contains invalid value: %s", element, key);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Checks a map against the neutral colour 0 and a run of count colours starting at first. With
// first 10 and count 3 the check knows colours 0, 10, 11 and 12.
bool CSkinMgr::CheckMapColors(CStringArray& errors, const char* label, CBitmap_Skin_Map& map, int first, int count)
{
    SkinMapCheck check(&errors, label, map);
    check.AddColor(GetMapColor(0));
    for (int i = 0; i < count; ++i)
        check.AddColor(GetMapColor(first + i));
    return check.Check();
}

// Builds the frame in stages: pictures, map colours, client area, parts, shape checks, then
// metrics and growth settings. A later stage relies on the earlier ones, so errors are tested
// between them.
bool CSkinMgr::LoadDialogFrame(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain base;
    CBitmap_Skin_Plain baseNoFocus;
    CBitmap_Skin_Map map;
    LoadSkinImage(base, SkinImage_DialogBase, source, errors);
    LoadSkinImage(baseNoFocus, SkinImage_DialogBaseNoFocus, source, errors);
    LoadSkinImage(map, SkinImage_DialogMapPanels, source, errors);
    // The three loads run regardless of each other's result, so one report can name several
    // unreadable pictures.
    if (!errors.IsEmpty())
        return false;
    // The map gives positions for both pictures, with and without focus, so all three must share
    // one size before any part is taken.
    if (!map.IsSameSize(base) || !map.IsSameSize(baseNoFocus)) {
        AddSkinLoadMessage(errors, &map, "Dialog - Skin and map have unequal size: [%s] [%s]",
                           base.GetSourceDescription().GetString(), baseNoFocus.GetSourceDescription().GetString());
        return false;
    }
    // The client's colour is checked with the parts: it comes right after the neutral one.
    SkinMapCheck check(&errors, "Dialog.Panel", map);
    check.AddColor(GetMapColor(0));
    check.AddColor(GetMapColor(MapColor_DialogClient));
    for (int part = 0; part < kDialogPartCount; ++part)
        check.AddColor(GetMapColor(MapColor_DialogPart + part));
    if (!check.Check())
        return false;

    const CString clientColor = ColorToHtml(GetMapColor(MapColor_DialogClient));
    RECT client{};
    // Two different failures are told apart: the box could not be made at all, or it was made but
    // is empty because the map has no client pixels.
    if (!map.GetColorBox(GetMapColor(MapColor_DialogClient), client, nullptr)) {
        AddSkinLoadMessage(errors, &map, "Dialog - Regioncreation failed: Clientarea (%s)", clientColor.GetString());
        return false;
    }
    if (IsEmptyBox(client)) {
        AddSkinLoadMessage(errors, &map, "Dialog - Clientarea is missing: (%s)", clientColor.GetString());
        return false;
    }
    // The loop goes on after a bad part so that the messages for the others are collected too; the
    // test after it then stops the load before the shape checks read incomplete parts.
    for (int part = 0; part < kDialogPartCount; ++part)
        LoadSkin_DialogPart(part, base, baseNoFocus, map, errors, kDialogPartNames[part]);
    if (!errors.IsEmpty())
        return false;
    for (int part : kDialogEdges)
        CheckDialogRectangular(part, kDialogPartNames[part], errors);
    // The client area is drawn as one solid rectangle by PaintDialogFrame, after the parts, so an
    // edge reaching into it would be painted over.
    for (int part : kDialogEdges)
        CheckDialogClientIntersection(part, kDialogPartNames[part], client, errors);
    for (int a = 0; a < kDialogPartCount; ++a) {
        // Starting at a + 1 compares a pair once and never a part with itself: four parts would
        // give six comparisons.
        for (int b = a + 1; b < kDialogPartCount; ++b)
            CheckDialogIntersection(a, b, kDialogPartNames[a], kDialogPartNames[b], errors);
    }
    if (!errors.IsEmpty())
        return false;
    // The metrics are the margins around the client area and the size of the map. The sizing,
    // region and painting methods calculate with them, so they are replaced only after the shape
    // checks have passed.
    ComputeMetricBlock(m_DialogMetrics, client, map.GetWidth(), map.GetHeight());
    LoadSkin_DialogGrowmode();
    // The granularity divides window sizes: the builder refuses what cannot.
    LoadSkin_DialogGranularity(errors);
    return errors.IsEmpty();
}

// Builds dialog control 0 from four pictures, one for each state, and a map that holds a single
// control colour.
bool CSkinMgr::LoadDialogCloseButton(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain disabled;
    CBitmap_Skin_Plain normal;
    CBitmap_Skin_Plain hover;
    CBitmap_Skin_Plain pressed;
    CBitmap_Skin_Map map;
    LoadSkinImage(disabled, SkinImage_DialogButtonDisabled, source, errors);
    LoadSkinImage(normal, SkinImage_DialogButtonNormal, source, errors);
    LoadSkinImage(hover, SkinImage_DialogButtonHover, source, errors);
    LoadSkinImage(pressed, SkinImage_DialogButtonPressed, source, errors);
    LoadSkinImage(map, SkinImage_DialogMapControls, source, errors);
    if (!errors.IsEmpty() || !CheckMapColors(errors, "Dialog.Controls", map, MapColor_DialogControl, 1))
        return false;
    // The order is that of the DialogControlImages members: disabled, normal, hover, pressed. The
    // struct only points at the local bitmaps, which outlive the call.
    const DialogControlImages images = {&disabled, &normal, &hover, &pressed};
    LoadSkin_DialogControl(0, true, images, map, errors, "Button.Close");
    return errors.IsEmpty();
}

// Builds the slider parts in a disabled and a normal look from one map, so both looks share the
// same part positions.
bool CSkinMgr::LoadSlidebar(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain disabled;
    CBitmap_Skin_Plain normal;
    CBitmap_Skin_Map map;
    LoadSkinImage(disabled, SkinImage_SlidebarBaseDisabled, source, errors);
    LoadSkinImage(normal, SkinImage_SlidebarBase, source, errors);
    LoadSkinImage(map, SkinImage_SlidebarMap, source, errors);
    if (!errors.IsEmpty())
        return false;
    for (int part = 0; part < kSlidebarPartCount; ++part)
        LoadSkin_SlidebarPart(part, disabled, normal, map, errors, kSlidebarPartNames[part]);
    // Only the first three parts must be rectangular. Unlike the scrollbar's loop, this one ends
    // at the first failure.
    for (int part = 0; part < 3 && errors.IsEmpty(); ++part)
        CheckSlidebarRectangular(part, kSlidebarPartNames[part], errors);
    if (!errors.IsEmpty())
        return false;
    return CheckControlGeometry(m_SkinConfig, "Slidebar",
                                {"quorix_skin/slidebar/peak:range_borders", "quorix_skin/slidebar/peak:move_granularity"},
                                errors);
}

// Builds the scrollbar parts from one picture and one map, then checks shapes and the configured
// borders and steps.
bool CSkinMgr::LoadScrollbar(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain base;
    CBitmap_Skin_Map map;
    LoadSkinImage(base, SkinImage_ScrollbarBase, source, errors);
    LoadSkinImage(map, SkinImage_ScrollbarMap, source, errors);
    if (!errors.IsEmpty())
        return false;
    // LoadSkin_ScrollbarPart cuts the picture at boxes found in the map, so equal sizes keep those
    // boxes inside the picture.
    if (!base.IsSameSize(map)) {
        AddSkinLoadMessage(errors, &map, "Scrollbar - Skin and map have unequal size: [%s]",
                           base.GetSourceDescription().GetString());
        return false;
    }
    for (int part = 0; part < kScrollbarPartCount; ++part)
        LoadSkin_ScrollbarPart(part, base, map, errors, kScrollbarPartNames[part]);
    if (!errors.IsEmpty())
        return false;
    // Part 3 is left out and may have any shape; the listed parts must fill their boxes.
    for (int part : {0, 1, 2, 4})
        CheckScrollbarRectangular(part, kScrollbarPartNames[part], errors);
    if (!errors.IsEmpty())
        return false;
    return CheckControlGeometry(m_SkinConfig, "Scrollbar",
                                {"quorix_skin/scrollbar/peak:range_borders", "quorix_skin/scrollbar/peak:size_granularity",
                                 "quorix_skin/scrollbar/peak:move_granularity"},
                                errors);
}

// Builds the checkbox states in an unchecked and a checked look, requires one shape for all
// states, and last moves that shape by the configured offset.
bool CSkinMgr::LoadCheckbox(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain unchecked;
    CBitmap_Skin_Plain checked;
    CBitmap_Skin_Map map;
    LoadSkinImage(unchecked, SkinImage_CheckboxUnchecked, source, errors);
    LoadSkinImage(checked, SkinImage_CheckboxChecked, source, errors);
    LoadSkinImage(map, SkinImage_CheckboxMap, source, errors);
    if (!errors.IsEmpty() ||
        !CheckMapColors(errors, "Checkbox", map, MapColor_CheckboxState, kCheckboxStateCount))
        return false;
    for (int state = 0; state < kCheckboxStateCount; ++state)
        LoadSkin_CheckboxState(state, unchecked, checked, map, errors, kControlStateNames[state]);
    if (!errors.IsEmpty())
        return false;
    // Comparing neighbours is enough: if state 0 equals 1 and 1 equals 2, then 0 equals 2 as well.
    for (int state = 1; state < kCheckboxStateCount; ++state)
        CheckCheckboxEqual(state - 1, state, kControlStateNames[state - 1], kControlStateNames[state], errors);
    if (!errors.IsEmpty())
        return false;

    constexpr const char* kOffsetKey = "quorix_skin/checkbox/box:offset";
    const CConfigValue& offset = m_SkinConfig.GetValue(kOffsetKey);
    const int x = offset.GetVariant(0).GetInt();
    const int y = offset.GetVariant(1).GetInt();
    // The range test comes before the regions are touched, so a refused offset leaves them where
    // they were.
    if (!IsSaneSkinCoordinate(x) || !IsSaneSkinCoordinate(y)) {
        AddSkinLoadMessage(errors, nullptr, "%s - Config contains invalid value: %s", "Checkbox", kOffsetKey);
        return false;
    }
    // LoadSkin_CheckboxState stored the shapes at (0, 0), so the offset becomes their final
    // position: a box of (0, 0, 13, 13) with offset 2, 3 ends as (2, 3, 15, 16). Loading again
    // starts from (0, 0), so offsets do not add up.
    for (SkinPartRegion& part : m_CheckboxRegions) {
        RECT box{};
        const HRGN region = part.Get(true, &box);
        if (!region)
            continue;
        // Region and box must move by the same amount, since they are stored together and the box
        // is read without asking the region.
        OffsetRgn(region, x, y);
        OffsetRect(&box, x, y);
        part.Set(region, box);
    }
    return true;
}

// Works with two maps: the part map says how one button is divided, the state map where each
// state's button lies in the base picture. The parts come first, because LoadSkin_ButtonState
// compares a state's shape with the parts already stored.
bool CSkinMgr::LoadPushButton(const SkinImageSource& source, CStringArray& errors)
{
    CBitmap_Skin_Plain base;
    CBitmap_Skin_Map stateMap;
    CBitmap_Skin_Map partMap;
    LoadSkinImage(base, SkinImage_ButtonBase, source, errors);
    LoadSkinImage(stateMap, SkinImage_ButtonMapState, source, errors);
    LoadSkinImage(partMap, SkinImage_ButtonMapPart, source, errors);
    if (!errors.IsEmpty())
        return false;
    // Both maps are checked before the test, so mistakes in either appear in the same report.
    CheckMapColors(errors, "Button.State", stateMap, MapColor_ButtonState, kButtonStateCount);
    CheckMapColors(errors, "Button.Part", partMap, MapColor_ButtonPart, kButtonPartCount);
    if (!errors.IsEmpty())
        return false;
    for (int part = 0; part < kButtonPartCount; ++part)
        LoadSkin_ButtonPart(part, partMap, errors, kButtonPartNames[part]);
    if (!errors.IsEmpty() || !CheckButtonPartRectangular(1, kButtonPartNames[1], errors))
        return false;

    // Collects all parts into one region to find the box of the whole button within the part map.
    // CombineRgn needs an existing target, hence the empty rectangle to start with.
    const HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (int part = 0; part < kButtonPartCount; ++part)
        CombineRgnInto(all, GetButtonPart(part, true), RGN_OR, true);
    const RECT parts = GetRgnBoxRect(all);
    // Only the box is needed from here on, so the collected region is freed at once.
    DeleteObject(all);
    ComputeMetricBlock(m_ButtonMetrics, parts, partMap.GetWidth(), partMap.GetHeight());

    for (int state = 0; state < kButtonStateCount; ++state)
        LoadSkin_ButtonState(state, base, stateMap, partMap, errors, kControlStateNames[state]);
    if (!errors.IsEmpty())
        return false;

    CBitmap_Skin_Map textMap;
    if (!LoadSkinImage(textMap, SkinImage_ButtonMapText, source, errors))
        return false;
    // The text area's metrics are worked out below against the part map's width and height, which
    // holds only if both maps have the same size.
    if (!textMap.IsSameSize(partMap)) {
        AddSkinLoadMessage(errors, &partMap, "Button.Text - Textmap and partmap have unequal size: [%s]",
                           textMap.GetSourceDescription().GetString());
        return false;
    }
    if (!CheckMapColors(errors, "Button.Text", textMap, MapColor_ButtonText, 1))
        return false;
    RECT text{};
    if (!CheckButtonText(textMap, errors, &text))
        return false;
    ComputeMetricBlock(m_ButtonTextMetrics, text, partMap.GetWidth(), partMap.GetHeight());
    return CheckControlGeometry(m_SkinConfig, "Button", {"quorix_skin/button/bitmap_style:size_granularity"}, errors);
}

bool CSkinMgr::LoadLayers(const SkinImageSource& source, CStringArray& errors)
{
    // A layer that fails does not end the loop, so the messages of all layers are gathered.
    for (int id = 0; id < kSkinLayerCount; ++id)
        LoadLayer(id, source.builtIn, source.folder, errors);
    // The playlist progress layer is tried only when the layers loaded without errors. The last
    // test also catches a message added by a call that still returned true.
    return errors.IsEmpty() && LoadPlaylistProgressLayer(errors) && errors.IsEmpty();
}
