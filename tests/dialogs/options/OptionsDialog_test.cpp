/*
 * Drives a live options dialog through queued stages and checks what it shows, where its controls
 * stand, what it remembers and what it paints. RunStages takes the steps in order: OpenOptions,
 * then WhenOpen callbacks that receive the dialog, and in the first test a WhenClosed callback
 * that reads the stored settings. A click on button 3 (Cancel) ends an opening, so it has to be
 * the last action of that opening's final callback. Controls are reached by number, and the
 * expected positions are mostly worked out from other controls' rectangles instead of fixed
 * pixels. Each test ends by checking the unfinished flag once the stages have returned.
 */
#include "tests/dialogs/options/OptionsAppFixture.h"

#include "config/ConfigStores.h"
#include "platform/win32/Gdi.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

// The order matters, because the position c here also picks the category button 4 + c, the title
// label c and, for the first eight entries, page and scrollbar c. Category numbers are the button
// numbers: "XVF" is c = 4, so its button and category are 8 and its page is 4. Skin and Language,
// the last two, are checked through lists 3 and 4 instead of a page.
constexpr const char* kCategories[] = {"General", "Playback", "AlphaSplash", "Playlist", "XVF",
                                       "Loading", "TrayControl", "Association", "Skin", "Language"};

// IsWindowVisible also looks at the parent windows, so a control on a page that is not shown
// counts as hidden even when its own visible style is set. Check a row's visibility only while its
// page is the current one.
bool Visible(const CWnd& window) { return window.m_hWnd && ::IsWindowVisible(window.m_hWnd); }

// The distance from one checkbox row to the next: the ideal height of a checkbox plus the gap of 2
// pixels. The tests multiply it by a number of rows to predict how far a block pushes the controls
// below it.
int RowUnit(COptionsDialog& d) { return static_cast<int>(d.GetCheckbox(14).GetIdealSize().cy) + 2; }

// Reads one pixel in the client coordinates of the window passed in, so a point taken from a
// control's rectangle must go with the window that rectangle is relative to. UpdateWindow comes
// first because a pending repaint would otherwise leave old pixels to be read.
COLORREF Pixel(const CWnd& window, int x, int y)
{
    ::UpdateWindow(window.m_hWnd);
    const HDC dc = ::GetDC(window.m_hWnd);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window.m_hWnd, dc);
    return color;
}

class OptionsDialogTest : public OptionsAppFixture {};

