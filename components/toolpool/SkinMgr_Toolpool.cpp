/*
 * Builds and runs a tool window whose two pages lie in one clipping frame, with a tab button, a
 * caption and a scroll bar for each. Create makes it hidden, lays out the frame, fills the pages,
 * fits the scroll bars to them and only then posts the message that shows it. The skin controls
 * report to the window by messages, and the handlers pass these on to the page, equalizer or
 * recorder methods. The page number is the common index into the tabs, captions, interiors and
 * scroll bars, so their order must stay the same. The visible state is kept in a setting that Show
 * writes and Create reads.
 */
#include "components/toolpool/SkinMgr_Toolpool.h"

#include "config/ConfigStores.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/GdiHelpers.h"
#include "skin/controls/controls/SkinWheelTakers.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/manager/window/SkinComponentPlacement.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>

// Set by Create once the window exists, so it stays null when the window cannot be made.
CSkinMgr_Toolpool* GToolpool = nullptr;

namespace {

// Places a window shown at start-up beside the main window once the main
// window has its own place.
constexpr UINT WM_TOOLPOOL_PLACEBESIDE = WM_USER + 0x30;

// In percent of the scrollable height, as ScrollPage reads positions on a scale of 0 to 100.
constexpr float kScrollStep = 5.0f;

COLORREF SkinColor(int index)
{
    // Without a skin manager the colour is 0, which is black.
    return GSkinMgr ? GSkinMgr->GetColor(index) : 0;
}

int Height(const RECT& rect) { return rect.bottom - rect.top; }
int Width(const RECT& rect) { return rect.right - rect.left; }

}  // namespace

// The list and slide messages are answered with 0 by OnIgnored, which ends their routing here,
// before the map of CSkinWnd.
BEGIN_MESSAGE_MAP(CSkinMgr_Toolpool, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEWHEEL()
    ON_WM_SYSCOMMAND()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_SKIN_COMBO_SELCHANGE, OnComboSelChange)
    ON_MESSAGE(WM_SKIN_SCROLL_POSCHANGED, OnScrollPosChanged)
    ON_MESSAGE(WM_SKIN_BUTTON_CLICKED, OnButtonClicked)
    ON_MESSAGE(WM_SKIN_CHECKBOX_TOGGLED, OnCheckboxToggled)
    ON_MESSAGE(WM_SKIN_DYNALINE_CHANGED, OnDynalineChanged)
    ON_MESSAGE(WM_SKIN_LIST_ACTIVATE, OnIgnored)
    ON_MESSAGE(WM_SKIN_LIST_DBLCLK, OnIgnored)
    ON_MESSAGE(WM_SKIN_LIST_MCLICK, OnIgnored)
    ON_MESSAGE(WM_SKIN_LIST_CONTEXTMENU, OnIgnored)
    ON_MESSAGE(WM_SKIN_SLIDE_VALUECHANGED, OnIgnored)
    ON_MESSAGE(WM_TOOLPOOL_PLACEBESIDE, OnPlaceBeside)
    ON_EN_CHANGE(CSkinMgr_Toolpool::kPathEditId, OnPathChanged)
END_MESSAGE_MAP()

CSkinMgr_Toolpool::~CSkinMgr_Toolpool()
{
    // Clears the global only if it still points to this window, so another one that has taken the
    // place stays registered.
    if (GToolpool == this)
        GToolpool = nullptr;
}

