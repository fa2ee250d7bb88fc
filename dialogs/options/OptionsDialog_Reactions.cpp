/*
 * Turns button presses and check-box changes into actions on the dialog. OnControlNotify
 * dispatches by button index and is also called from code, to switch pages or to end a splash
 * preview. OnCheckboxNotify keeps dependent controls in step with their parent box. The formatter
 * methods share one scheme: each row of m_lists[0] carries as item data an index into
 * m_formatters, so rows can be moved or deleted without renumbering the records. Settings are
 * stored only by way of SaveOptions, which has to succeed before the dialog closes as accepted.
 */
#include "dialogs/options/OptionsDialog.h"

#include "components/osd/AlphaSplashMgr.h"
#include "components/xvf/PluginMgr.h"
#include "config/ConfigStores.h"
#include "dialogs/DialogsServices.h"
#include "dialogs/FormaterDialog.h"
#include "platform/mfc/windows/ColorDialog.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/windows/FolderPickerDialog.h"
#include "runtime/windows/WindowUtils.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

#include <string>
#include <string_view>

namespace {

// The colour fields (statics) in the order of their Edit buttons 16 to 20.
constexpr int kColorFields[] = {33, 35, 37, 39, 41};
// Each caption static sits one index before its colour field: 32 names 33, 34 names 35, and so on.
constexpr int kColorNames[] = {32, 34, 36, 38, 40};
// File-type boxes run from 43 to 59 inclusive, 17 in all; the loops and the count behind boxes 41
// and 42 rely on the range having no gaps.
constexpr int kFirstFileType = 43;
constexpr int kLastFileType = 59;

// The extension a file type's box stands for.
std::string FileTypeOf(int box)
{
    // The prefix is cut by length and not compared, so this is meant only for boxes whose setting
    // starts with kAssociationPrefix. A box without a row or setting gives an empty string.
    const OptionControl* row = FindOptionControl(OptionKind::Checkbox, box);
    return row && row->setting ? std::string(row->setting).substr(std::string_view(kAssociationPrefix).size()) : "";
}

void EnableAll(std::initializer_list<CSkinCtrl*> controls, bool enabled)
{
    for (CSkinCtrl* control : controls)
        control->SetEnabled(enabled);
}

}  // namespace

// The base class closes the dialog only after a successful save; a refused value or a failed write
// leaves it open for the user to correct.
void COptionsDialog::Dialog_OnOkay()
{
    if (SaveOptions())
        CSkinWnd::Dialog_OnOkay();
}

void COptionsDialog::OnControlNotify(int button)
{
    switch (button) {
    case 0: LoadOptions(); return;
    case 1:
        // After a change that needs reopening, Apply closes the dialog too. It calls the base
        // class directly because this class's own Dialog_OnOkay would save a second time.
        if (SaveOptions() && m_reopen)
            CSkinWnd::Dialog_OnOkay();
        return;
    case 2: Dialog_OnOkay(); return;
    case 3: OnCancel(); return;
    case 14: BrowseOutputDirectory(); return;
    case 15: TogglePreview(); return;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20: ChooseColor(button); return;
    case 21:
    case 22:
    case 31: ToggleBlock(button); return;
    case 23: NewFormatter(); return;
    case 24: EditFormatter(); return;
    case 25: DeleteFormatter(); return;
    case 26: MoveFormatter(-1); return;
    case 27: MoveFormatter(1); return;
    case 28:
    case 29: {
        const CSkinListbox& list = m_lists[1];
        PluginMgr* plugins = GetDialogsServices().GetPlugins();
        const int row = list.GetCursor();
        // Item data that reads as -1 marks a row with no plug-in index to pass on, so both buttons
        // do nothing there.
        if (!plugins || row < 0 || static_cast<int>(list.GetItemData(row)) == -1)
            return;
        if (button == 28)
            plugins->DisplayConfig(static_cast<int>(list.GetItemData(row)));
        else
            plugins->DisplayAbout(static_cast<int>(list.GetItemData(row)));
        return;
    }
    case 30: SkinMessageBox_Info("OnTitleParser_Help()"); return;
    case 32: ChangeSkin(); return;
    case 33: RefreshSkins(); return;
    case 34: ChangeLanguage(); return;
    case 35: RefreshLanguages(); return;
    default:
        if (button >= kFirstCategory && button <= kLastCategory)
            SwitchCategory(button);
        return;
    }
}