TEST_F(OptionsDialogTest, FirstOpeningShowsGeneralWithEveryPageBuiltFromTheTable)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            CString text;
            d.GetWindowText(text);
            EXPECT_STREQ(text, "Options");
            EXPECT_EQ(d.GetCurrentCategory(), 4) << "a first run opens on General";
            for (int c = 0; c < 10; ++c) {
                EXPECT_STREQ(d.GetButton(4 + c).GetText(), kCategories[c]);
                EXPECT_EQ(Visible(d.GetStatic(c)), c == 0) << kCategories[c];
                // Stops at eight because the last two categories are not checked for a page or a
                // scrollbar.
                if (c < 8) {
                    EXPECT_EQ(Visible(d.GetPage(c)), c == 0) << kCategories[c];
                    EXPECT_FLOAT_EQ(d.GetScrollbar(c).GetPos(), 0.0f);
                }
            }
            EXPECT_STREQ(d.GetStatic(0).GetText(), "General Settings");
            EXPECT_STREQ(d.GetButton(3).GetText(), "Cancel");
            EXPECT_FALSE(Visible(d.GetList(3))) << "the skin list belongs to the Skin page";

            // General: rows under each other, combo boxes on their values, the slidebar's labels.
            EXPECT_EQ(d.GetCheckbox(0).GetRect().left, 10);
            EXPECT_EQ(d.GetCheckbox(0).GetRect().top, 0);
            EXPECT_EQ(d.GetCheckbox(1).GetRect().top, d.GetCheckbox(0).GetRect().bottom + 2);
            EXPECT_STREQ(d.GetCombobox(0).GetText(), "WaveOut");
            EXPECT_STREQ(d.GetStatic(114).GetText(), "Volumecontrol:");
            EXPECT_EQ(d.GetTextField(0).GetRect().top, d.GetStatic(28).GetRect().top) << "the field on its label's row";
            // Slidebar k owns three labels from 42 + 3 * k on: the caption with the current value,
            // then the low end, then the high end. For k = 0 these are 42, 43 and 44; for k = 10
            // the caption is 72 and the low end 73.
            EXPECT_STREQ(d.GetStatic(42).GetText(), "Updateinterval: 60 sec");
            EXPECT_STREQ(d.GetStatic(43).GetText(), "5 sec");
            EXPECT_STREQ(d.GetStatic(44).GetText(), "3600 sec");
            const RECT slider = d.GetSlidebar(0).GetRect();
            EXPECT_GT(slider.bottom - slider.top, 0) << "the skin gives the slider its height";
            EXPECT_EQ(d.GetStatic(43).GetRect().top, slider.bottom);

            // AlphaSplash: decimals from the step, signed values, colour fields in a contrasting text.
            EXPECT_STREQ(d.GetStatic(42 + 3 * 5).GetText(), "Height: 3.1 %");
            EXPECT_STREQ(d.GetStatic(42 + 3 * 4).GetText(), "Width: 70 %");
            EXPECT_STREQ(d.GetStatic(42 + 3 * 10).GetText(), "Font-Size-Offset: +15 %");
            // The literal is split because a hex escape takes in as many hex digits as follow it;
            // unsplit, the 0 would become part of \xB1. The two bytes are the plus-minus sign in
            // UTF-8.
            EXPECT_STREQ(d.GetStatic(42 + 3 * 11).GetText(), "Font-Vertical-Offset: \xC2\xB1" "0 %");
            EXPECT_STREQ(d.GetStatic(42 + 3 * 10 + 1).GetText(), "-100 %");
            EXPECT_STREQ(d.GetStatic(33).GetText(), "#FFFFFF");
            EXPECT_EQ(d.GetStatic(33).GetColor(0), RGB(0, 0, 0));
            EXPECT_STREQ(d.GetStatic(39).GetText(), "#2A2A2A");
            EXPECT_EQ(d.GetStatic(39).GetColor(0), RGB(255, 255, 255));
            EXPECT_EQ(d.GetStatic(15).GetRect().top, d.GetTextField(2).GetRect().bottom + 10 + 1)
                << "a row under a framed field stands one pixel lower";
            // Filled from the fonts of the machine that runs the test, so the expected count and
            // selection follow what is installed.
            FontFaceList fonts;
            fonts.Fill();
            EXPECT_EQ(d.GetCombobox(5).GetCount(), static_cast<int>(fonts.GetFaces().size()));
            EXPECT_EQ(d.GetCombobox(5).GetCurSel(), fonts.Find("Courier New")) << "the face, or none when it is missing";

            // Playlist: the collapsed Hybernate block hides its rows and lifts the rest.
            EXPECT_STREQ(d.GetButton(21).GetText(), "\xC2\xBB  more");
            // With the block closed, checkbox 22 moves up to the very top where the first hidden
            // row, checkbox 15, was laid out.
            EXPECT_EQ(d.GetCheckbox(22).GetRect().top, d.GetCheckbox(15).GetRect().top);
            EXPECT_STREQ(d.GetButton(26).GetText(), "\xE1");

            // Association: three file types share the first row of the grid.
            const int B = d.GetCheckbox(15).GetRect().left - 12;
            EXPECT_GT(B, 0) << "sub-options stand indented by the box";
            EXPECT_EQ(d.GetCheckbox(43).GetRect().left, 10);
            EXPECT_EQ(d.GetCheckbox(44).GetRect().left, B + 60);
            EXPECT_EQ(d.GetCheckbox(45).GetRect().left, 2 * B + 110);
            EXPECT_EQ(d.GetCheckbox(16).GetRect().left, 2 * B + 14);
            EXPECT_EQ(d.GetCheckbox(44).GetRect().top, d.GetCheckbox(43).GetRect().top);
            EXPECT_EQ(d.GetCheckbox(43).GetRect().top, d.GetCheckbox(42).GetRect().bottom + 6);
            EXPECT_EQ(d.GetCheckbox(46).GetRect().top, d.GetCheckbox(45).GetRect().bottom + 2);
            EXPECT_EQ(d.GetCheckbox(46).GetRect().left, 10);
            // A fresh desktop gives no file type to the player.
            EXPECT_FALSE(d.GetCheckbox(41).GetCheck());
            EXPECT_TRUE(d.GetCheckbox(42).GetCheck());

            // Skin and Language: the built-in ones are in use.
            EXPECT_STREQ(d.GetList(3).GetItemText(0), "Default [Internal]");
            EXPECT_EQ(d.GetList(3).GetSel(), 0);
            EXPECT_STREQ(d.GetList(4).GetItemText(0), "English [Internal]");
            EXPECT_EQ(d.GetList(4).GetSel(), 0);

            // Leaves an unsaved change behind, so that the closed stage can tell from
            // window:docking whether Cancel dropped it.
            Click(d.GetCheckbox(0));
            EXPECT_FALSE(d.GetCheckbox(0).GetCheck());
            Click(d.GetButton(3));
        }),
        WhenClosed([] {
            EXPECT_TRUE(g_ConfigSettings.GetValue("quorix_cfg/window:docking").GetVariant(0).GetBool())
                << "Cancel writes no option";
            EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/options:last_category").GetVariant(0).GetInt(), 4);

            // Opened for one category (as the visual effects open it), it is not remembered.
            FontFaceList fonts;
            {
                // The font list is declared outside this block and so outlives the dialog built on
                // it. Category 8 differs from the stored 4, which makes an unwanted save visible
                // in the check after the block.
                COptionsDialog forXvf(fonts);
                forXvf.Show(8);
                EXPECT_EQ(forXvf.GetCurrentCategory(), 8);
                EXPECT_TRUE(Visible(forXvf.GetPage(4)));
                forXvf.DestroyWindow();
            }
            EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/options:last_category").GetVariant(0).GetInt(), 4);
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsDialogTest, CategoriesBlocksAndScrollPositionsComeBackOnTheNextOpening)
{
    // Filled during the first opening and compared during the second, so they live outside the
    // callbacks, which capture them by reference.
    int playedSongTop = 0, removeOnErrorBuilt = 0, trayTop = 0, alphaSplashTop = 0;
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            const int u = RowUnit(d);
            playedSongTop = d.GetCheckbox(15).GetRect().top;
            // Where checkbox 22 stands with both blocks open: seven rows below checkbox 15. With a
            // row unit of 15 and checkbox 15 at 100, that is 205; closing the inner block takes
            // out four rows and gives 145.
            removeOnErrorBuilt = playedSongTop + 7 * u;

            Click(d.GetButton(12));
            EXPECT_EQ(d.GetCurrentCategory(), 12);
            EXPECT_FALSE(Visible(d.GetContainer()));
            EXPECT_TRUE(Visible(d.GetList(3)));
            EXPECT_FALSE(d.GetButton(0).IsEnabled()) << "Defaults is off for the Skin page";

            Click(d.GetButton(7));
            EXPECT_EQ(d.GetPreviousCategory(), 12);
            EXPECT_TRUE(Visible(d.GetPage(3)));
            EXPECT_TRUE(d.GetButton(0).IsEnabled());
            EXPECT_FALSE(Visible(d.GetCheckbox(15)));

            // Opening the outer block with the inner one closed: four rows stay hidden.
            Click(d.GetButton(21));
            EXPECT_STREQ(d.GetButton(21).GetText(), "\xC2\xBB  less");
            EXPECT_TRUE(Visible(d.GetCheckbox(15)));
            EXPECT_FALSE(Visible(d.GetCheckbox(16)));
            EXPECT_EQ(d.GetCheckbox(20).GetRect().top, d.GetCheckbox(15).GetRect().bottom + 2);
            EXPECT_EQ(d.GetCheckbox(22).GetRect().top, removeOnErrorBuilt - 4 * u);
            Click(d.GetButton(22));
            EXPECT_TRUE(Visible(d.GetCheckbox(16)));
            EXPECT_EQ(d.GetCheckbox(22).GetRect().top, removeOnErrorBuilt);
            // Calls the handler directly instead of clicking button 21. The position is compared
            // after the second call, so a shift that added up from call to call would show.
            d.OnMorePlaylist();
            d.OnMorePlaylist();
            EXPECT_EQ(d.GetCheckbox(22).GetRect().top, removeOnErrorBuilt) << "the same state twice moves nothing";

            Click(d.GetButton(10));
            // Must be read before button 31 opens the block, as it is the base for the shift of
            // six rows expected both below and after reopening.
            trayTop = d.GetCheckbox(40).GetRect().top;
            Click(d.GetButton(31));
            EXPECT_TRUE(Visible(d.GetCheckbox(34)));
            EXPECT_EQ(d.GetCheckbox(40).GetRect().top, trayTop + 6 * u);

            // The Playback page fits the view: its bar is off and snaps back.
            CSkinScrollbar& playback = d.GetScrollbar(1);
            EXPECT_FALSE(playback.IsEnabled());
            // Pages 1 and 2 are scrolled here while category 10 stays the current one. Switching
            // pages for this would change the category that the second opening is expected to
            // restore.
            playback.SetPos(50.0f, true, true);
            EXPECT_FLOAT_EQ(playback.GetPos(), 0.0f);
            RECT shortPage{}, container{};
            ::GetWindowRect(d.GetPage(1).m_hWnd, &shortPage);
            ::GetWindowRect(d.GetContainer().m_hWnd, &container);
            EXPECT_EQ(shortPage.top, container.top);

            // The AlphaSplash page is taller than the view: its bar moves it.
            CSkinScrollbar& bar = d.GetScrollbar(2);
            EXPECT_TRUE(bar.IsEnabled());
            bar.SetPos(50.0f, true, true);
            RECT page{};
            ::GetWindowRect(d.GetPage(2).m_hWnd, &page);
            RECT view{};
            ::GetWindowRect(d.GetContainer().m_hWnd, &view);
            // Taken relative to the container, so the value can be compared in the next opening
            // wherever the dialog then stands on the screen. A negative value means the page has
            // moved up.
            alphaSplashTop = page.top - view.top;
            EXPECT_LT(alphaSplashTop, 0);
            Click(d.GetButton(3));
        }),
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            // The first opening ended with Cancel, yet its category, open blocks and scroll
            // positions are expected back: this view state is kept apart from the option values,
            // which Cancel drops.
            EXPECT_EQ(d.GetCurrentCategory(), 10) << "the page shown last";
            EXPECT_TRUE(Visible(d.GetPage(6)));
            EXPECT_TRUE(d.IsExpanded(COptionsDialog::kHybernate));
            EXPECT_TRUE(d.IsExpanded(COptionsDialog::kHybernatePlayedSong));
            EXPECT_TRUE(d.IsExpanded(COptionsDialog::kTrayControl));
            EXPECT_TRUE(Visible(d.GetCheckbox(34)));
            EXPECT_EQ(d.GetCheckbox(40).GetRect().top, trayTop + 6 * RowUnit(d));
            EXPECT_EQ(d.GetCheckbox(22).GetRect().top, removeOnErrorBuilt);
            EXPECT_FLOAT_EQ(d.GetScrollbar(2).GetPos(), 50.0f);
            RECT page{};
            ::GetWindowRect(d.GetPage(2).m_hWnd, &page);
            RECT view{};
            ::GetWindowRect(d.GetContainer().m_hWnd, &view);
            EXPECT_EQ(page.top - view.top, alphaSplashTop);
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsDialogTest, TheWheelMovesTheControlUnderThePointerOrThePageItLiesOn)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(6));
            CSkinScrollbar& bar = d.GetScrollbar(2);
            RECT r{};
            ::GetWindowRect(bar.m_hWnd, &r);
            // WM_MOUSEWHEEL carries screen coordinates, so window rectangles are used without
            // conversion. The message goes to the dialog and not to the control, which puts the
            // dialog's own routing to the test. The delta sits in the high word as a signed 16-bit
            // value: -120, one notch towards the user, is passed as 0xFF88.
            const LPARAM onBar = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), onBar);
            const float moved = bar.GetPos();
            EXPECT_GT(moved, 0.0f);
            ::GetWindowRect(d.GetButton(4).m_hWnd, &r);
            ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                           MAKELPARAM(r.left + 2, r.top + 2));
            EXPECT_FLOAT_EQ(bar.GetPos(), moved) << "over a category button the wheel does nothing";
            // Elsewhere over the page it scrolls the page, either way.
            ::GetWindowRect(d.GetContainer().m_hWnd, &r);
            ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                           MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2));
            EXPECT_GT(bar.GetPos(), moved) << "over the page the wheel did nothing";
            const float scrolled = bar.GetPos();
            ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)),
                           MAKELPARAM(r.left + 2, r.top + 10));
            EXPECT_LT(bar.GetPos(), scrolled) << "the wheel turned back did nothing";
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsDialogTest, OverAGreyedOutSlideBarTheWheelScrollsThePage)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(6));
            Click(d.GetCheckbox(10));  // the splash off greys out its sliders
            // Slidebar 4 is the width slider, whose caption is label 42 + 3 * 4.
            CSkinSlidebar& width = d.GetSlidebar(4);
            // A failed ASSERT leaves this callback at once, so the closing click at its end would
            // not be reached.
            ASSERT_FALSE(width.IsEnabled());
            const double value = width.GetValue();
            RECT r{};
            ::GetWindowRect(width.m_hWnd, &r);
            ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                           MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            EXPECT_GT(d.GetScrollbar(2).GetPos(), 0.0f) << "the page did not scroll";
            EXPECT_EQ(width.GetValue(), value);
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