HWND CSkinMgr_Toolpool::Create(CWnd* parent, KeyRouter keys)
{
    m_KeyRouter = std::move(keys);
    m_nButtonWidth = CSkinButton::GetGranularWidth(100);
    m_nButtonHeight = CSkinButton::GetMinHeight(20);
    const bool enabled = g_ConfigSettings.GetValue(kToolpoolEnabledSetting).GetVariant(0).GetBool();
    // Made hidden: a window shown at start-up waits for the main window's place.
    if (!CSkinWnd::Create(POINT{0, 0}, 4 * m_nButtonWidth + 75, 400, 0, 1, "SkinMgr_Toolpool", parent))
        return nullptr;
    SetWindowText("Toolpool");
    GToolpool = this;

    // Has to come before the frame, tabs and captions, which are all placed relative to
    // m_rcClient.
    GetClientArea(m_rcClient);
    CreatePageFrame();

    const int clientHeight = Height(m_rcClient);
    // Centres the two tabs in the area above the bottom line that OnPaint draws. A client height
    // of 380 and buttons 20 high give 174 - 25 - 5 = 144.
    m_nTabTop = (clientHeight - m_nButtonHeight - 11) / 2 - (2 * m_nButtonHeight + 10) / 2 - 5;
    const int tabLeft = m_rcClient.left + 5;
    int tabTop = m_rcClient.top + m_nTabTop + 5;
    const char* tabs[] = {"Equalizer", "Recorder"};
    for (int tab = 0; tab < 2; ++tab) {
        CSkinButton& button = m_Buttons[static_cast<size_t>(tab)];
        // The button's id is its page number, which lets OnButtonClicked pass it straight to
        // SwitchPage.
        button.Create(this, tabs[tab], tabLeft, tabTop, tabLeft + m_nButtonWidth, tabTop + m_nButtonHeight,
                      CSkinButton::kBitmap, tab);
        button.SetSendCommand(false);
        tabTop += m_nButtonHeight + 5;
    }

    const char* captions[] = {"Equalizer", "StreamRecorder"};
    const int captionLeft = m_rcClient.left + m_nButtonWidth + 14;
    for (int page = 0; page < 2; ++page) {
        // The captions take the first two labels because ShowPage finds a page's caption by the
        // page number.
        CSkinStatic& caption = m_Statics[static_cast<size_t>(page)];
        caption.Create(captions[page], 0, captionLeft, m_rcClient.top + 3, m_rcClient.right - 3, m_rcClient.top + 19,
                       this, 0, 90);
        caption.SetFontWeight(700);
        caption.SetColor(1, SkinColor(50));
        caption.SetColor(0, SkinColor(55));
    }

    CreateEqualizerPage();
    CreateRecorderPage();
    // Fitting needs the finished pages, as the height of a page is computed from the child named
    // here as its lowest.
    FitPage(Page_Equalizer, &m_Combobox);
    FitPage(Page_Recorder, &m_Buttons[Button_Action]);

    ApplyEqualizerState();
    m_nCurrentPage = Page_Equalizer;
    SwitchPage(Page_Equalizer);
    Recorder_RefreshNow();
    // Posted rather than sent, so the window is still hidden when Create returns and OnPlaceBeside
    // runs later from the message loop.
    if (enabled)
        PostMessage(WM_TOOLPOOL_PLACEBESIDE);
    return m_hWnd;
}

void CSkinMgr_Toolpool::CreatePageFrame()
{
    const CBitmap_Skin* bar = GSkinMgr ? GSkinMgr->GetScrollbarBitmap(0) : nullptr;
    const int barWidth = bar ? bar->GetWidth() : 0;
    const int left = m_rcClient.left + m_nButtonWidth + 11;
    const int top = m_rcClient.top + 32;
    // Leaves room for the tabs on the left and the scroll bar on the right. A client width of 475,
    // buttons of 100 and a bar of 16 give 348, so the frame runs from 111 to 459 and the bar fills
    // the rest.
    const int width = Width(m_rcClient) - m_nButtonWidth - barWidth - 11;
    const int height = Height(m_rcClient) - m_nButtonHeight - 53;
    m_rcPages = RECT{left, top, left + width, top + height};
    m_Container.Create(left, top, left + width, top + height, this);
    for (int page = 0; page < 2; ++page) {
        // The interiors are children of the container, which clips them, while the scroll bars
        // belong to the window itself and stay in place when a page moves.
        m_Interiors[static_cast<size_t>(page)].Create(0, 0, width, height, &m_Container, page);
        CSkinScrollbar& scrollbar = m_Scrollbars[static_cast<size_t>(page)];
        scrollbar.Create(this, m_rcPages.right, top - 3, height + 6, page);
        scrollbar.SetStepValue(kScrollStep);
    }
}