void COptionsDialog::SwitchCategory(int button)
{
    m_previousCategory = m_currentCategory;
    m_currentCategory = button;
    // Categories up to 11 live in the scrolling container; 12 and 13 put their lists straight on
    // the dialog. Button 0 restores defaults through LoadOptions, which handles scroll pages only,
    // so it is disabled for those two.
    const bool scrolling = button <= 11;
    m_buttons[0].SetEnabled(scrolling);
    m_container.ShowWindow(scrolling ? SW_SHOW : SW_HIDE);
    for (int category = kFirstCategory; category <= kLastCategory; ++category)
        ShowCategory(category, category == button);
    // The dialog itself draws only the frame round the skin and language lists.
    if (!scrolling || (m_previousCategory > 11))
        Invalidate(FALSE);
}

void COptionsDialog::ToggleBlock(int button)
{
    const Block block = button == 21 ? kHybernate : button == 22 ? kHybernatePlayedSong : kTrayControl;
    // The flag must flip before the OnMore handlers run, because they read it to choose the
    // caption and the offsets.
    m_expanded[block] = !m_expanded[block];
    if (block == kHybernate)
        OnMorePlaylist();
    else if (block == kHybernatePlayedSong)
        OnMoreHybernate();
    else
        OnMoreTrayControl();
    // Going through the category's own button reruns ShowCategory, which shows or hides the
    // block's rows according to the new flag.
    OnControlNotify(block == kTrayControl ? 10 : 7);
    // The height of page 3 has just changed, so the same scrollbar percentage now means a
    // different offset and has to be applied again.
    if (block != kTrayControl)
        OnScrollChange(3);
}

void COptionsDialog::BrowseOutputDirectory()
{
    CSkinEdit& field = m_textFields[0];
    CFolderPickerDialog picker(field.GetText(),
                               LanguageText("QuorixLang.FileInteraction|StatsExporter.OutputDirectory:Title", ""),
                               LanguageText("QuorixLang.FileInteraction|StatsExporter.OutputDirectory:Help", ""), false);
    picker.m_hOwner = m_hWnd;
    CString chosen;
    if (picker.Browse(chosen))
        field.SetText(chosen);
}

// Flips the preview. The values are read from the controls, not from the stored settings, so the
// user sees changes that have not been saved yet.
void COptionsDialog::TogglePreview()
{
    if (!GAlphaSplashMgr)
        return;
    if (GAlphaSplashMgr->IsPreview()) {
        m_buttons[15].SetText(LanguageText("QuorixLang.Options.AlphaSplash.Button|PreviewSplash.Show", ""));
        GAlphaSplashMgr->SetPreview(nullptr, false);
        return;
    }
    m_buttons[15].SetText(LanguageText("QuorixLang.Options.AlphaSplash.Button|PreviewSplash.Hide", ""));
    auto value = [this](int slider) { return m_slidebars[static_cast<size_t>(slider)].GetValue(); };
    auto whole = [&value](int slider) { return static_cast<int>(value(slider)); };
    AlphaSplashPreviewSettings look;
    look.width = whole(4);
    look.height = static_cast<float>(value(5));
    look.verticalOffset = static_cast<float>(value(6));
    look.borderHeight = static_cast<BYTE>(whole(7));
    look.fadeWidth = whole(8);
    look.maximumAlpha = whole(9);
    // Nothing chosen takes the registered alignment rather than reading past the items.
    const CSkinCombobox& alignment = m_comboboxes[4];
    look.alignment = static_cast<BYTE>(
        alignment.GetCurSel() >= 0
            ? alignment.GetItemValue(alignment.GetCurSel())
            : g_ConfigDefaults.GetValue(FindOptionControl(OptionKind::Combobox, 4)->setting).GetVariant(0).GetInt());
    // The three font getters also serve WriteControls, so preview and saved settings resolve a
    // missing selection in the same way.
    look.fontFaceName = GetSplashFontFace();
    look.fontStyle = GetSplashFontStyle();
    look.fontCase = GetSplashFontCase();
    look.fontSizeOffset = whole(10);
    look.fontVerticalOffset = whole(11);
    look.outlineSize = whole(12);
    // The order must match kColorFields, since the loop pairs them by position: text takes static
    // 33, outline 35, border 37, the fading background 39 and the solid one 41.
    COLORREF* colors[] = {&look.colorText, &look.colorTextOutline, &look.colorBorder, &look.colorBackgroundFade,
                          &look.colorBackgroundSolid};
    for (size_t i = 0; i < 5; ++i)
        *colors[i] = m_statics[static_cast<size_t>(kColorFields[i])].GetColor(1);
    GAlphaSplashMgr->SetPreview(&look, true);
}

