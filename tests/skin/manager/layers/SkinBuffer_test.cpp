// The skin buffer of the main window beyond panels and buttons: text labels
// drawn last and clipped to their region, the snapshot of a buffer made
// anew at a new size, bars drawn only while they can be seen, and finding a
// window's record.

#include "tests/skin/manager/SkinWindowFixture.h"

#include "platform/win32/gdi/GdiRect.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/tasks/WindowTaskTimerHost.h"
#include "skin/manager/elements/SkinPanel.h"
#include "skin/manager/elements/SkinProgbar.h"
#include "skin/manager/elements/SkinTextLabel.h"
#include "tests/runtime/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace quorix::test;

// Every pixel of the buffer, row by row.
std::vector<Rgb> Pixels(CBitmap_24bit& buffer)
{
    std::vector<Rgb> pixels;
    const HDC dc = buffer.GetDC("test");
    for (int y = 0; y < buffer.GetHeight(); ++y) {
        for (int x = 0; x < buffer.GetWidth(); ++x)
            pixels.push_back(ToRgb(GetPixel(dc, x, y)));
    }
    buffer.ReleaseDC(dc);
    return pixels;
}

// A label in the top panel: its rectangle with a 4 x 4 hole cut out of its region.
struct LabelOnTop : MainWindow {
    LabelOnTop()
    {
        const RECT top = record->m_Panels[Panel_Top]->region.GetBox();
        rect = RECT{top.left + 20, top.top + 4, top.left + 80, top.top + 24};
        hole = RECT{rect.left + 2, rect.top + 2, rect.left + 6, rect.top + 6};
        const HRGN region = CreateRectRgnIndirect(&rect);
        const HRGN cut = CreateRectRgnIndirect(&hole);
        CombineRgn(region, region, cut, RGN_DIFF);
        DeleteObject(cut);
        auto made = std::make_unique<SkinTextLabel>();
        made->region.Set(region, rect);
        made->pPanel = record->m_Panels[Panel_Top].get();
        made->bVisible = true;
        made->bEnabled = true;
        label = made.get();
        record->m_TextLabels.push_back(std::move(made));
    }

    void Compose() { manager.SkinBuffer_Update(*record, false); }
    Rgb At(int x, int y) { return BufferPixel(record->m_BackBuffer, x, y); }
    Rgb Base(int x, int y) { return PixelOf(Resource(700), x, y); }

    RECT rect{};
    RECT hole{};
    SkinTextLabel* label = nullptr;
};

constexpr COLORREF kRed = RGB(200, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 200);

}  // namespace

TEST(SkinTextLabels, ASolidBackgroundFillsTheRegionOnlyAndIsRedrawnOverItsPanel)
{
    LabelOnTop main;
    main.label->bBackground = true;
    main.label->crBackground[0] = main.label->crBackground[1] = kRed;
    // Only the panel is marked: the label on it is drawn again after it.
    main.record->m_Panels[Panel_Top]->bDirty = true;
    main.Compose();
    EXPECT_FALSE(main.label->bDirty);
    for (int y = main.rect.top; y < main.rect.bottom; ++y) {
        for (int x = main.rect.left; x < main.rect.right; ++x) {
            const bool inHole = x >= main.hole.left && x < main.hole.right && y >= main.hole.top && y < main.hole.bottom;
            ASSERT_EQ(main.At(x, y), inHole ? main.Base(x, y) : ToRgb(kRed)) << x << "," << y;
        }
    }
    // Next to the label the panel is as the skin draws it.
    EXPECT_EQ(main.At(main.rect.right, main.rect.top), main.Base(main.rect.right, main.rect.top));
}

TEST(SkinTextLabels, TwoColoursMakeAGradientFromLeftToRight)
{
    LabelOnTop main;
    main.label->bBackground = true;
    main.label->crBackground[0] = kRed;
    main.label->crBackground[1] = kBlue;
    main.Compose();
    const int y = main.rect.bottom - 2;
    EXPECT_EQ(main.At(main.rect.left, y), ToRgb(kRed));
    Rgb previous = main.At(main.rect.left, y);
    for (int x = main.rect.left + 1; x < main.rect.right; ++x) {
        const Rgb pixel = main.At(x, y);
        EXPECT_LE(pixel.r, previous.r) << x;
        EXPECT_GE(pixel.b, previous.b) << x;
        EXPECT_EQ(main.At(x, main.rect.top + 10), pixel) << "one colour per column at " << x;
        previous = pixel;
    }
    EXPECT_NEAR(previous.b, GetBValue(kBlue), 2);
    EXPECT_NEAR(previous.r, GetRValue(kBlue), 2);
}