void CSkinMgr_Toolpool::FitPage(int page, CWnd* lastChild)
{
    CSkinScrollInterior& interior = m_Interiors[static_cast<size_t>(page)];
    interior.SetBottomChild(lastChild, TRUE);
    const int frame = m_Container.GetHeight();
    // At least 1, so an empty page cannot cause a division by zero below.
    const int inside = std::max(interior.ComputeHeight(), 1);
    CSkinScrollbar& scrollbar = m_Scrollbars[static_cast<size_t>(page)];
    // The visible share of the page: a frame of 300 over contents of 400 gives 0.75. Contents that
    // fit give 1 and disable the bar.
    scrollbar.SetPeakSize(std::min(1.0f, static_cast<float>(frame) / static_cast<float>(inside)));
    scrollbar.SetEnabled(inside > frame);
}

void CSkinMgr_Toolpool::SwitchPage(int page)
{
    m_nPreviousPage = m_nCurrentPage;
    m_nCurrentPage = page;
    m_Container.ShowWindow(SW_SHOW);
    // 1 - page names the other page only as long as there are exactly two. It is hidden first, so
    // the two never show in the frame together.
    ShowPage(1 - page, false);
    ShowPage(page, true);
}

void CSkinMgr_Toolpool::ShowPage(int page, bool show)
{
    const size_t at = static_cast<size_t>(page);
    m_Buttons[at].SetBold(show);
    m_Statics[at].ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_Interiors[at].ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_Scrollbars[at].Show(show);
    // An open preset list is hidden separately, so that it does not stay up over the recorder
    // page.
    if (page == Page_Equalizer && !show && m_Combobox.GetDropdown().IsShown())
        m_Combobox.GetDropdown().Hide();
}

