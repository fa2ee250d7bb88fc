/*
 * Builds the options window, restores its remembered state, routes the mouse wheel and paints the
 * dividing lines. Create runs in a fixed order: sizes, buttons, pages, layout groups, loaded
 * values, scroll positions and last the category to show. Messages from the controls are unpacked
 * into plain calls such as OnControlNotify and OnScrollChange, which Create also uses to bring the
 * window into its first state. The destructor writes the remembered state back, and s_open lets
 * static code find the open dialog.
 */
#include "dialogs/options/OptionsDialog.h"

#include "config/ConfigStores.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Window.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/controls/SkinWheelTakers.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/images/Bitmap_Skin.h"
#include "skin/controls/SkinControlsServices.h"

#include <algorithm>
#include <string>

namespace {

// RestoreScrollPositions and RememberState both go through this path, so a page finds its own
// position again.
std::string ScrollPath(int page) { return std::string("quorix_cfg/options/scroll_position:") + OptionScrollKey(page); }

// Indexed by Block, so the order must follow that enum: entry 2 belongs to kTrayControl.
constexpr const char* kExpandedPaths[3] = {"quorix_cfg/options/expanded:playlist_hybernate",
                                           "quorix_cfg/options/expanded:playlist_hybernate_played_song",
                                           "quorix_cfg/options/expanded:tray_control_enabled"};

}  // namespace