TEST(SkinTextLabels, TheTextStandsInTheMiddleOfItsLine)
{
    LabelOnTop main;
    // Against the inverse of the colour the text is drawn in.
    const COLORREF back = main.manager.GetColor(48) ^ 0xFFFFFF;
    main.label->bBackground = true;
    main.label->crBackground[0] = main.label->crBackground[1] = back;
    main.label->strText = "Quorix";
    main.Compose();
    // The rows the text covers.
    int first = -1;
    int last = -1;
    for (int y = main.rect.top; y < main.rect.bottom; ++y) {
        for (int x = main.rect.left + 8; x < main.rect.right; ++x) {
            if (main.At(x, y) != ToRgb(back)) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    }
    ASSERT_GE(first, 0) << "no text drawn";
    const int above = first - main.rect.top;
    const int below = main.rect.bottom - 1 - last;
    EXPECT_LE(std::abs(above - below), 4) << above << " above, " << below << " below";
}

TEST(SkinTextLabels, HiddenDisabledOrShapelessLabelsAreNotDrawnButLoseTheirMark)
{
    const std::vector<void (*)(SkinTextLabel&)> cases = {
        [](SkinTextLabel& label) { label.bVisible = false; },
        [](SkinTextLabel& label) { label.bEnabled = false; },
        [](SkinTextLabel& label) { label.region.Release(); },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        LabelOnTop main;
        main.label->bBackground = true;
        main.label->crBackground[0] = main.label->crBackground[1] = kRed;
        cases[i](*main.label);
        main.record->m_Panels[Panel_Top]->bDirty = true;
        main.Compose();
        EXPECT_FALSE(main.label->bDirty) << "case " << i;
        const int x = main.rect.right - 3;
        const int y = main.rect.bottom - 3;
        EXPECT_EQ(main.At(x, y), main.Base(x, y)) << "case " << i;
    }
}

TEST(SkinBufferSnapshot, TheOldPictureShowsUnderWhatIsRedrawnAfterTheWindowGrew)
{
    MainWindow main;
    SkinnedWindowRecord& record = *main.record;
    const int width = record.m_nWidth;
    const int height = record.m_nHeight;
    const std::vector<Rgb> before = Pixels(record.m_BackBuffer);

    // Twice before anything is composed: the first picture must survive both.
    const HWND window = main.window.GetSafeHwnd();
    SetWindowPos(window, nullptr, 0, 0, width, height + 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    main.manager.SkinBuffer_Recreate(record);
    SetWindowPos(window, nullptr, 0, 0, width, height + 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    main.manager.SkinBuffer_Recreate(record);
    ASSERT_NE(record.m_pSnapshot, nullptr);
    EXPECT_EQ(record.m_BackBuffer.GetHeight(), height + 20);

    // The bottom panel moved down by 20 pixels and is the only element marked.
    SkinPanel& bottom = *record.m_Panels[Panel_Bottom];
    RECT box = bottom.region.GetBox();
    const HRGN moved = bottom.region.Get(true, nullptr);
    OffsetRgn(moved, 0, 20);
    OffsetRect(&box, 0, 20);
    bottom.region.Set(moved, box);
    bottom.bDirty = true;
    RECT drawn{};
    const HDC dc = record.m_BackBuffer.GetDC("test");
    main.manager.SkinBuffer_Update2(drawn, record, dc);
    record.m_BackBuffer.ReleaseDC(dc);
    EXPECT_EQ(record.m_pSnapshot, nullptr);
    EXPECT_EQ(drawn.left, 0);
    EXPECT_EQ(drawn.top, 0);
    EXPECT_EQ(drawn.right, width);
    EXPECT_EQ(drawn.bottom, box.bottom);

    const RECT old = RECT{box.left, box.top - 20, box.right, box.bottom - 20};
    int mismatched = 0;
    for (int y = 0; y < box.top; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb was = before[static_cast<size_t>(y * width + x)];
            mismatched += BufferPixel(record.m_BackBuffer, x, y) != was;
        }
    }
    EXPECT_EQ(mismatched, 0) << "above the moved panel the old picture stays";
    // The panel itself is drawn from the skin at its new place.
    const int x = (box.left + box.right) / 2;
    const int y = box.top + 1;
    ASSERT_TRUE(InRegion(bottom.region, x, y));
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, x, y), PixelOf(Resource(700), x, old.top + 1));
}