void COptionsDialog::ChooseColor(int button)
{
    // Valid only for buttons 16 to 20, which the dispatcher guarantees; button 18, for instance,
    // gives kColorFields[2], static 37.
    const int fieldIndex = kColorFields[button - 16];
    CSkinStatic& field = m_statics[static_cast<size_t>(fieldIndex)];
    CColorDialog chooser(field.GetColor(1), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR, nullptr);
    if (chooser.DoModal() != IDOK)
        return;
    // Colour slot 1 holds the chosen value, and WriteControls and the preview read it back from
    // there. Slot 0 is the one used for the enabled or disabled look.
    field.SetColor(1, chooser.GetColor());
    UpdateColorField(fieldIndex);
}

void COptionsDialog::NewFormatter()
{
    CSkinListbox& list = m_lists[0];
    // The limit counts list rows, not m_formatters, which keeps an empty slot for each deleted
    // record.
    if (list.GetCount() >= kMaxFormatters) {
        SkinMessageBox_Error("Unable to add new Formater, currently only 100 Formater are supported!");
        return;
    }
    CFormaterDialog editor;
    editor.Create(this);
    if (editor.DoModal() != IDOK)
        return;
    auto record = std::make_unique<Formatter>(Formatter{editor.GetName(), editor.GetGroupHead(), editor.GetSongTitle()});
    const int row = list.AddItem((*record)[0], "", TRUE, 1);
    // The index is taken before push_back, so with three records present the new row carries 3,
    // the slot the record then fills.
    list.SetItemData(row, static_cast<DWORD>(m_formatters.size()));
    m_formatters.push_back(std::move(record));
    list.SetCursor(row);
    list.EnsureVisible(row);
    OnListActivate(0);
}

void COptionsDialog::EditFormatter()
{
    CSkinListbox& list = m_lists[0];
    const int row = list.GetCursor();
    Formatter* record = FormatterAt(row);
    if (!record)
        return;
    CFormaterDialog editor;
    editor.SetStrings((*record)[0], (*record)[1], (*record)[2]);
    editor.Create(this);
    if (editor.DoModal() != IDOK)
        return;
    *record = Formatter{editor.GetName(), editor.GetGroupHead(), editor.GetSongTitle()};
    // The record was overwritten in its slot, so the row's index still holds; only the row text
    // has to follow a changed name.
    list.SetItemText(row, (*record)[0]);
    list.Redraw();
    OnListActivate(0);
}

void COptionsDialog::DeleteFormatter()
{
    CSkinListbox& list = m_lists[0];
    const int row = list.GetCursor();
    const Formatter* record = FormatterAt(row);
    if (!record)
        return;
    CString question = LanguageText("QuorixLang.Options.Playlist.Question|TitleFormat.Delete", "");
    question.Replace("%VALUE", (*record)[0]);
    // The question contains a user-chosen name, so it is passed as an argument to "%s"; a percent
    // sign in the name is then not read as a format code.
    if (!SkinMessageBox_YesNo("%s", static_cast<const char*>(question)))
        return;
    // The slot has to be read while the row still exists.
    const size_t slot = list.GetItemData(row);
    list.DeleteItem(row, TRUE);
    list.SetCursor(-1);
    // The slot is emptied, not erased. Erasing slot 1 of 0, 1 and 2 would shift the last record to
    // 1 while its row still carried 2.
    m_formatters[slot].reset();
    OnListActivate(0);
}

