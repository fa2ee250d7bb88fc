/*
 * Shows or hides the controls of one option category and lays out the pages whose blocks fold open
 * and shut. ShowCategory works from the category's button number and derives the page, scrollbar
 * and static from it. The OnMore methods expect m_expanded to be flipped already: they renew the
 * caption, shift the control groups and let UpdatePageHeight fit the scrollbar, while the rows
 * themselves appear or vanish through ShowCategory.
 */
#include "dialogs/options/OptionsDialog.h"

#include "platform/win32/Window.h"
#include "runtime/windows/WindowUtils.h"

namespace {

// The rows the Playlist page's Hybernate block hides.
constexpr int kPlayedSongRows[] = {16, 17, 18, 19};
constexpr int kTrayButtonRows[] = {34, 35, 36, 37, 38, 39};

void ShowControl(CWnd& control, bool show) { control.ShowWindow(show ? SW_SHOW : SW_HIDE); }

void CloseDropdown(CSkinCombobox& box)
{
    if (box.GetDropdown().IsShown())
        box.GetDropdown().Hide();
    box.UpdateHover();
}

}  // namespace

// Indexes count from kFirstCategory, so button 7 works on m_pages[3]. Dropdowns are closed when a
// page is shown as well as when it is hidden, so no list stays open across a change of page.
void COptionsDialog::ShowCategory(int button, bool show)
{
    if (button < kFirstCategory || button > kLastCategory)
        return;
    m_buttons[static_cast<size_t>(button)].SetBold(show);
    const int category = button - kFirstCategory;
    ShowControl(m_statics[static_cast<size_t>(category)], show);
    if (category < kOptionScrollPages) {
        ShowControl(m_pages[static_cast<size_t>(category)], show);
        m_scrollbars[static_cast<size_t>(category)].Show(show);
    }
    switch (button) {
    case 4:
        for (int box = 0; box <= 3; ++box)
            CloseDropdown(m_comboboxes[static_cast<size_t>(box)]);
        break;
    case 6:
        for (int box = 4; box <= 7; ++box)
            CloseDropdown(m_comboboxes[static_cast<size_t>(box)]);
        break;
    case 7: {
        // The inner rows need both flags: boxes 16 to 19 stay hidden while the outer block is
        // shut, even if their own flag is set.
        const bool block = show && m_expanded[kHybernate];
        ShowControl(m_checkboxes[15], block);
        ShowControl(m_buttons[22], block);
        for (int box : kPlayedSongRows)
            ShowControl(m_checkboxes[static_cast<size_t>(box)], block && m_expanded[kHybernatePlayedSong]);
        ShowControl(m_checkboxes[20], block);
        ShowControl(m_checkboxes[21], block);
        InvalidateFrameAround(m_pages[3].m_hWnd, m_textFields[3].m_hWnd);
        break;
    }
    case 8: CloseDropdown(m_comboboxes[8]); break;
    case 9: InvalidateFrameAround(m_pages[5].m_hWnd, m_textFields[4].m_hWnd); break;
    case 10:
        for (int box : kTrayButtonRows)
            ShowControl(m_checkboxes[static_cast<size_t>(box)], show && m_expanded[kTrayControl]);
        break;
    case 11: CloseDropdown(m_comboboxes[9]); break;
    case 12:
    case 13: {
        const size_t list = button == 12 ? 3 : 4;
        // Button 12 takes list 3 with buttons 32 and 33; button 13 takes list 4 with 34 and 35.
        const size_t first = button == 12 ? 32 : 34;
        InvalidateFrameAround(m_hWnd, m_lists[list].m_hWnd);
        ShowControl(m_lists[list], show);
        ShowControl(m_buttons[first], show);
        ShowControl(m_buttons[first + 1], show);
        break;
    }
    default: break;
    }
}

void COptionsDialog::OnScrollChange(int page)
{
    if (page < 0 || page >= kOptionScrollPages)
        return;
    CSkinScrollInterior& interior = m_pages[static_cast<size_t>(page)];
    CSkinScrollbar& scrollbar = m_scrollbars[static_cast<size_t>(page)];
    const int height = interior.ComputeHeight();
    const int visible = m_container.GetHeight();
    if (height > visible) {
        // The position is a percentage of the part that does not fit: height 900, visible 600 and
        // position 50 give y = -150.
        const int y = -static_cast<int>(scrollbar.GetPos() * 0.01 * (height - visible));
        ::SetWindowPos(interior.m_hWnd, HWND_TOP, 0, y, 0, 0, SWP_NOSIZE);
    } else {
        scrollbar.SetPos(0.0f, true, false);
    }
}

int COptionsDialog::RowUnit() { return static_cast<int>(m_checkboxes[14].GetIdealSize().cy) + 2; }

void COptionsDialog::UpdateMoreCaption(Block block)
{
    const size_t button = block == kHybernate ? 21 : block == kHybernatePlayedSong ? 22 : 31;
    m_buttons[button].SetText(
        LanguageText(m_expanded[block] ? "QuorixLang.Options.Button|Less" : "QuorixLang.Options.Button|More", ""));
}

// The peak size is the visible share of the page, 600 of 900 giving about 0.67; a height of 0
// skips the division. With enableScrollbar false the enabled state stays as it was.
void COptionsDialog::UpdatePageHeight(int page, bool enableScrollbar)
{
    CSkinScrollInterior& interior = m_pages[static_cast<size_t>(page)];
    CSkinScrollbar& scrollbar = m_scrollbars[static_cast<size_t>(page)];
    interior.UpdateHeight();
    const int height = interior.ComputeHeight();
    const int visible = m_container.GetHeight();
    if (height > 0)
        scrollbar.SetPeakSize(static_cast<float>(visible) / static_cast<float>(height));
    if (enableScrollbar)
        scrollbar.SetEnabled(height > visible);
}

// Offsets count from the fully open layout, so 0 puts a group back. With a row unit of 20,
// shutting the block places group B 140 higher; opening it while the inner block is shut places
// both groups 80 higher.
void COptionsDialog::OnMorePlaylist()
{
    UpdateMoreCaption(kHybernate);
    InvalidateFrameAround(m_pages[3].m_hWnd, m_textFields[3].m_hWnd);
    const int u = RowUnit();
    if (m_expanded[kHybernate]) {
        const int dy = m_expanded[kHybernatePlayedSong] ? 0 : -4 * u;
        m_groupA.MoveAll(0, dy);
        m_groupB.MoveAll(0, dy);
    } else {
        m_groupB.MoveAll(0, -7 * u);
    }
    UpdatePageHeight(3, true);
}

// kHybernate needs no test here, because button 22 is shown only while that block is open.
void COptionsDialog::OnMoreHybernate()
{
    UpdateMoreCaption(kHybernatePlayedSong);
    InvalidateFrameAround(m_pages[3].m_hWnd, m_textFields[3].m_hWnd);
    const int dy = m_expanded[kHybernatePlayedSong] ? 0 : -4 * RowUnit();
    m_groupA.MoveAll(0, dy);
    m_groupB.MoveAll(0, dy);
    UpdatePageHeight(3, true);
}

void COptionsDialog::OnMoreTrayControl()
{
    UpdateMoreCaption(kTrayControl);
    // Six row units match the six boxes in kTrayButtonRows.
    m_groupT.MoveAll(0, m_expanded[kTrayControl] ? 0 : -6 * RowUnit());
    UpdatePageHeight(6, false);
}