TEST(SkinBufferSnapshot, APaintShowsItOnceAndDropsIt)
{
    MainWindow main;
    SkinnedWindowRecord& record = *main.record;
    main.manager.SkinBuffer_Recreate(record);
    ASSERT_NE(record.m_pSnapshot, nullptr);
    CSkinBitmapBuffer screen;
    screen.CreateBlank(record.m_nWidth, record.m_nHeight, "screen");
    const HDC dc = screen.GetDC("test");
    main.manager.PaintBuffer(record, dc);
    screen.ReleaseDC(dc);
    EXPECT_EQ(record.m_pSnapshot, nullptr);

    // The next composition draws only what is marked, not the old picture again.
    SkinPanel& bottom = *record.m_Panels[Panel_Bottom];
    bottom.bDirty = true;
    RECT drawn{};
    const HDC buffer = record.m_BackBuffer.GetDC("test");
    main.manager.SkinBuffer_Update2(drawn, record, buffer);
    record.m_BackBuffer.ReleaseDC(buffer);
    const RECT& box = bottom.region.GetBox();
    EXPECT_EQ(drawn.top, box.top);
    EXPECT_EQ(BufferPixel(record.m_BackBuffer, 5, 5), (Rgb{0, 0, 0}));
}

// The main window with the two bars' tasks, made suspended, on its own timers.
struct MainWindowWithTasks : MainWindow {
    MainWindowWithTasks()
    {
        SetTaskTimerHost(&host);
        GTaskMgr = &tasks;
        const auto idle = [](HWND, UINT, UINT_PTR, DWORD) {};
        tasks.AddTask("VolumeSync", idle, 150, true, TASK_KIND_TIMER);
        tasks.AddTask("SeekSync", idle, 75, true, TASK_KIND_TIMER);
    }
    ~MainWindowWithTasks()
    {
        tasks.RemoveAllTasks();
        GTaskMgr = nullptr;
        SetTaskTimerHost(nullptr);
    }

    WindowTaskTimerHost host{window.GetSafeHwnd()};
    TaskMgr tasks;
};

TEST(SkinProgbarOnScreen, ABarIsDrawnAndItsTaskRunsOnlyWhileTheWindowShowsIt)
{
    MainWindowWithTasks main;
    TaskMgr& tasks = main.tasks;
    SkinnedWindowRecord& record = *main.record;
    SkinProgbar& seek = *record.m_Progbars[Progbar_Seek];
    EXPECT_TRUE(seek.bOnScreen);
    const RECT box = seek.region.GetBox();
    // A pixel of the bar that differs between its first and its last frame,
    // where neither frame shows the window's base beneath the bar.
    const int frames = seek.frames.GetFrameCount();
    const auto apart = [](Rgb a, Rgb b) { return std::abs(a.g - b.g) + std::abs(a.b - b.b) > 20; };
    int px = -1;
    int py = -1;
    for (int y = box.top; y < box.bottom && px < 0; ++y) {
        for (int x = box.left; x < box.right && px < 0; ++x) {
            seek.nPosition = 0;
            const Rgb first = ProgbarPixel(seek, x, y);
            seek.nPosition = frames - 1;
            const Rgb last = ProgbarPixel(seek, x, y);
            const Rgb base = PixelOf(Resource(700), x, y);
            if (InRegion(seek.region, x, y) && std::abs(last.r - first.r) > 10 && apart(last, base) &&
                apart(first, base)) {
                px = x;
                py = y;
            }
        }
    }
    ASSERT_GE(px, 0);
    seek.nPosition = 0;
    const Rgb shown = BufferPixel(record.m_BackBuffer, px, py);

    const auto moveTo = [&](int position) {
        seek.nPosition = position;
        seek.bDirty = true;
        main.manager.SkinBuffer_Update(record, false);
    };
    const auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    // Hidden, as in the tray: the periodic check takes the bars off screen.
    main.window.ShowWindow(SW_HIDE);
    main.manager.UpdateProgbarSyncTasks("test");
    EXPECT_FALSE(seek.bOnScreen);
    EXPECT_FALSE(tasks.IsTaskExecuting("SeekSync"));
    EXPECT_FALSE(tasks.IsTaskExecuting("VolumeSync"));
    // A change while nobody sees the bar asks again, and is not drawn.
    moveTo(frames - 1);
    EXPECT_FALSE(seek.bOnScreen);
    EXPECT_FALSE(seek.bDirty);
    EXPECT_FALSE(near(BufferPixel(record.m_BackBuffer, px, py), ProgbarPixel(seek, px, py)));

    // Shown again: the check that finds it seen asks for the redraw itself.
    main.window.ShowWindow(SW_SHOW);
    main.manager.UpdateProgbarSyncTasks("test");
    EXPECT_TRUE(seek.bOnScreen);
    EXPECT_TRUE(tasks.IsTaskExecuting("SeekSync"));
    EXPECT_TRUE(record.m_nState & SkinnedWindowRecord::kUpdatePending);
    CSkinMgr::RecordTimerProc(main.window.GetSafeHwnd(), WM_TIMER, record.m_nTimerID, 0);
    EXPECT_TRUE(near(BufferPixel(record.m_BackBuffer, px, py), ProgbarPixel(seek, px, py)));

    main.window.ShowWindow(SW_MINIMIZE);
    main.manager.UpdateProgbarSyncTasks("test");
    moveTo(0);
    EXPECT_FALSE(seek.bOnScreen);
    EXPECT_FALSE(near(BufferPixel(record.m_BackBuffer, px, py), shown));
    main.window.ShowWindow(SW_RESTORE);
    moveTo(0);
    EXPECT_TRUE(seek.bOnScreen);
    EXPECT_TRUE(near(BufferPixel(record.m_BackBuffer, px, py), shown));
}