// Swaps text and item data with the neighbouring row and leaves m_formatters alone. The new order
// takes effect in the file because WriteFormatters goes by rows. At either end of the list nothing
// happens.
void COptionsDialog::MoveFormatter(int step)
{
    CSkinListbox& list = m_lists[0];
    const int row = list.GetCursor();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= list.GetCount() || !FormatterAt(row) || !FormatterAt(other))
        return;
    const CString text = list.GetItemText(row);
    const DWORD data = list.GetItemData(row);
    list.SetItemText(row, list.GetItemText(other));
    list.SetItemData(row, list.GetItemData(other));
    list.SetItemText(other, text);
    list.SetItemData(other, data);
    list.SetCursor(other);
    list.EnsureVisible(other);
    OnListActivate(0);
}

void COptionsDialog::ChangeSkin()
{
    const CSkinListbox& list = m_lists[3];
    const int row = list.GetCursor();
    if (row < 0 || row == list.GetSel())
        return;
    m_reopen = true;
    // Skin numbers start one row later than the list, so row 0 gives -1 and row 3 gives 2. The
    // number must be set before the dialog closes.
    m_skinToLoad = row - 1;
    Dialog_OnOkay();
}

void COptionsDialog::ChangeLanguage()
{
    const CSkinListbox& list = m_lists[4];
    const int row = list.GetCursor();
    if (row < 0 || row == list.GetSel())
        return;
    m_reopen = true;
    Dialog_OnOkay();
    if (GLanguageMgr)
        GLanguageMgr->LoadLanguage(row - 1);
}

void COptionsDialog::RefreshSkins()
{
    if (GSkinMgr)
        GSkinMgr->EnumerateSkins();
    RefillList(3);
}

void COptionsDialog::RefreshLanguages()
{
    if (GLanguageMgr)
        GLanguageMgr->ScanLanguages();
    RefillList(4);
}

void COptionsDialog::RefillList(int index)
{
    CSkinListbox& list = m_lists[static_cast<size_t>(index)];
    // Removing row 0 until none is left empties the list; the redraw waits until FillList has put
    // in the new rows.
    while (list.GetCount() > 0)
        list.DeleteItem(0, FALSE, FALSE);
    FillList(index);
    list.Redraw(TRUE);
    OnListActivate(index);
}

void COptionsDialog::SetCaptionEnabled(CSkinStatic& caption, bool enabled)
{
    caption.SetColor(0, GetSkinControlsServices().GetColor(enabled ? 55 : 54));
}

