// The main window's skin built from the built-in skin: its size and shape,
// the composition compared pixel by pixel with one computed here from the
// skin's own images, the three ways to recomposite, and the faults of a user
// skin that only the window build finds.

#include "tests/skin/manager/SkinWindowFixture.h"

#include "skin/controls/images/SkinResourcesAhead.h"
#include "skin/manager/layers/LayerList.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "tests/TestHome.h"
#include "tests/skin/manager/BuiltinSkinFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace quorix::test;

}  // namespace

// Counts of parts are checked first, then the window's size and shape are worked out again from
// the panels alone. The call list comes before either, because an error report would appear in it
// as an entry, as it does in the overlap test further down.
TEST(MainWindowSkin, BuiltFromTheBuiltInSkinWithoutAnyReport)
{
    MainWindow main;
    ASSERT_NE(main.record, nullptr);
    EXPECT_TRUE(main.services.calls.empty());
    const SkinnedWindowRecord& record = *main.record;
    EXPECT_TRUE(record.m_nFlags & SkinnedWindowRecord::kActive);
    EXPECT_EQ(record.m_Panels.size(), 7u);
    EXPECT_EQ(record.m_Buttons.size(), 18u);
    EXPECT_EQ(record.m_Progbars.size(), 2u);
    EXPECT_EQ(record.m_Infoboxes.size(), 2u);
    EXPECT_NE(record.m_nTimerID, 0u);

    // The panels stack: the window is as wide as the widest and as high as all together.
    int width = 0;
    int height = 0;
    // The union below merges into this region, so it has to start empty. A panel that is not
    // present still adds to width and height, but not to the shape.
    const HRGN shape = CreateRectRgn(0, 0, 0, 0);
    for (const auto& panel : record.m_Panels) {
        const RECT& box = panel->region.GetBox();
        width = std::max(width, static_cast<int>(box.right - box.left));
        height += box.bottom - box.top;
        if (panel->bPresent)
            CombineRgn(shape, shape, panel->region.Get(false, nullptr), RGN_OR);
    }
    RECT client{};
    GetClientRect(main.window.GetSafeHwnd(), &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    EXPECT_EQ(record.m_BackBuffer.GetWidth(), width);

    // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
    // has none. The copy belongs to the test, so both handles are deleted after the comparison.
    const HRGN windowShape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(main.window.GetSafeHwnd(), windowShape), ERROR);
    EXPECT_TRUE(EqualRgn(shape, windowShape));
    DeleteObject(shape);
    DeleteObject(windowShape);
}

// At start the main window is built well after the skin loaded: its pictures
// are decoded in between, and nothing of them outlives the build or a start
// that ends before it.
TEST(MainWindowSkin, ItsPicturesAreDecodedFromTheSkinLoadUntilItsBuild)
{
    const std::vector<UINT> pictures = BuiltInMainWindowResources();
    CxImage taken;
    {
        FakeRuntimeServices services;
        CSkinMgr manager;
        ASSERT_TRUE(manager.LoadDefaultConfig());
        // Taking the last picture before the window exists shows that the skin load alone made it
        // available. It also leaves a gap that the build has to fill without reporting an error.
        EXPECT_TRUE(SkinResourcesAhead::Take(pictures.back(), 0, taken));
        EXPECT_TRUE(taken.IsValid());

        CSkinWnd window;
        window.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr);
        manager.AttachSkin(&window, false, true, "QuorixWnd");
        // The picture taken away is decoded by the build itself.
        ASSERT_NE(manager.GetMainRecord(), nullptr);
        EXPECT_TRUE(manager.GetMainRecord()->m_Errors.IsEmpty());
        EXPECT_TRUE(services.calls.empty());
        // The first picture was never taken by the test, so a failing Take here means that the
        // build used it or dropped it.
        EXPECT_FALSE(SkinResourcesAhead::Take(pictures.front(), 0, taken));
        manager.ExitSystem();
    }
    {
        FakeRuntimeServices services;
        CSkinMgr manager;
        ASSERT_TRUE(manager.LoadDefaultConfig());
        manager.ExitSystem();
        EXPECT_FALSE(SkinResourcesAhead::Take(pictures.front(), 0, taken));
    }
}