// The splash's width slider and its alignment combo box, on a page that scrolls.
TEST_F(OptionsDialogTest, ASlideBarOrComboBoxTakesTheWheelOnlyWithTheFocusAndOtherwiseThePageScrolls)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(6));
            // Both rounds share one opening, and nothing is reset between them. The combo box
            // round starts on the page as already scrolled, with the focus still on the slide bar,
            // which is why the starting values are read anew.
            for (const bool slider : {true, false}) {
                SCOPED_TRACE(slider ? "slide bar" : "combo box");
                // The cast gives both branches the common base type; the conditional could not
                // join the two control types by itself.
                CSkinCtrl& control = slider ? static_cast<CSkinCtrl&>(d.GetSlidebar(4)) : d.GetCombobox(4);
                const auto value = [&] {
                    return slider ? d.GetSlidebar(4).GetValue() : d.GetCombobox(4).GetList().GetCursor();
                };
                const auto before = value();
                const auto wheel = [&](short delta) {
                    // Read again for each turn, because the first one scrolls the page and takes
                    // the control to another place on the screen.
                    RECT r{};
                    ::GetWindowRect(control.m_hWnd, &r);
                    ::SendMessageA(d.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                                   MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                };
                const float top = d.GetScrollbar(2).GetPos();
                wheel(-120);
                const float scrolled = d.GetScrollbar(2).GetPos();
                EXPECT_GT(scrolled, top) << "the page did not scroll";
                EXPECT_EQ(value(), before) << "taken without the focus";
                // Has to follow the first turn, which needs the control without the focus. From
                // here on the same point must change the value and leave the page where it is.
                control.SetFocus();
                wheel(120);
                EXPECT_NE(value(), before) << "not taken with the focus";
                EXPECT_FLOAT_EQ(d.GetScrollbar(2).GetPos(), scrolled);
            }
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

TEST_F(OptionsDialogTest, PaintsTheSeparatorsPagesAndListFrameInTheSkinsColours)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetButton(11));
        }),
        WhenOpen([](COptionsDialog& d) {
            SkinControlsServices& skin = GetSkinControlsServices();
            RECT area{};
            d.GetClientArea(area);
            const RECT& page = d.GetPageRect();
            // This is the top edge of button 0; the separator is expected six pixels above it.
            const int buttonBottom = d.GetButton(0).GetRect().top;
            EXPECT_EQ(Pixel(d, page.left - 1, area.top + 10), skin.GetColor(51)) << "the line beside the categories";
            EXPECT_EQ(Pixel(d, area.left + 20, buttonBottom - 6), skin.GetColor(51)) << "the line over the buttons";
            EXPECT_EQ(Pixel(d, page.left + 40, area.top + 21), skin.GetColor(51)) << "the line under the title";
            const CSkinScrollInterior& association = d.GetPage(7);
            // Falls inside the gap of 6 pixels between checkbox 42 and the file type grid. The
            // rectangle is relative to the page, so the pixel is read from the page window and not
            // from the dialog.
            const int bar = d.GetCheckbox(42).GetRect().bottom + 3;
            EXPECT_EQ(Pixel(association, 8, bar), skin.GetColor(51)) << "the bar under Uncheck all starts in colour 51";
            EXPECT_EQ(Pixel(association, 8, bar + 1), skin.GetColor(50)) << "the page's own colour";
            Click(d.GetButton(12));
        }),
        WhenOpen([](COptionsDialog& d) {
            // The frame lies one pixel outside the list's rectangle, on the dialog's own surface,
            // so the dialog is the window to read.
            const RECT list = d.GetList(3).GetRect();
            EXPECT_EQ(Pixel(d, list.left - 1, list.top + 10), GetSkinControlsServices().GetColor(99))
                << "the frame round the skin list";
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

}  // namespace
