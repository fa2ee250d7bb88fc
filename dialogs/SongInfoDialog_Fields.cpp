/*
 * Fills the edit fields and the genre box from the values collected in m_values, tracks which of
 * them the user has changed, and hands the edits to the saving run. FillFields runs once loading
 * has ended and sets the state to idle only after the controls are filled. From then on
 * OnFieldChanged and OnGenreChosen compare each control with m_values and keep m_changed, which
 * decides whether Save and Undo are enabled. OnSave copies the flags, texts and genre into the
 * m_write members before it starts the work, and the tag writers use those copies instead of the
 * controls.
 */
#include "dialogs/SongInfoDialog.h"

#include "runtime/text/GenreTable.h"
#include "runtime/text/NumberFormat.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Combobox values of the heading rows.
constexpr DWORD kHeadingValue = static_cast<DWORD>(-3);
constexpr DWORD kNoChangeValue = static_cast<DWORD>(kGenreNoChange);

}  // namespace

// With more than one genre in m_values, the box starts with the marker row and the genres found,
// ahead of the full table. A found genre then has two rows with the same number as value, so
// picking either means the same. Both headings carry kHeadingValue, which OnGenreChosen refuses as
// a choice.
void CSongInfoDialog::FillGenreBox()
{
    const CNamedStringList& found = m_values.List(SONGINFO_GENRE);
    if (found.GetCount() > 1) {
        m_genre.AddString(m_values.Marker(), kNoChangeValue);
        m_genre.AddString("Genres found in loaded TAG's", kHeadingValue);
        for (int i = 0; i < found.GetCount(); ++i) {
            // The list keeps genres as decimal text, "17" for number 17, so each is turned back
            // into a number here. A number without a name gets no row.
            const int number = std::atoi(found.GetAt(i));
            const CString name = GetGenreName(number);
            if (!name.IsEmpty())
                m_genre.AddString(name, static_cast<DWORD>(number));
        }
        m_genre.AddString("All Genres", kHeadingValue);
    }
    m_genre.AddString("", kGenreNone);
    for (const GenreRecord& genre : GetGenreTable())
        m_genre.AddString(genre.displayName, static_cast<DWORD>(genre.number));
}

void CSongInfoDialog::SetValueTooltips()
{
    static constexpr const char* kHeadings[5] = {"Title", "Artists", "Albums", "Years", "Tracknummbers"};
    for (int field = SONGINFO_TITLE; field <= SONGINFO_TRACK; ++field) {
        const CNamedStringList& list = m_values.List(field);
        // A single value already stands in the field itself; the tooltip is for lists the field
        // cannot show.
        if (list.GetCount() < 2)
            continue;
        std::vector<CString> values;
        for (int i = 0; i < list.GetCount(); ++i)
            values.push_back(list.GetAt(i));
        GetFieldEdit(field).SetTooltipText(BuildValueTooltip(kHeadings[field], values));
    }
}

void CSongInfoDialog::FillFields()
{
    if (m_workState == SONGINFO_DONE) {
        // Cancelled while loading: the dialog ends.
        SetTimer(kTimerClose, 1, nullptr);
        return;
    }
    KillTimer(kTimerProgress);
    m_changed.fill(false);
    // FillGenreBox only appends rows, so a second run on the same box would double them.
    if (!m_genreFilled) {
        FillGenreBox();
        m_genreFilled = true;
    }
    for (int field = 0; field < SONGINFO_FIELD_COUNT; ++field) {
        if (field == SONGINFO_GENRE)
            continue;
        CSkinEdit& edit = GetFieldEdit(field);
        // A field takes back as much as it shows, so that a copy of its whole text pastes whole.
        if (field < kSongInfoWrittenFields)
            edit.SetLimitText(std::max(kSongInfoTextLimit, static_cast<unsigned>(m_values.GetName(field).GetLength())));
        if (field == SONGINFO_YEAR || field == SONGINFO_TRACK)
            edit.SetTextUnfiltered(m_values.GetName(field));
        else
            edit.SetText(m_values.GetName(field));
        edit.SetAlert(FALSE);
    }
    m_genre.SelectByValue(static_cast<DWORD>(m_values.GenreNumber()));
    m_genre.SetDisplayFlag(FALSE);
    SetValueTooltips();
    // Cleared again after the controls were set, so that a flag raised in between does not enable
    // Save.
    m_changed.fill(false);
    UpdateSaveUndo();
    // OnFieldChanged and OnSave do nothing until the state is idle, so this has to come after the
    // fields are filled.
    m_workState = SONGINFO_IDLE;
    m_summary = false;
    m_buttons[1].SetEnabled(CountTaggable() > 0);
    m_buttons[0].SetEnabled(true);
    ShowPage(m_returnPage == SONGINFO_PAGE_ADVANCED || m_returnPage == SONGINFO_PAGE_RENAME ? m_returnPage
                                                                                           : SONGINFO_PAGE_GENERAL);
    m_buttons[1].SetFocus();
}