TEST(SkinDeferredUpdate, TheTimerRunsOnlyWhileAnUpdateWaits)
{
    MainWindow main;
    SkinnedWindowRecord& record = *main.record;
    const HWND window = main.window.GetSafeHwnd();
    // Once its first picture is composed, a window with nothing to compose
    // has no timer that wakes the program.
    ASSERT_TRUE(PumpUntil([&] { return record.m_nTimerID == 0; }));
    PumpWaiting();
    EXPECT_EQ(record.m_nTimerID, 0u);

    CSkinMgr::RequestDeferredUpdate(record, true);
    const UINT_PTR armed = record.m_nTimerID;
    ASSERT_NE(armed, 0u);
    CSkinMgr::RequestDeferredUpdate(record, false);
    EXPECT_EQ(record.m_nTimerID, armed);  // a second request joins the first
    ASSERT_TRUE(PumpUntil([&] { return !(record.m_nState & SkinnedWindowRecord::kUpdatePending); }));
    EXPECT_EQ(record.m_nTimerID, 0u);
    EXPECT_FALSE(KillTimer(window, armed));

    // The next request arms it again.
    CSkinMgr::RequestDeferredUpdate(record, true);
    EXPECT_NE(record.m_nTimerID, 0u);
    ASSERT_TRUE(PumpUntil([&] { return record.m_nTimerID == 0; }));
}

TEST(SkinRectVisible, OnlyWhatTheShownWindowCanShowCounts)
{
    MainWindow main;
    const CWnd* window = &main.window;
    const int w = main.record->m_nWidth;
    const int h = main.record->m_nHeight;
    struct Case {
        RECT rect;
        bool visible;
    };
    const Case cases[] = {
        {{10, 10, 20, 20}, true},
        {{0, 0, w, h}, true},
        {{-50, -50, w + 50, h + 50}, true},  // around the whole window
        {{w - 1, h - 1, w + 10, h + 10}, true},
        {{w, 0, w + 10, 10}, false},  // just right of it
        {{0, h, 10, h + 10}, false},  // just below it
        {{-10, -10, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(main.manager.IsRectVisible(window, c.rect), c.visible)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    const RECT inside{10, 10, 20, 20};
    main.window.ShowWindow(SW_MINIMIZE);
    EXPECT_FALSE(main.manager.IsRectVisible(window, inside));
    main.window.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(main.manager.IsRectVisible(window, inside));
    main.window.ShowWindow(SW_HIDE);
    EXPECT_FALSE(main.manager.IsRectVisible(window, inside));
    EXPECT_FALSE(main.manager.IsRectVisible(nullptr, inside));
}

TEST(SkinRecordLookup, NoWindowMeansTheMainWindowAndADialogIsFoundWithoutIt)
{
    FakeRuntimeServices services;
    CSkinMgr manager;
    ASSERT_TRUE(manager.LoadDefaultConfig());
    CSkinWnd dialog;
    ASSERT_TRUE(dialog.Create(POINT{0, 0}, 100, 80, 1, 1, "Dialog", nullptr));
    SkinnedWindowRecord* found = nullptr;
    EXPECT_FALSE(manager.LookupRecord(nullptr, found)) << "no main window yet";
    // A box shown while the main window has no record still paints.
    ASSERT_TRUE(manager.LookupRecord(&dialog, found));
    EXPECT_EQ(found, CSkinMgr::FindRecord(&dialog));

    CSkinWnd main;
    ASSERT_TRUE(main.Create(POINT{0, 0}, 50, 50, 1, 1, "Dialog", nullptr));
    manager.AttachSkin(&main, false, true, "QuorixWnd");
    ASSERT_TRUE(manager.LookupRecord(nullptr, found));
    EXPECT_EQ(found, manager.GetMainRecord());
    ASSERT_TRUE(manager.LookupRecord(&dialog, found));
    EXPECT_EQ(found, CSkinMgr::FindRecord(&dialog));
    ASSERT_TRUE(manager.LookupRecordByHandle(dialog.GetSafeHwnd(), found));
    EXPECT_EQ(found, CSkinMgr::FindRecord(&dialog));
    EXPECT_TRUE(manager.IsSkinned(&dialog));

    // A window without a skin, and one that is gone.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_FALSE(manager.IsSkinned(&plain));
    dialog.DestroyWindow();
    EXPECT_FALSE(manager.LookupRecord(&dialog, found));
    plain.DestroyWindow();
    manager.ExitSystem();
}