BEGIN_MESSAGE_MAP(COptionsDialog, CSkinWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(WM_SKIN_LIST_MCLICK, OnIgnored)
    ON_MESSAGE(WM_SKIN_LIST_CONTEXTMENU, OnIgnored)
    ON_MESSAGE(WM_SKIN_BUTTON_CLICKED, OnButtonClicked)
    ON_MESSAGE(WM_SKIN_SCROLL_POSCHANGED, OnScrollPosChanged)
    ON_MESSAGE(WM_SKIN_CHECKBOX_TOGGLED, OnCheckboxToggled)
    ON_MESSAGE(WM_SKIN_LIST_ACTIVATE, OnListActivated)
    ON_MESSAGE(WM_SKIN_LIST_DBLCLK, OnListDoubleClicked)
    ON_MESSAGE(WM_SKIN_COMBO_SELCHANGE, OnComboSelChanged)
    ON_MESSAGE(WM_SKIN_SLIDE_VALUECHANGED, OnSliderValueChanged)
    ON_CONTROL_RANGE(EN_CHANGE, 584, 612, OnEditChange)
END_MESSAGE_MAP()

COptionsDialog::COptionsDialog(FontFaceList& fonts) : m_fonts(fonts)
{
    for (int block = 0; block < 3; ++block)
        m_expanded[block] = g_ConfigSettings.GetValue(kExpandedPaths[block]).GetVariant(0).GetBool();
}

COptionsDialog::~COptionsDialog()
{
    // Without a created window the scroll bars hold no positions worth keeping, and saving them
    // would overwrite the remembered ones.
    if (m_created)
        RememberState();
    // Clears only its own entry, so a dialog that never got as far as registering does not
    // unregister another.
    if (s_open == this)
        s_open = nullptr;
}

void COptionsDialog::RememberState()
{
    // A category forced by Show is not remembered, nor is the initial -1.
    if (!m_openedForCategory && m_currentCategory >= kFirstCategory)
        g_ConfigSettings.GetValue("quorix_cfg/options:last_category").GetVariant(0).SetInt(m_currentCategory);
    for (int block = 0; block < 3; ++block)
        g_ConfigSettings.GetValue(kExpandedPaths[block]).GetVariant(0).SetBool(m_expanded[block]);
    for (int page = 0; page < kOptionScrollPages; ++page)
        g_ConfigSettings.GetValue(ScrollPath(page).c_str()).GetVariant(0).SetFloat(m_scrollbars[static_cast<size_t>(page)].GetPos());
}

void COptionsDialog::Show(int category)
{
    m_currentCategory = category;
    // Set before Create, which would otherwise replace the category with the remembered one.
    m_openedForCategory = true;
    Create();
}

void COptionsDialog::Create()
{
    m_buttonWidth = CSkinButton::GetGranularWidth(100);
    m_buttonHeight = CSkinButton::GetMinHeight(20);
    const int W = m_buttonWidth, H = m_buttonHeight;
    // The window grows with the skin's buttons: a width of 100 and a height of 20 give 475 by 435.
    if (!CSkinWnd::Create(std::nullopt, 4 * W + 75, H + 415, 1, 0, "OptionsDialog", AfxGetMainWnd()))
        return;
    SetWindowText("Options");
    s_open = this;
    GetClientArea(m_client);
    // Sub-options are indented by the room the check box's box takes.
    const CBitmap_Skin* box = GetSkinControlsServices().GetCheckboxBitmap(CSkinCheckbox::kNormal, false);
    m_boxOffset = CSkinCheckbox::GetBoxOffset().x + (box ? box->GetWidth() : 0);

    CreateFrameButtons();
    CreatePages();
    // A group records each rectangle at the moment its control is added, so the pages must be
    // built by now, and the More/Less blocks may shift things only afterwards.
    FillLayoutGroups();
    ApplyLoadedState();
    RestoreScrollPositions();
    // A remembered number outside 4 to 13 goes to the nearest category, so 0 opens category 4.
    if (!m_openedForCategory)
        m_currentCategory = std::clamp(
            g_ConfigSettings.GetValue("quorix_cfg/options:last_category").GetVariant(0).GetInt(), kFirstCategory,
            kLastCategory);
    OnControlNotify(m_currentCategory);
}

void COptionsDialog::CreateFrameButtons()
{
    // Fourteen buttons: the ten categories from index 4 on and the four before them.
    for (int i = 0; i <= kLastCategory; ++i)
        CreateButton(i, nullptr, 0);
}

void COptionsDialog::CreatePages()
{
    const int W = m_buttonWidth, H = m_buttonHeight;
    const RECT& c = m_client;
    CBitmap_Skin* bar = GetSkinControlsServices().GetScrollbarBitmap(0);
    // Without a scroll bar bitmap the bars get no width and the page takes their room.
    const int S = bar ? bar->GetWidth() : 0;
    m_pageRect.left = c.left + W + 11;
    m_pageRect.top = c.top + 32;
    // In a client area 475 wide, with W = 100 and S = 15, the page runs from 111 to 460 and its
    // scroll bar from there to 475, the right edge. The height taken off below leaves the page 10
    // above the bottom dividing line.
    m_pageRect.right = m_pageRect.left + (c.right - c.left) - W - S - 11;
    m_pageRect.bottom = m_pageRect.top + (c.bottom - c.top) - H - 53;
    m_pageWidth = m_pageRect.right - m_pageRect.left;
    const int height = m_pageRect.bottom - m_pageRect.top;

    m_container.Create(m_pageRect.left, m_pageRect.top, m_pageRect.right, m_pageRect.bottom, this);
    for (int page = 0; page < kOptionScrollPages; ++page) {
        CSkinScrollInterior& interior = m_pages[static_cast<size_t>(page)];
        // Positions are relative to the container, and each page starts hidden until its category
        // is shown.
        interior.Create(0, 0, m_pageWidth, height, &m_container, page);
        interior.ShowWindow(SW_HIDE);
        CSkinScrollbar& scrollbar = m_scrollbars[static_cast<size_t>(page)];
        scrollbar.CreateFromRect(this, m_pageRect.right, m_pageRect.top - 3, m_pageRect.right + S, m_pageRect.bottom + 3,
                                 page);
        scrollbar.SetStepValue(5.0f);
        scrollbar.Show(false);
    }
    m_pages[7].SetPaintCallback(PaintAssociationPage, 0);
    // Three passes, because rows need their page's window and a page's height is known only once
    // its rows stand. This pass also covers the categories without a scrolling page.
    for (int page = 0; page < kOptionCategories; ++page)
        BuildPage(page);
    for (int page = 0; page < kOptionScrollPages; ++page)
        UpdatePageHeight(page, true);
}

void COptionsDialog::ApplyLoadedState()
{
    // The font sample shows the chosen face, style and case; the formatter
    // buttons and the dependent controls follow the loaded values.
    for (int box : {5, 6, 7})
        OnComboChange(box);
    OnListActivate(0);
    // The handlers read each box's state as it stands, so this replays the effect of a toggle
    // without changing the loaded value.
    for (int id : {4, 5, 6, 8, 9, 10, 11, 14, 25, 43})
        OnCheckboxNotify(id);
    OnMoreHybernate();
    OnMorePlaylist();
    UpdateTrayControls();
    OnMoreTrayControl();
    m_statics[26].ShowWindow(SW_HIDE);
}

void COptionsDialog::RestoreScrollPositions()
{
    for (int page = 0; page < kOptionScrollPages; ++page) {
        const float position = g_ConfigSettings.GetValue(ScrollPath(page).c_str()).GetVariant(0).GetFloat();
        // A stored position outside 0 to 100 is pulled to the nearer end; OnScrollChange then
        // places the page to match.
        m_scrollbars[static_cast<size_t>(page)].SetPos(std::clamp(position, 0.0f, 100.0f), true, false);
        OnScrollChange(page);
    }
}

LRESULT COptionsDialog::OnButtonClicked(WPARAM wParam, LPARAM)
{
    OnControlNotify(static_cast<int>(wParam));
    return 0;
}

LRESULT COptionsDialog::OnScrollPosChanged(WPARAM wParam, LPARAM)
{
    OnScrollChange(static_cast<int>(wParam));
    return 0;
}

BOOL COptionsDialog::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // A control that does not take the wheel hands it back to its parent; the
    // guard keeps that from coming round again.
    if (m_inWheel)
        return FALSE;
    // Category 4 is page 0 and 11 is page 7; 12 and 13 give 8 and 9, which have no scroll bar and
    // fail the range check.
    const int page = m_currentCategory - kFirstCategory;
    const bool scrollPage = page >= 0 && page < kOptionScrollPages;
    const bool scrolls = scrollPage && m_scrollbars[static_cast<size_t>(page)].IsEnabled();
    HWND under = ::WindowFromPoint(point);
    // A control that takes the wheel itself gets the message directly; the case below covers the
    // bare dialog and the controls that do not.
    if (!under || under == m_hWnd || !SkinControlTakesWheel(under, scrolls)) {
        // Anywhere else on a scrolling page the wheel scrolls the page, as its scroll bar would.
        POINT inDialog = point;
        ::ScreenToClient(m_hWnd, &inDialog);
        // The wheel's point is in screen coordinates and m_pageRect in the dialog's, hence the
        // conversion. Off the page the message is reported as not handled.
        if (!scrollPage || !::PtInRect(&m_pageRect, inDialog))
            return FALSE;
        under = m_scrollbars[static_cast<size_t>(page)].GetSafeHwnd();
        if (!under)
            return FALSE;
    }
    // SendMessage returns only after the receiver is done, so the flag covers any message it hands
    // back in between.
    m_inWheel = true;
    ::SendMessageA(under, WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y));
    m_inWheel = false;
    return TRUE;
}