void CSkinMgr_Toolpool::ScrollPage(int page)
{
    CSkinScrollInterior& interior = m_Interiors[static_cast<size_t>(page)];
    CSkinScrollbar& scrollbar = m_Scrollbars[static_cast<size_t>(page)];
    const int inside = interior.ComputeHeight();
    const int frame = m_Container.GetHeight();
    // With nothing to scroll the bar goes back to 0, and leaving here keeps the offset below from
    // turning positive.
    if (inside <= frame) {
        scrollbar.SetPos(0.0f, true, false);
        return;
    }
    // The page moves up by the scrolled share of its hidden part: position 50 with contents of 400
    // in a frame of 300 gives y = -50.
    const int y = -static_cast<int>(std::trunc(scrollbar.GetPos() * static_cast<float>(inside - frame) * 0.01f));
    interior.SetWindowPos(nullptr, 0, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CSkinMgr_Toolpool::IsVisible() const
{
    return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

void CSkinMgr_Toolpool::Show(bool show)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // The setting is written only when the visibility really changes; the next Create reads it to
    // decide whether the window comes up by itself.
    if (IsVisible() != show) {
        ShowWindow(show ? SW_SHOW : SW_HIDE);
        g_ConfigSettings.GetValue(kToolpoolEnabledSetting).SetFirstBool(show);
    }
    if (GSkinMgr)
        GSkinMgr->UpdateButton(nullptr, kToolpoolButton);
}

void CSkinMgr_Toolpool::PlaceBesideOwner()
{
    // Set before anything can fail, so placing is tried once only, even without a usable owner.
    m_bPlaced = true;
    if (!m_parent || !m_parent->GetSafeHwnd())
        return;
    RECT owner{};
    ::GetWindowRect(m_parent->GetSafeHwnd(), &owner);
    RECT work{};
    // This is the work area of the primary monitor, without the taskbar.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Right of the main window, or left of it where the right has no room;
    // on a screen too narrow for both, as far right as it stays on screen.
    int x = owner.right;
    // With a work area of 0 to 1920 and a width of 475, an owner from 1000 to 1500 would need
    // 1975, so x becomes 525. An owner from 200 to 1500 has no room on either side, and x becomes
    // 1445.
    if (x + m_windowWidth > work.right)
        x = owner.left - m_windowWidth >= work.left ? owner.left - m_windowWidth
                                                     : std::max(work.left, work.right - m_windowWidth);
    SetWindowPos(nullptr, x, owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Flush beside the main window it is docked there, as if dragged there,
    // and moves with it until the user drags it away.
    const bool flush = x == owner.right || x + m_windowWidth == owner.left;
    if (!flush || !GSkinMgr || !GSkinMgr->IsDocking())
        return;
    SkinnedWindowRecord* main = GSkinMgr->GetMainRecord();
    SkinnedWindowRecord* own = CSkinMgr::FindRecord(this);
    // Docks only if both windows have records and the owner is the main window itself.
    if (main && own && CSkinMgr::FindRecord(m_parent) == main)
        GSkinMgr->Dock(*main, *own);
}

// WM_SHOWWINDOW arrives before the window appears, so it is moved while still unseen.
void CSkinMgr_Toolpool::OnShowWindow(BOOL show, UINT)
{
    // Shown the first time, by whichever way, it comes up beside the main
    // window; after that it stays where the user put it.
    if (show && !m_bPlaced)
        PlaceBesideOwner();
}

LRESULT CSkinMgr_Toolpool::OnPlaceBeside(WPARAM, LPARAM)
{
    // The user may have shown it by now; then it is placed already.
    if (!IsVisible())
        Show(true);
    return 0;
}

BOOL CSkinMgr_Toolpool::PreTranslateMessage(MSG* msg)
{
    // A key that the router takes goes no further, neither to the dialog keys nor to the focused
    // control.
    if (m_KeyRouter && m_KeyRouter(msg))
        return TRUE;
    return CSkinWnd::PreTranslateMessage(msg);
}

void CSkinMgr_Toolpool::Dialog_OnOkay() {}

void CSkinMgr_Toolpool::OnCancel() {}

void CSkinMgr_Toolpool::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    AFMemoryDC dc(&paint, &client);
    PaintSkin(&dc);
    const COLORREF line = SkinColor(51);
    const RECT& c = m_rcClient;
    const int w = Width(c);
    const int h = Height(c);
    // Sits at the same button height + 11 above the bottom that Create uses to centre the tabs;
    // change both together.
    FillSolidRectXYWH(dc.m_hDC, c.left + 3, c.bottom - m_nButtonHeight - 11, w - 6, 1, line);
    FillSolidRectXYWH(dc.m_hDC, c.left + m_nButtonWidth + 14, c.top + 21, w - m_nButtonWidth - 17, 1, line);
    // The line between tabs and pages starts 3 pixels below the top and ends 3 above the bottom
    // line.
    FillSolidRectXYWH(dc.m_hDC, c.left + m_nButtonWidth + 10, c.top + 3, 1, h - m_nButtonHeight - 17, line);
}

BOOL CSkinMgr_Toolpool::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // The wheel message carries screen coordinates, which WindowFromPoint expects and which can be
    // passed on unchanged.
    const HWND under = ::WindowFromPoint(POINT{point.x, point.y});
    // Its pages do not scroll by the wheel: the control under the cursor takes it.
    if (under && under != m_hWnd && SkinControlTakesWheel(under, false))
        ::SendMessageA(under, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(point.x, point.y));
    return TRUE;
}

void CSkinMgr_Toolpool::OnSysCommand(UINT id, LPARAM)
{
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing. Closing only hides the window, and the controls keep their state.
    if ((id & 0xFFF0) == SC_CLOSE) {
        Show(false);
        return;
    }
    Default();
}

LRESULT CSkinMgr_Toolpool::OnComboSelChange(WPARAM, LPARAM)
{
    Equalizer_PresetChosen();
    return 0;
}

LRESULT CSkinMgr_Toolpool::OnScrollPosChanged(WPARAM page, LPARAM)
{
    // WPARAM is unsigned, so this one comparison keeps the index inside the two-element page
    // arrays.
    if (page <= Page_Recorder)
        ScrollPage(static_cast<int>(page));
    return 0;
}

LRESULT CSkinMgr_Toolpool::OnButtonClicked(WPARAM index, LPARAM)
{
    switch (index) {
    case Button_TabEqualizer:
    case Button_TabRecorder: SwitchPage(static_cast<int>(index)); break;
    case Button_Browse: Recorder_Browse(); break;
    case Button_Action: Recorder_Action(); break;
    default: break;
    }
    return 0;
}

LRESULT CSkinMgr_Toolpool::OnCheckboxToggled(WPARAM, LPARAM)
{
    Equalizer_EnableToggled();
    return 0;
}

LRESULT CSkinMgr_Toolpool::OnDynalineChanged(WPARAM, LPARAM)
{
    Equalizer_CurveEdited();
    return 0;
}

// EN_CHANGE comes after the edit has taken the new text, so the filter works on what is already in
// the control, whether typed or pasted.
void CSkinMgr_Toolpool::OnPathChanged()
{
    m_Edit.FilterText();
}