void CSongInfoDialog::UpdateSaveUndo()
{
    bool any = false;
    for (bool changed : m_changed)
        any = any || changed;
    GetButton(kSave)->SetEnabled(any);
    GetButton(kUndo)->SetEnabled(any);
}

void CSongInfoDialog::OnFieldChanged(int field)
{
    CSkinEdit& edit = GetFieldEdit(field);
    edit.FilterText();
    if (m_workState != SONGINFO_IDLE)
        return;  // the fields are being filled
    CString text = edit.GetText();
    // Text typed beside the marker makes the field longer than the marker: with a marker of 5
    // characters, a text of 8 is stripped of it and the caret goes to the end. A text no longer
    // than the marker is left alone, so the bare marker stays and still counts as unchanged.
    if (m_values.HasSeveral(field) && text.GetLength() > m_values.Marker().GetLength()) {
        const CString typed = RemoveNoChangeMarker(text, m_values.Marker());
        if (typed != text) {
            text = typed;
            edit.SetText(text);
            edit.SetSel(text.GetLength(), text.GetLength());
        }
    }
    // The comparison is with the loaded value, not the previous text, so typing the old value back
    // clears the flag and the alert.
    const bool changed = m_values.GetName(field) != text;
    m_changed[static_cast<size_t>(field)] = changed;
    edit.SetAlert(changed ? TRUE : FALSE);
    UpdateSaveUndo();
}

void CSongInfoDialog::OnFieldFull(UINT id)
{
    // The position in this array is the field number. The 0 holds the place of the genre, which is
    // a combobox and has no edit field.
    static constexpr int kFieldIds[kSongInfoWrittenFields] = {kTitle, kArtist, kAlbum, kYear, kTrack, 0, kComment};
    const int* at = std::find(std::begin(kFieldIds), std::end(kFieldIds), static_cast<int>(id));
    if (at == std::end(kFieldIds))
        return;
    const CSkinEdit& edit = GetFieldEdit(static_cast<int>(at - std::begin(kFieldIds)));
    SkinMessageBox_Warning("The text does not fit into the field, which holds at most %s bytes: nothing was inserted.",
                           FormatNumberGrouped(edit.GetLimitText()).GetString());
}

void CSongInfoDialog::OnGenreChosen()
{
    const int chosen = m_genre.GetCurSel();
    const int read = m_values.GenreNumber();
    bool changed = false;
    // No selection or a heading is no choice: the box returns to the loaded genre, which counts as
    // unchanged.
    if (chosen < 0 || m_genre.GetItemValue(chosen) == kHeadingValue) {
        m_genre.SelectByValue(static_cast<DWORD>(read));
    } else {
        changed = static_cast<int>(m_genre.GetItemValue(chosen)) != read;
    }
    m_changed[SONGINFO_GENRE] = changed;
    m_genre.SetDisplayFlag(changed ? TRUE : FALSE);
    UpdateSaveUndo();
}

void CSongInfoDialog::OnSave()
{
    if (m_workState != SONGINFO_IDLE)
        return;
    for (int field = 0; field < kSongInfoWrittenFields; ++field) {
        m_writeChanged[static_cast<size_t>(field)] = m_changed[static_cast<size_t>(field)];
        if (field != SONGINFO_GENRE)
            m_writeTexts[static_cast<size_t>(field)] = GetFieldEdit(field).GetText();
    }
    const int chosen = m_genre.GetCurSel();
    // The genre is stored even when it did not change; the writers look at m_writeChanged before
    // they use it.
    m_writeGenre = chosen >= 0 ? static_cast<int>(m_genre.GetItemValue(chosen)) : kGenreNoChange;
    StartWork(SONGINFO_SAVING);
}