void COptionsDialog::OnPaint()
{
    CPaintDC paint(this);
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
    SkinControlsServices& skin = GetSkinControlsServices();
    const COLORREF line = skin.GetColor(51);
    const RECT& c = m_client;
    const int W = m_buttonWidth, H = m_buttonHeight;
    FillSolidRectXYWH(dc.m_hDC, c.left + 3, c.bottom - H - 11, (c.right - c.left) - 6, 1, line);
    FillSolidRectXYWH(dc.m_hDC, c.left + W + 14, c.top + 21, (c.right - c.left) - W - 17, 1, line);
    // The vertical line ends 3 above the bottom one: it starts at 3 and is the client height less
    // H + 17 long, while the bottom line lies H + 11 above the edge.
    FillSolidRectXYWH(dc.m_hDC, c.left + W + 10, c.top + 3, 1, (c.bottom - c.top) - H - 17, line);
    // These two categories have their lists on the dialog itself, so the frame around the list is
    // painted here and not by a page.
    if (m_currentCategory == 12 || m_currentCategory == 13) {
        const CSkinListbox& list = m_lists[m_currentCategory == 12 ? 3 : 4];
        if (list.m_hWnd)
            DrawFrameAround(dc.m_hDC, m_hWnd, list.m_hWnd, skin.GetColor(99));
    }
}

void COptionsDialog::PaintAssociationPage(CDC* dc, DWORD)
{
    // Two bars under the check-all boxes and under the module types.
    const COptionsDialog* dialog = s_open;
    // The callback is static and gets no dialog passed, so it depends on s_open, which Create sets
    // before the pages are built.
    if (!dialog)
        return;
    SkinControlsServices& skin = GetSkinControlsServices();
    // The bars are placed from the controls' current rectangles, with 8 left free on both sides: a
    // page 349 wide gets bars of 333.
    for (const CSkinCtrl* above : {&dialog->m_checkboxes[42], &dialog->m_checkboxes[57]})
        FillGradient(dc->m_hDC, 8, above->GetRect().bottom + 3, dialog->m_pageWidth - 16, 1, skin.GetColor(51),
                     skin.GetColor(50), 1, 0);
}
