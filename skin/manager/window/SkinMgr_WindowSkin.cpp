/*
 * Builds a skin into a window's record and brings it on screen. LoadSkin_Main checks that the
 * chosen skin exists, releases the old elements, calls BuildMainSkin or BuildDialogSkin and then
 * judges the outcome by record.m_Errors: the builders return nothing, so a step that fails has to
 * leave an error there. Without errors it makes the back buffer, resumes the window and composes
 * it. If another skin than the built-in one fails, LoadSkin is called again for the built-in one;
 * if that one fails, FailBuiltInSkin ends the attempt.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Window.h"
#include "runtime/log/DumpContext.h"
#include "runtime/Heap.h"
#include "runtime/RuntimeServices.h"
#include "runtime/tasks/Stopwatch.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/controls/images/SkinResourcesAhead.h"
#include "platform/win32/gdi/GdiRect.h"
#include "skin/manager/layers/LayerList.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/loading/SkinFolders.h"
#include "skin/manager/loading/SkinImageFiles.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/loading/SkinMapCheck.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/elements/SkinPanel.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// The colours a map may hold: the neutral one and those of its parts.
bool CheckMainMap(const CSkinMgr& manager, SkinnedWindowRecord& record, const char* label, CBitmap_Skin_Map& map,
                  std::initializer_list<std::pair<int, int>> ranges)
{
    SkinMapCheck check(&record.m_Errors, label, map);
    // Both ends of a range count, so {36, 37} adds two colours. BuildMainSkin ignores the returned
    // bool and goes by the record's error list, which the check was given.
    for (const auto& [first, last] : ranges) {
        for (int i = first; i <= last; ++i)
            check.AddColor(manager.GetMapColor(i));
    }
    return check.Check();
}

}  // namespace

SkinImageSource CSkinMgr::GetImageSource() const
{
    // Without a SkinInfo for the current index the source keeps its default values.
    SkinImageSource source;
    if (const SkinInfo* skin = GetSkinInfo(m_nCurrentSkin)) {
        source.builtIn = false;
        source.folder = GetSkinsFolder() + skin->strFolder;
    }
    return source;
}

void CSkinMgr::LoadSkin_Main(SkinnedWindowRecord& record)
{
    CStopwatch watch;
    watch.Start();
    SkinInfo* skin = GetSkinInfo(m_nCurrentSkin);
    const CString skinName = skin ? skin->strName : CString("Default [Internal]");
    // Painting and hit tests stop while the elements are being replaced; Resume sets the bit again
    // after a good build.
    record.m_nFlags &= static_cast<BYTE>(~SkinnedWindowRecord::kActive);

    if (m_nCurrentSkin != kInternalSkin) {
        if (!skin) {
            GetRuntimeServices().MessageBoxErrorTopmost("Unable to find specified skin!");
            record.m_nFlags |= SkinnedWindowRecord::kActive;
            FallBackFromWindow(record);
            return;
        }
        if (FindSkinConfigFile(skin->strFolder).IsEmpty()) {
            GetRuntimeServices().MessageBoxErrorTopmost("Skin '" + skin->strName + " - by " + skin->strAuthor +
                                                        "' seem to be delete or renamed since startup.");
            FallBackFromWindow(record);
            return;
        }
    }

    // Comes after the checks, so a skin that cannot be found leaves the old elements in place. It
    // also empties m_Errors, so whatever is there afterwards stems from this build.
    ReleaseRecordSkin(record);
    if (record.m_bIsDialog)
        BuildDialogSkin(record);
    else
        BuildMainSkin(record);
    // The build's decoded images are freed: their pages go back to the system
    // once no further build follows.
    ReturnFreedMemoryWhenQuiet();

    if (!record.m_Errors.IsEmpty()) {
        ReportErrors(record.m_Errors);
        // At this point skin is null only for the built-in one, since a missing skin has returned
        // above. There is nothing further to fall back on, so it is not loaded again.
        if (!skin) {
            FailBuiltInSkin();
            return;
        }
        // The mark lasts until a later load of this skin gets through to the end, where it is
        // cleared.
        skin->bFaulty = true;
        m_nCurrentSkin = kInternalSkin;
        FallBackFromWindow(record);
        return;
    }
    ReportWarnings(record.m_Warnings);

    const HWND window = record.m_pWnd->GetSafeHwnd();
    // Has to follow the build, because BuildMainSkin resizes the window that the buffer is created
    // from.
    record.m_BackBuffer.CreateFromWindow(record.m_pWnd, "SkinBuffer - " + record.m_strName);
    record.m_BackBuffer.EditPixel_Fill(GetColor(0));
    record.Resume();
    SetActiveWindow(window);
    // Posted rather than sent, so it is handled once control is back in the message loop, after
    // the compositions below.
    PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
    // The shape first: the first composition asks what of the window can be seen.
    UpdateWindowRegion(record);
    SkinBuffer_Update(record, true);
    if (!record.m_bIsDialog) {
        RestoreMainComponents();
        // The bars and the playlist and visual-effects buttons change their look
        // only now, after the first composition: the build hands over a buffer
        // that already shows them, not one waiting for the posted update.
        SkinBuffer_Update(record, true);
    }
    if (skin)
        skin->bFaulty = false;
    watch.Stop();
    DumpContext::Log(GDumpContext, "SkinMgr: Loading Skin: '%s' in %f secs", skinName.GetString(),
                     watch.GetSeconds());
}

// Starts a new load from inside a running one, so the callers return at once and leave the record
// alone. For the main window, the windows that were suspended are brought back first.
void CSkinMgr::FallBackFromWindow(SkinnedWindowRecord& record)
{
    if (!record.m_bIsDialog)
        ResumeAll();
    LoadSkin(kInternalSkin);
}

void CSkinMgr::BuildMainSkin(SkinnedWindowRecord& record)
{
    const SkinImageSource source = GetImageSource();
    // The built-in skin's pictures are decoded on a few threads at once while
    // the build takes them in turn; at start they have been since the skin
    // loaded. What the build does not take goes with it.
    const std::unique_ptr<SkinResourcesAhead> decoding = std::move(m_pMainWindowAhead);
    std::optional<SkinResourcesAhead> ahead;
    if (source.builtIn && !decoding)
        ahead.emplace(BuiltInMainWindowResources());
    CStringArray& errors = record.m_Errors;
    CBitmap_Skin_Map panelMap;
    CBitmap_Skin_Map controlMap;
    CBitmap_Skin_Plain base;
    CBitmap_Skin_Plain baseNoFocus;
    LoadSkinImage(panelMap, SkinImage_MainMapPanels, source, errors);
    LoadSkinImage(controlMap, SkinImage_MainMapControls, source, errors);
    LoadSkinImage(base, SkinImage_MainBase, source, errors);
    LoadSkinImage(baseNoFocus, SkinImage_MainBaseNoFocus, source, errors);
    // Checked only after all four loads, so one report can name every image that failed.
    if (!errors.IsEmpty())
        return;
    CheckMainMap(*this, record, "Panels", panelMap, {{0, 7}});
    // The list has gaps: 1 + 18 + 2 + 5 = 26 entries are allowed, while 35 and 38 to 50 are not
    // among them.
    CheckMainMap(*this, record, "Controls", controlMap, {{0, 0}, {17, 34}, {36, 37}, {51, 55}});
    if (!errors.IsEmpty())
        return;

    // A position in a map stands for the same position in the base images, so all four need one
    // size. Comparing the other three with the panel map covers every pair.
    if (!controlMap.IsSameSize(panelMap)) {
        AddSkinLoadError(record, &controlMap, "General - Panel- and controlmap have unequal size: [%s]",
                         panelMap.GetSourceDescription().GetString());
        return;
    }
    const CBitmap_Skin* const bases[] = {&base, &baseNoFocus};
    for (const CBitmap_Skin* image : bases) {
        if (!panelMap.IsSameSize(*image)) {
            AddSkinLoadError(record, image, "General - Panelmap and skin have unequal size: [%s]",
                             panelMap.GetSourceDescription().GetString());
            return;
        }
    }

    for (int id = 0; id < Panel_Count; ++id)
        LoadSkin_Panel(id, base, baseNoFocus, panelMap, record, kPanelNames[id]);
    if (!errors.IsEmpty())
        return;
    CheckPanelRectangular(Panel_PlaylistMiddle, record, kPanelNames[Panel_PlaylistMiddle]);
    if (!errors.IsEmpty())
        return;
    // b starts behind a, so each pair is tested once and no panel against itself: three panels
    // would give 0-1, 0-2 and 1-2.
    for (int a = 0; a < Panel_Count; ++a) {
        for (int b = a + 1; b < Panel_Count; ++b)
            CheckPanelIntersection(a, b, record, kPanelNames[a], kPanelNames[b]);
    }
    if (!errors.IsEmpty())
        return;
    RankPanels(record);

    std::array<CBitmap_Skin_Plain, 10> stateImages;
    constexpr SkinImage kStateImages[] = {
        SkinImage_MainButtonDisabled, SkinImage_MainButtonT0Normal, SkinImage_MainButtonT0Hover,
        SkinImage_MainButtonT0Pressed, SkinImage_MainButtonT1Normal, SkinImage_MainButtonT1Hover,
        SkinImage_MainButtonT1Pressed, SkinImage_MainButtonT2Normal, SkinImage_MainButtonT2Hover,
        SkinImage_MainButtonT2Pressed};
    for (size_t i = 0; i < stateImages.size(); ++i) {
        stateImages[i].SetOriginTag("Array");
        LoadSkinImage(stateImages[i], kStateImages[i], source, errors);
    }
    // Holds bare pointers into stateImages, which are good only until this method returns.
    MainButtonImages images{};
    // Image 0, the disabled one, serves all toggles; the rest lie in threes, one group per toggle.
    // Toggle 2 in state 3 gives 1 + 2 * 3 + 3 - 1 = 9, the T2 pressed image.
    for (size_t toggle = 0; toggle < images.size(); ++toggle) {
        images[toggle][0] = &stateImages[0];
        for (size_t state = 1; state < 4; ++state)
            images[toggle][state] = &stateImages[1 + toggle * 3 + state - 1];
    }
    if (errors.IsEmpty()) {
        for (int id = 0; id < static_cast<int>(std::size(kMainButtonNames)); ++id)
            LoadSkin_Button(id, images, controlMap, record, kMainButtonNames[id]);
        for (int id = 0; id < static_cast<int>(std::size(kProgbarNames)); ++id)
            LoadSkin_Progbar(id, controlMap, record, kProgbarNames[id], source.builtIn, source.folder);
        // The panels only cropped the base, so the boxes crop their backgrounds from the same image.
        for (int id = 0; id < static_cast<int>(std::size(kInfoboxNames)); ++id)
            LoadSkin_Infobox(id, base, controlMap, record, kInfoboxNames[id]);
    }
    if (!errors.IsEmpty())
        return;
    // Errors of each area end the build before the next.
    if (!LoadSkin_Playlist(controlMap, record) || !errors.IsEmpty() || !LoadSkin_XVF(controlMap, record) ||
        !errors.IsEmpty() || !LoadSkin_Sizebox(controlMap, record) || !errors.IsEmpty())
        return;

    // The panels stack from top to bottom.
    int width = 0;
    // The widest panel gives the width and the sum of all the heights: panels of 400x60 and
    // 380x100 make a window of 400x160.
    int height = 0;
    for (const auto& panel : record.m_Panels) {
        const RECT& box = panel->region.GetBox();
        width = std::max(width, static_cast<int>(box.right - box.left));
        height += box.bottom - box.top;
    }
    record.m_nWidth = width;
    record.m_nHeight = height;
    RestoreMainLayout();
    // Reads the size from the record and not from the locals, so a size that RestoreMainLayout
    // puts there is the one the window gets.
    SetWindowPos(record.m_pWnd->GetSafeHwnd(), nullptr, 0, 0, record.m_nWidth, record.m_nHeight,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // Docked windows are moved last, when the main window has its new size.
    MoveDockedWindows(record);
    DumpContext::Log(GDumpContext, "SkinMgr: Loaded new Skin: %d Panels | %d Buttons",
                     static_cast<int>(record.m_Panels.size()), static_cast<int>(record.m_Buttons.size()));
}

// Needs no maps: the dialog becomes a single panel in the shape of the whole frame, a layer list
// for the area inside the frame's margins and one close button. The frame's metrics, the control
// images and m_SkinConfig have to be loaded beforehand.
void CSkinMgr::BuildDialogSkin(SkinnedWindowRecord& record)
{
    RECT client{};
    GetClientRect(record.m_pWnd->GetSafeHwnd(), &client);
    SIZE size{};
    // From here on the snapped size counts, not the client area's, for the layers, the region and
    // the button's place alike.
    SnapDialogSize(size, client.right, client.bottom);
    record.m_nWidth = size.cx;
    record.m_nHeight = size.cy;

    const PartMetrics& frame = m_DialogMetrics;
    record.m_pLayers = std::make_unique<LayerList>();
    record.m_pLayers->Create(*this, {6, 7, 8}, frame[PartMetric_Left], frame[PartMetric_Top],
                             size.cx - frame[PartMetric_Right], size.cy - frame[PartMetric_Bottom], false);

    auto panel = std::make_unique<SkinPanel>();
    panel->nId = kDialogPanelId;
    panel->pOwner = &record;
    const HRGN shape = CreateDialogRegion(size.cx, size.cy);
    RECT box{};
    GetRgnBox(shape, &box);
    panel->region.Set(shape, box);
    panel->bPresent = true;
    panel->bVisible = true;
    // The panel's heap object stays where it is when the pointer moves into m_Panels, so the
    // button can refer to it below.
    SkinPanel& framePanel = *panel;
    record.m_Panels.push_back(std::move(panel));

    auto button = std::make_unique<SkinMainButton>();
    button->nId = kDialogCloseButtonId;
    for (int state = 0; state < SkinMainButton::kStateCount; ++state) {
        // The images are copied, so the button does not depend on the shared ones; a state without
        // an image keeps an empty bitmap.
        if (CBitmap_Skin* image = GetDialogControlBitmap(0, state))
            button->image[0][static_cast<size_t>(state)].CopyFrom(*image);
    }
    // The close button keeps its place at the frame's edge: a part on the
    // right or at the bottom moves with the dialog's size.
    RECT place{};
    const HRGN region = GetDialogControlRegion(0, true, &place);
    const int part = GetDialogControlPart(0);
    // Parts 2, 4 and 7 follow the right edge, 5 and up the bottom. With a frame 100 wide and a
    // dialog 350 wide, part 2 moves 250 to the right and not down, while part 7 moves both ways.
    const int dx = (part == 2 || part == 4 || part == 7) ? size.cx - frame[PartMetric_Width] : 0;
    const int dy = (part >= 5) ? size.cy - frame[PartMetric_Height] : 0;
    if (region) {
        OffsetRgn(region, dx, dy);
        OffsetRect(&place, dx, dy);
        button->region.Set(region, place);
    }

    const CString key = "quorix_skin/unfocused_state/button/dialog:close";
    const CString unfocused = m_SkinConfig.GetValue(key).GetVariant(0).GetText();
    if (unfocused.CompareNoCase("normal") == 0) {
        button->nUnfocused = ButtonState_Normal;
    } else if (unfocused.CompareNoCase("disabled") == 0) {
        button->nUnfocused = ButtonState_Disabled;
    } else {
        // Any other value ends the build before the button is filed, and the error makes
        // LoadSkin_Main give up this skin.
        AddSkinLoadError(record, nullptr, "%s - Config contains invalid value: %s", "Button", key.GetString());
        return;
    }
    button->nToggle = 1 << 4;
    // The same state goes into the low four bits and the four above them, as the shift binds
    // tighter than the |; a state of 1 would give 0x11.
    button->nState = ButtonState_Normal << 4 | ButtonState_Normal;
    button->pPanel = &framePanel;
    // Without a region the button is still filed, but as absent and hidden, and it gets no
    // tooltip.
    button->bPresent = region != nullptr;
    button->bVisible = button->bPresent;
    if (button->bPresent) {
        button->pTooltip = std::make_unique<CAdvToolTip>();
        button->pTooltip->Create(record.m_pWnd, "dummy", 0);
        UpdateButtonTooltip(*button);
    }
    record.m_Buttons.push_back(std::move(button));
}