// The expected colour of a pixel is found by layers: background, then panels, then buttons, then
// progress bars, where a later layer replaces an earlier one. The loops must keep the order in
// which the skin is composed, or overlapping parts would be expected in the wrong colour.
TEST(MainWindowSkin, CompositionMatchesTheSkinsOwnImages)
{
    MainWindow main;
    ASSERT_NE(main.record, nullptr);
    SkinnedWindowRecord& record = *main.record;
    const CBitmap_Skin& base = Resource(700);
    const COLORREF fill = main.manager.GetColor(0);
    const Rgb background{GetRValue(fill), GetGValue(fill), GetBValue(fill)};
    const bool focused = record.m_nFlags & SkinnedWindowRecord::kFocused;

    int compared = 0;
    int mismatched = 0;
    const HDC buffer = record.m_BackBuffer.GetDC("test");
    for (int y = 0; y < record.m_nHeight; ++y) {
        for (int x = 0; x < record.m_nWidth; ++x) {
            Rgb expected = background;
            int tolerance = 0;
            for (const auto& panel : record.m_Panels) {
                if (panel->bPresent && InRegion(panel->region, x, y))
                    expected = PixelOf(base, x, y);
            }
            for (const auto& button : record.m_Buttons) {
                if (!button->bPresent || !InRegion(button->region, x, y))
                    continue;
                int state = button->GetState();
                // Without focus a button shows the state in the low four bits of nUnfocused
                // instead of its current one. A disabled button stays disabled either way.
                if (!focused && state != ButtonState_Disabled)
                    state = button->nUnfocused & 0x0F;
                // One image serves the disabled state for all toggle positions; the others come in
                // groups of three per toggle position. Toggle 1 in state 2 gives 703 + 3 + 1 =
                // 707. The generator numbers its files by the same sum.
                const UINT id = state == 0 ? 702 : 703 + static_cast<UINT>(button->GetToggleIndex() * 3 + state - 1);
                expected = PixelOf(Resource(id), x, y);
            }
            for (const auto& bar : record.m_Progbars) {
                if (!bar->bPresent || !InRegion(bar->region, x, y))
                    continue;
                expected = ProgbarPixel(*bar, x, y);
                tolerance = 2;
            }
            const COLORREF pixel = GetPixel(buffer, x, y);
            const Rgb actual{GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
            ++compared;
            if (std::abs(actual.r - expected.r) > tolerance || std::abs(actual.g - expected.g) > tolerance ||
                std::abs(actual.b - expected.b) > tolerance) {
                // Each mismatch is counted, but the first five alone are printed, so that a wrong
                // layer does not flood the log with one line per pixel.
                if (++mismatched <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << actual.r << " " << actual.g << " " << actual.b
                                  << " != " << expected.r << " " << expected.g << " " << expected.b;
            }
        }
    }
    record.m_BackBuffer.ReleaseDC(buffer);
    EXPECT_EQ(mismatched, 0) << "of " << compared;

    if (const char* out = std::getenv("QUORIX_SKIN_SCREENSHOT")) {
        // As the desktop shows it: nothing outside the window region.
        CxImage picture;
        picture.CreateFromHBITMAP(record.m_BackBuffer.GetHBITMAP());
        picture.AlphaCreate();
        const HRGN shape = CreateRectRgn(0, 0, 0, 0);
        GetWindowRgn(main.window.GetSafeHwnd(), shape);
        // CxImage counts rows from the bottom while the region counts from the top, so row y of
        // the window is row height - 1 - y of the picture.
        for (int y = 0; y < record.m_nHeight; ++y) {
            for (int x = 0; x < record.m_nWidth; ++x)
                *picture.AlphaGetPointer(x, record.m_nHeight - 1 - y) = PtInRegion(shape, x, y) ? 255 : 0;
        }
        DeleteObject(shape);
        picture.Save(out, CXIMAGE_FORMAT_PNG);
    }
}

TEST(MainWindowSkin, EachUpdatePathRedrawsWhatIsDirty)
{
    MainWindow main;
    ASSERT_NE(main.record, nullptr);
    SkinnedWindowRecord& record = *main.record;
    SkinMainButton& play = *record.m_Buttons[0];
    const RECT box = play.region.GetBox();
    // A pixel of the button that its pressed image paints apart from its resting one.
    int px = -1;
    int py = -1;
    const CBitmap_Skin& pressed = Resource(705);
    for (int y = box.top; y < box.bottom && px < 0; ++y) {
        for (int x = box.left; x < box.right && px < 0; ++x) {
            // The search runs while the button is at rest. It needs a pixel inside the button's
            // region where the pressed image differs from the buffer, because an equal pixel could
            // not tell whether a redraw took place. If px stays -1 there is no such pixel and the
            // test stops.
            if (InRegion(play.region, x, y) && PixelOf(pressed, x, y) != BufferPixel(record.m_BackBuffer, x, y)) {
                px = x;
                py = y;
            }
        }
    }
    ASSERT_GE(px, 0);
    // The high four bits of nState are kept and the low ones replaced. nUnfocused is set as well,
    // so that the button looks pressed whether or not the test window has the focus.
    const auto press = [&] {
        play.nState = static_cast<BYTE>((play.nState & 0xF0) | ButtonState_Pressed);
        play.nUnfocused = ButtonState_Pressed;
        play.bDirty = true;
    };
    // Goes back to the resting image through the direct call and checks that it arrived, so that
    // the next path cannot pass on a pressed pixel left by the one before.
    const auto release = [&] {
        play.nState = static_cast<BYTE>((play.nState & 0xF0) | ButtonState_Normal);
        play.nUnfocused = ButtonState_Normal;
        play.bDirty = true;
        main.manager.SkinBuffer_Update(record, false);
        EXPECT_NE(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
    };

    press();  // the direct call
    main.manager.SkinBuffer_Update(record, true);
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
    release();

    press();  // the posted message, handled by the window
    CSkinMgr::PostSkinUpdate(record, true);
    // Posting alone must change nothing; the pixel turns once the message loop has run.
    EXPECT_NE(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
    RunMessages();
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
    release();

    press();  // the deferred request, picked up by the window's timer
    CSkinMgr::RequestDeferredUpdate(record, true);
    // A second request before the timer fires replaces the invalidate choice of the first: true
    // followed by false leaves the flag clear.
    CSkinMgr::RequestDeferredUpdate(record, false);
    EXPECT_FALSE(record.m_nState & SkinnedWindowRecord::kUpdateInvalidate);
    // The timer procedure is called by hand with the record's own timer id, so the test need not
    // wait for a real tick.
    CSkinMgr::RecordTimerProc(main.window.GetSafeHwnd(), WM_TIMER, record.m_nTimerID, 0);
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
    EXPECT_FALSE(record.m_nState & SkinnedWindowRecord::kUpdatePending);

    // Only what is dirty is drawn: a change nobody marked stays unseen.
    play.nState = static_cast<BYTE>((play.nState & 0xF0) | ButtonState_Normal);
    play.nUnfocused = ButtonState_Normal;
    main.manager.SkinBuffer_Update(record, false);
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, px, py), PixelOf(pressed, px, py));
}

// The copied skin is valid until one map pixel is repainted, so the fault can come from nothing
// but that pixel. A panel's box spans all pixels of its colour, and a single stray one is enough
// to stretch the top panel down into the bottom one.
TEST(MainWindowSkin, AUserSkinWhosePanelsOverlapFallsBackWithOneBox)
{
    const fs::path folder = Home() / "skins" / "user";
    WriteBuiltinSkin(folder, ReplaceFirst(BuiltinSkinText(), "\"Default (new)\"", "\"User\""));
    MainWindow main;
    ASSERT_NE(main.record, nullptr);
    // One pixel of the top panel's colour inside the bottom panel.
    const RECT bottom = main.record->m_Panels[Panel_Bottom]->region.GetBox();
    const std::string path = (folder / "main_map_panels.png").string();
    CxImage map;
    ASSERT_TRUE(map.Load(path.c_str(), CXIMAGE_FORMAT_PNG));
    // The target lies one pixel inside the bottom panel's upper left corner. The row is turned
    // round for CxImage: with a height of 100 and a panel top of 80, window row 81 is picture row
    // 18.
    map.SetPixelColor(bottom.left + 1, static_cast<long>(map.GetHeight()) - 1 - (bottom.top + 1),
                      RGBQUAD{0xFF, 0xFF, 0xFF, 0});
    ASSERT_TRUE(map.Save(path.c_str(), CXIMAGE_FORMAT_PNG));

    main.manager.LoadSkin(0);
    ASSERT_EQ(main.services.calls.size(), 1u);
    // The top panel now reaches over every panel below it.
    EXPECT_EQ(main.services.calls[0].rfind("error-topmost: The following errors occured while loading skin: 'User':"
                                           "\n\nPanel - Intersection: Main.Top (#FFFFFF) | Main.Playlist.Top "
                                           "(#9B9B9B)\n",
                                           0),
              0u)
        << main.services.calls[0];
    // After the fallback no user skin is current, the faulty one is marked, and the main window
    // still has an active skin.
    EXPECT_EQ(main.manager.GetCurrentSkinIndex(), -1);
    EXPECT_TRUE(main.manager.GetSkinInfo(0)->bFaulty);
    EXPECT_TRUE(main.manager.GetMainRecord()->m_nFlags & SkinnedWindowRecord::kActive);
}

TEST(DialogSkin, FramePanelAndCloseButtonComposeAsTheSkinDrawsThem)
{
    FakeRuntimeServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    CSkinWnd dialog;
    ASSERT_TRUE(dialog.Create(POINT{0, 0}, 230, 150, 1, 1, "Dialog", nullptr));
    SkinnedWindowRecord* record = CSkinMgr::FindRecord(&dialog);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(services.calls.empty());
    ASSERT_EQ(record->m_Panels.size(), 1u);
    ASSERT_EQ(record->m_Buttons.size(), 1u);
    EXPECT_EQ(record->m_Panels[0]->nId, CSkinMgr::kDialogPanelId);
    const SkinMainButton& close = *record->m_Buttons[0];
    EXPECT_EQ(close.nId, CSkinMgr::kDialogCloseButtonId);
    EXPECT_TRUE(record->m_pLayers != nullptr);

    // The frame as the skin paints it, the layers over it, the close button's normal image on top.
    CSkinBitmapBuffer expected;
    expected.CreateBlank(record->m_nWidth, record->m_nHeight, "expected");
    expected.EditPixel_Fill(manager.GetColor(0));
    const HDC dc = expected.GetDC("test");
    // The same region that shapes the dialog clips the expected drawing, so pixels in the cut
    // corners keep the fill. They are compared like the others.
    const HRGN shape = manager.CreateDialogRegion(record->m_nWidth, record->m_nHeight);
    manager.PushClipRgn(dc, shape);
    manager.PaintDialogFrame(dc, 0, record->m_nWidth, record->m_nHeight);
    record->m_pLayers->Draw(dc);
    manager.PopClipRgn(dc);
    DeleteObject(shape);
    const RECT box = close.region.GetBox();
    // The close button's normal image as the loader cut it from the skin.
    const CBitmap_Skin& normal = *manager.GetDialogControlBitmap(0, ButtonState_Normal);

    int mismatched = 0;
    const HDC actual = record->m_BackBuffer.GetDC("test");
    for (int y = 0; y < record->m_nHeight; ++y) {
        for (int x = 0; x < record->m_nWidth; ++x) {
            COLORREF want = GetPixel(dc, x, y);
            if (InRegion(close.region, x, y)) {
                // This bitmap holds the button alone, so its pixels are read relative to the
                // button's box. The main window's images cover the whole window and are read at
                // window coordinates.
                const Rgb c = PixelOf(normal, x - box.left, y - box.top);
                want = RGB(c.r, c.g, c.b);
            }
            if (GetPixel(actual, x, y) != want && ++mismatched <= 5)
                ADD_FAILURE() << "at " << x << "," << y;
        }
    }
    record->m_BackBuffer.ReleaseDC(actual);
    expected.ReleaseDC(dc);
    EXPECT_EQ(mismatched, 0);
    // The close button sits in the frame's top right corner.
    EXPECT_GT(box.left, record->m_nWidth / 2);
    EXPECT_LT(box.top, record->m_nHeight / 2);

    if (const char* out = std::getenv("QUORIX_DIALOG_SCREENSHOT")) {
        CxImage picture;
        picture.CreateFromHBITMAP(record->m_BackBuffer.GetHBITMAP());
        picture.Save(out, CXIMAGE_FORMAT_PNG);
    }
    dialog.DestroyWindow();
}
