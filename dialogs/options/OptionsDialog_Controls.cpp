/*
 * Answers the notifications that the dialog's controls send. The message handlers take the
 * control's number from wParam and pass it to a plain method, which can also be called directly.
 * List handlers keep the buttons in step with the cursor row, while combobox and slider handlers
 * update the sample label, m_statics[31], and the settings of a running splash preview. Those two
 * write no stored setting; they restart the preview timer after changing the preview.
 */
#include "dialogs/options/OptionsDialog.h"

#include "components/osd/AlphaSplashMgr.h"
#include "components/xvf/PluginMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "dialogs/DialogsServices.h"
#include "skin/manager/SkinMgr.h"

#include <cmath>

LRESULT COptionsDialog::OnCheckboxToggled(WPARAM wParam, LPARAM)
{
    OnCheckboxNotify(static_cast<int>(wParam));
    return 0;
}

LRESULT COptionsDialog::OnListActivated(WPARAM wParam, LPARAM)
{
    OnListActivate(static_cast<int>(wParam));
    return 0;
}

LRESULT COptionsDialog::OnListDoubleClicked(WPARAM wParam, LPARAM)
{
    OnListDoubleClick(static_cast<int>(wParam));
    return 0;
}

LRESULT COptionsDialog::OnComboSelChanged(WPARAM wParam, LPARAM)
{
    OnComboChange(static_cast<int>(wParam));
    return 0;
}

LRESULT COptionsDialog::OnSliderValueChanged(WPARAM wParam, LPARAM)
{
    OnSliderChange(static_cast<int>(wParam));
    return 0;
}

// Box 33 governs boxes 34 to 40. Only their enabled state changes, so their check marks survive
// switching it off and on.
void COptionsDialog::UpdateTrayControls()
{
    const bool on = m_checkboxes[33].GetCheck();
    for (int box = 34; box <= 40; ++box)
        m_checkboxes[static_cast<size_t>(box)].SetEnabled(on);
}

void COptionsDialog::OnListActivate(int list)
{
    if (list < 0 || list >= kOptionLists)
        return;
    const CSkinListbox& box = m_lists[static_cast<size_t>(list)];
    const int row = box.GetCursor();
    switch (list) {
    // A row of -1 means no cursor and disables all four buttons. Button 26 needs a row above and
    // 27 a row below: of three rows, the first disables 26 and the last disables 27.
    case 0:
        m_buttons[24].SetEnabled(row >= 0);
        m_buttons[25].SetEnabled(row >= 0);
        m_buttons[26].SetEnabled(row > 0);
        m_buttons[27].SetEnabled(row >= 0 && row < box.GetCount() - 1);
        break;
    case 1: {
        // Item data of -1 marks a row that stands for no plugin; the buttons then keep their
        // state.
        if (row >= 0 && static_cast<int>(box.GetItemData(row)) == -1)
            break;
        XVF_Info info{};
        PluginMgr* plugins = GetDialogsServices().GetPlugins();
        // If any link in this chain fails, found is false and both buttons are disabled.
        const bool found = row >= 0 && plugins && plugins->GetPluginInfo(static_cast<int>(box.GetItemData(row)), info);
        m_buttons[28].SetEnabled(found && info.hasConfig);
        m_buttons[29].SetEnabled(found && info.hasAbout);
        break;
    }
    // Nothing can be applied when the cursor is already on the selected row.
    case 3: m_buttons[32].SetEnabled(row >= 0 && row != box.GetSel()); break;
    case 4: m_buttons[34].SetEnabled(row >= 0 && row != box.GetSel()); break;
    default: break;
    }
}

// For lists 0, 3 and 4 a double click is passed to OnControlNotify under the number of a button
// that OnListActivate manages, so both routes share one action.
void COptionsDialog::OnListDoubleClick(int list)
{
    if (list < 0 || list >= kOptionLists)
        return;
    CSkinListbox& box = m_lists[static_cast<size_t>(list)];
    const int row = box.GetCursor();
    switch (list) {
    case 0:
        if (row >= 0)
            OnControlNotify(24);
        break;
    case 1: {
        CSkinMgr_XVF* xvf = GSkinMgr ? GSkinMgr->m_pXVFWnd : nullptr;
        // The cursor is set only if SelectPlugin succeeds.
        if (row >= 0 && static_cast<int>(box.GetItemData(row)) != -1 && xvf &&
            xvf->SelectPlugin(static_cast<int>(box.GetItemData(row))))
            box.SetCursor(row);
        break;
    }
    case 3: OnControlNotify(32); break;
    case 4: OnControlNotify(34); break;
    default: break;
    }
}