// Applies what follows from box id having changed. LoadOptions calls it as well after restoring
// defaults, so each case works from the boxes' present state and not from the change itself.
void COptionsDialog::OnCheckboxNotify(int id)
{
    auto checked = [this](int box) { return m_checkboxes[static_cast<size_t>(box)].GetCheck(); };
    auto box = [this](int index) { return &m_checkboxes[static_cast<size_t>(index)]; };
    auto slider = [this](int index) { return &m_slidebars[static_cast<size_t>(index)]; };
    switch (id) {
    case 4:
    case 5: {
        const bool on = checked(4);
        // The command field needs both boxes. A change of box 5 alone skips the rest of the block,
        // which depends only on box 4.
        const bool command = on && checked(5);
        if (id == 4) {
            m_buttons[14].SetEnabled(on);
            m_comboboxes[2].SetEnabled(on);
            m_comboboxes[3].SetEnabled(on);
            m_slidebars[0].SetEnabled(on);
            m_checkboxes[5].SetEnabled(on);
            m_textFields[0].SetEnabled(on);
            SetCaptionEnabled(m_statics[kOptionComboStatics + 2], on);
            SetCaptionEnabled(m_statics[kOptionComboStatics + 3], on);
            SetCaptionEnabled(m_statics[28], on);
        }
        m_textFields[1].SetEnabled(command);
        SetCaptionEnabled(m_statics[29], command);
        break;
    }
    case 6: EnableAll({box(7), slider(1)}, checked(6)); break;
    case 8: slider(2)->SetEnabled(checked(8)); break;
    case 9: slider(3)->SetEnabled(checked(9)); break;
    case 10: EnableSplashBlock(); break;
    // Sliders 13 to 15 count only with box 10 on and box 11 off; EnableSplashBlock applies the
    // same rule.
    case 11: EnableAll({slider(13), slider(14), slider(15)}, checked(10) && !checked(11)); break;
    case 14:
        EnableAll({box(15), box(20), box(21)}, checked(14));
        EnableAll({box(16), box(17), box(18), box(19)}, checked(14) && checked(15));
        break;
    case 15:
        // Boxes 16 to 19 copy box 15 each time it changes, so an earlier individual choice among
        // them is overwritten.
        for (int sub = 16; sub <= 19; ++sub) {
            box(sub)->SetCheck(checked(15));
            box(sub)->SetEnabled(checked(15));
        }
        break;
    case 25: box(26)->SetEnabled(checked(25)); break;
    case 33:
        for (int sub = 34; sub <= 40; ++sub)
            box(sub)->SetEnabled(checked(33));
        // Ticking box 33 ticks 34 to 37 and clears 38 and 39; unticking it clears all six. Box 40
        // is only enabled or disabled and keeps its tick.
        for (int sub = 34; sub <= 37; ++sub)
            box(sub)->SetCheck(checked(33));
        box(38)->SetCheck(false);
        box(39)->SetCheck(false);
        break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39: {
        bool any = false;
        for (int sub = 34; sub <= 39; ++sub)
            any |= checked(sub);
        // Clearing the last of the six buttons also clears box 33, in line with SaveOptions, which
        // stores the tray control as off when no button is chosen.
        if (!any)
            box(33)->SetCheck(false);
        UpdateTrayControls();
        break;
    }
    case 41:
    case 42:
        // Boxes 41 and 42 act as a pair for all and none. Clicking the one already ticked leaves
        // it ticked, because the state comes from id.
        box(41)->SetCheck(id == 41);
        box(42)->SetCheck(id == 42);
        for (int type = kFirstFileType; type <= kLastFileType; ++type)
            box(type)->SetCheck(id == 41);
        break;
    default:
        if (id >= kFirstFileType && id <= kLastFileType) {
            // Extensions of one MIME type go together: the desktop gives the type to one program.
            const std::string extension = FileTypeOf(id);
            for (int type = kFirstFileType; type <= kLastFileType; ++type)
                if (type != id && GetDialogsServices().ShareFileType(extension.c_str(), FileTypeOf(type).c_str()))
                    box(type)->SetCheck(checked(id));
            // Counted after the linked types have followed: 17 ticks box 41, 0 ticks box 42, and
            // anything between clears both.
            int count = 0;
            for (int type = kFirstFileType; type <= kLastFileType; ++type)
                count += checked(type) ? 1 : 0;
            box(41)->SetCheck(count == kLastFileType - kFirstFileType + 1);
            box(42)->SetCheck(count == 0);
        }
        break;
    }
}

void COptionsDialog::EnableSplashBlock()
{
    const bool on = m_checkboxes[10].GetCheck();
    const bool timed = on && !m_checkboxes[11].GetCheck();
    for (int slider : {4, 5, 6, 7, 8, 9, 10, 11, 12})
        m_slidebars[static_cast<size_t>(slider)].SetEnabled(on);
    for (int box : {4, 5, 6, 7})
        m_comboboxes[static_cast<size_t>(box)].SetEnabled(on);
    m_textFields[2].SetEnabled(on);
    m_checkboxes[11].SetEnabled(on);
    for (int slider : {13, 14, 15})
        m_slidebars[static_cast<size_t>(slider)].SetEnabled(timed);
    // Button 15 toggles, so the IsPreview test is essential: without it, switching the splash off
    // would open a preview when none was shown.
    if (!on && GAlphaSplashMgr && GAlphaSplashMgr->IsPreview())
        OnControlNotify(15);
    for (int button = 15; button <= 20; ++button)
        m_buttons[static_cast<size_t>(button)].SetEnabled(on);
    SetCaptionEnabled(m_statics[30], on);
    for (int name : kColorNames)
        SetCaptionEnabled(m_statics[static_cast<size_t>(name)], on);
    for (int box : {4, 5, 6, 7})
        SetCaptionEnabled(m_statics[static_cast<size_t>(kOptionComboStatics + box)], on);
    SkinControlsServices& skin = GetSkinControlsServices();
    for (int field : kColorFields) {
        CSkinStatic& color = m_statics[static_cast<size_t>(field)];
        if (on)
            UpdateColorField(field);
        else
            color.SetColor(0, skin.GetColor(54));
        m_pages[2].SetChildValue(&color, skin.GetColor(on ? 60 : 59));
    }
}