void COptionsDialog::OnComboChange(int index)
{
    // Only comboboxes 4 to 7 affect the splash sample.
    if (index < 4 || index > 7)
        return;
    const CSkinCombobox& box = m_comboboxes[static_cast<size_t>(index)];
    const int item = box.GetCurSel();
    const int value = item >= 0 ? static_cast<int>(box.GetItemValue(item)) : -1;
    CSkinStatic& sample = m_statics[31];
    // Null unless a preview is running, so each use below tests it; the sample label is updated
    // either way.
    AlphaSplashPreviewSettings* preview =
        GAlphaSplashMgr && GAlphaSplashMgr->IsPreview() ? GAlphaSplashMgr->GetPreviewSettings() : nullptr;
    switch (index) {
    case 4:
        if (preview && item >= 0)
            preview->alignment = static_cast<BYTE>(value);
        break;
    case 5:
        if (item >= 0)
            sample.SetFontName(GetSplashFontFace());
        if (preview)
            preview->fontFaceName = GetSplashFontFace();
        break;
    case 6:
        if (item >= 0 && value >= 0 && value <= 3) {
            // The value packs two choices: 2 and 3 are bold (700), 1 and 3 set the style to 1.
            // Value 3 therefore gives both.
            sample.SetFontWeight(value >= 2 ? 700 : 400);
            sample.SetFontStyle(value % 2 == 1 ? 1 : 0);
        }
        if (preview)
            preview->fontStyle = GetSplashFontStyle();
        break;
    case 7:
        if (item >= 0 && value >= 0 && value <= 3)
            sample.SetText(value == 2 ? "QUORIX" : value == 3 ? "quorix" : "Quorix");
        if (preview)
            preview->fontCase = GetSplashFontCase();
        break;
    default: break;
    }
    if (preview)
        GAlphaSplashMgr->StartPreviewTimer();
}

void COptionsDialog::OnSliderChange(int index)
{
    if (index < 4 || index > 12)
        return;
    const double value = m_slidebars[static_cast<size_t>(index)].GetValue();
    // Drops the fraction toward zero, so -2.7 becomes -2. Height, case 5, and vertical offset,
    // case 6, keep the full value.
    const int whole = static_cast<int>(std::trunc(value));
    if (GAlphaSplashMgr && GAlphaSplashMgr->IsPreview()) {
        if (AlphaSplashPreviewSettings* preview = GAlphaSplashMgr->GetPreviewSettings()) {
            switch (index) {
            case 4: preview->width = whole; break;
            case 5: preview->height = static_cast<float>(value); break;
            case 6: preview->verticalOffset = static_cast<float>(value); break;
            case 7: preview->borderHeight = static_cast<BYTE>(whole); break;
            case 8: preview->fadeWidth = whole; break;
            case 9: preview->maximumAlpha = whole; break;
            case 10: preview->fontSizeOffset = whole; break;
            case 11: preview->fontVerticalOffset = whole; break;
            case 12: preview->outlineSize = whole; break;
            default: break;
            }
            GAlphaSplashMgr->StartPreviewTimer();
        }
    }
    CSkinStatic& sample = m_statics[31];
    if (index == 10) {
        const RECT r = sample.GetRect();
        const int h = r.bottom - r.top;
        // The base size is four times the label height, changed by the slider's percentage: height
        // 73 and value 10 give 292 + 29 = 321, in integer arithmetic.
        sample.SetFontSize(4 * h + (4 * whole * h) / 100);
    } else if (index == 11) {
        sample.SetTextOffset(whole);
    }
}

// Maps the window id back to a field through the table; an id that matches no row does nothing.
void COptionsDialog::OnEditChange(int id)
{
    for (int field = 0; field < kOptionTextFields; ++field)
        if (FindOptionControl(OptionKind::TextField, field)->id == id)
            m_textFields[static_cast<size_t>(field)].FilterText();
}
