/*
 * Checks the dialog's entries, stores them, passes them to the running program and restores
 * defaults. SaveOptions fixes the order: validate first, note the old associations, write the
 * settings, publish them, then let components and title rebuilds take them over, and finally save
 * both configuration files. LoadOptions works the other way, filling the current page's controls
 * from g_ConfigDefaults without storing them, so they count only after a save. Both directions
 * follow the OptionControls table, with separate code for values that need translating, such as
 * fonts and templates.
 */
#include "dialogs/options/OptionsDialog.h"

#include "components/osd/AlphaSplashMgr.h"
#include "components/playlist/SkinMgr_Playlist.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "dialogs/DialogsServices.h"
#include "platform/win32/files/Path.h"
#include "platform/win32/files/ProgramFolder.h"
#include "playlist/export/TemplateMgr.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/files/PathUtils.h"
#include "runtime/log/DumpContext.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/text/Conversions.h"
#include "audio/tags/TagFile.h"
#include "audio/titles/TitleFormat.h"
#include "skin/controls/windows/MessageBoxes.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// In these paths the part before the colon names the block and the part after it the value.
constexpr const char* kListingPath = "quorix_cfg/playlist/title_format:listing";
constexpr const char* kSplashFormatPath = "quorix_cfg/alpha_splash:format";
constexpr const char* kParserPath = "quorix_cfg/playlist:title_parser";
constexpr const char* kDefaultActionPath = "quorix_cfg/association:default_action";
constexpr const char* kTemplatePath = "quorix_cfg/stats_exporter:template";
constexpr const char* kFaceNamePath = "quorix_cfg/alpha_splash/font:facename";
constexpr const char* kFontStylePath = "quorix_cfg/alpha_splash/font:style";
constexpr const char* kFontCasePath = "quorix_cfg/alpha_splash/font:case";

// The combo boxes whose item values are stored as they are, in the order they are written.
constexpr int kValueCombos[] = {3, 0, 1, 8, 4};
// The check-box reactions Defaults runs after restoring the boxes; the tray
// and file-type boxes would change what was just restored.
constexpr int kRestoredReactions[] = {4, 5, 6, 8, 9, 10, 11, 14, 15, 25};
// The text fields the Defaults button leaves alone: the exporter's folder and command.
constexpr int kKeptTextFields = 2;

// Only a registered setting is written: an unknown path would land in the
// store's shared empty value.
CConfigVariant* Setting(const char* path)
{
    // Callers must test for null; a null result means the setting is not written.
    return path && g_ConfigSettings.ValueExists(path) ? &g_ConfigSettings.GetValue(path).GetVariant(0) : nullptr;
}

// Unlike Setting, this makes no check that the path is registered, so it is for paths known to
// have a default.
const CConfigVariant& DefaultOf(const char* path) { return g_ConfigDefaults.GetValue(path).GetVariant(0); }

// The Association page's settings as they stand (the default action and each
// file type's box), with the boxes in shown as the page showed them.
std::vector<int32_t> AssociationValues(const std::map<std::string, bool>& shown = {})
{
    // Values are collected in table order, so two results can be compared element by element to
    // detect a change.
    std::vector<int32_t> values;
    for (const OptionControl& row : OptionControls()) {
        if (!row.setting || !std::string_view(row.setting).starts_with(kAssociationPrefix))
            continue;
        if (const auto box = shown.find(row.setting); box != shown.end())
            values.push_back(box->second);
        else if (const CConfigVariant* value = Setting(row.setting))
            values.push_back(row.kind == OptionKind::Checkbox ? value->GetBool() : value->GetInt());
    }
    return values;
}

// Keeps blanks or line breaks round a title format from counting as a change and setting off a
// rebuild.
CString Trimmed(const CString& text)
{
    CString copy = text;
    copy.Trim(" \t\r\n");
    return copy;
}

// Lets the parser's message fit into a sentence: "[missing bracket]" becomes "missing bracket".
CString WithoutBrackets(const CString& error)
{
    CString text = error;
    text.TrimLeft('[');
    text.TrimRight(']');
    return text;
}

}  // namespace

bool COptionsDialog::SaveOptions()
{
    DumpContext::Log(GDumpContext, "COptionsDialog::SaveOptions()");
    const CString listing = Trimmed(m_textFields[3].GetText());
    const CString splash = Trimmed(m_textFields[2].GetText());
    // Nothing has been written at this point, so a rejected entry leaves the stored settings
    // untouched.
    if (!CheckValues(listing, splash))
        return false;

    // Must be taken before WriteControls overwrites the settings. File types count with the state
    // the page showed, which may differ from the stored one.
    const std::vector<int32_t> associationsBefore = AssociationValues(m_fileTypesShown);
    WriteControls();
    const TitleFormatChange formats = WriteTitleFormats(listing, splash);
    const bool parserChanged = WriteTitleParser();
    // The tray control is off without a button to show.
    bool anyTrayButton = false;
    // Looks at the stored values just written, so it covers the six buttons whichever way their
    // boxes were set.
    for (const char* button : {"play", "stop", "prev", "next", "shuffle", "fav_only"})
        anyTrayButton |= g_ConfigSettings.GetValue(CString("quorix_cfg/tray_control/show:") + button).GetVariant(0).GetBool();
    if (!anyTrayButton)
        if (CConfigVariant* enabled = Setting("quorix_cfg/tray_control:enabled"))
            enabled->SetBool(false);
    // Written whole before anything takes the settings over: the loading
    // thread and the tasks read the copy, the components and rebuilds below too.
    PublishedSettings::Publish();

    // Nothing registers the file types at start-up: a change from what the
    // page showed counts only once they are registered. The desktop's
    // defaults are written for the boxes changed alone, so that the user's
    // choices for the other types stay.
    std::set<std::string> changed;
    // Only types whose stored value now differs from the state shown are collected, named by the
    // path without its prefix.
    for (const auto& [path, shown] : m_fileTypesShown)
        if (const CConfigVariant* value = Setting(path.c_str()); value && value->GetBool() != shown)
            changed.insert(path.substr(std::string_view(kAssociationPrefix).size()));
    // The comparison includes the default action, so a new action alone triggers the update with
    // an empty set of changed types.
    if (AssociationValues() != associationsBefore)
        GetDialogsServices().UpdateFileAssociations(changed);
    // What Apply registered is what the boxes show from now on.
    for (auto& [path, shown] : m_fileTypesShown)
        if (const CConfigVariant* value = Setting(path.c_str()))
            shown = value->GetBool();
    ApplyToComponents();
    RebuildTitles(formats);
    // A different parser matters to the songs only while file names are being parsed; otherwise it
    // is stored and the list is left alone.
    if (parserChanged && GPlaylist
        && g_ConfigSettings.GetValue("quorix_cfg/playlist:try_to_parse_filename").GetVariant(0).GetBool())
        GPlaylist->UpdateSongs(1);

    GetDialogsServices().ApplyMainWindowSettings();
    WriteFormatters();

    // A file that could not be written would lose the settings at the next
    // start: the user hears of it and the dialog stays open.
    for (CConfigTree* store : {&g_ConfigSettings, &g_ConfigFormater}) {
        // The main settings go first, and a failure ends the loop, so the formatter file is then
        // not attempted. The running program has already taken the new values over by this time.
        if (!store->Save()) {
            const CString name = store == &g_ConfigSettings ? "quorix.cfg" : "quorix_formater.cfg";
            // The system's reason where it gave one: a looping link is no full disk.
            const std::string why = BecauseSystemFailed("save", store->GetSaveError());
            if (why.empty())
                SkinMessageBox_Error("The options could not be saved to \"%s\". Check that the folder is writable "
                                     "and the disk is not full, then try again.",
                                     static_cast<const char*>(name));
            else
                SkinMessageBox_Error("The options could not be saved to \"%s\"%s. Mend that, then try again.",
                                     store->GetSavePath().GetString(), why.c_str());
            return false;
        }
    }
    return true;
}

// Returns false at the first entry that cannot be accepted. Before each message it switches to the
// page that holds the field, so the user sees what to correct: 7 for the list format, 6 for the
// splash, 4 for the exporter.
bool COptionsDialog::CheckValues(const CString& listing, const CString& splash)
{
    CString error;
    if (!TitleFormat_CheckSyntax(listing, &error)) {
        OnControlNotify(7);
        SkinMessageBox_Error("Check TitleFormat, there is a %s", static_cast<const char*>(WithoutBrackets(error)));
        return false;
    }
    if (!TitleFormat_CheckSyntax(splash, &error)) {
        OnControlNotify(6);
        SkinMessageBox_Error("Check TitleChange-Splash -> Format, there is a %s",
                             static_cast<const char*>(WithoutBrackets(error)));
        return false;
    }
    // The output folder matters only with the exporter on, so a stale path does not block saving
    // while it is off.
    if (!m_checkboxes[4].GetCheck())
        return true;
    const CString folder = m_textFields[0].GetText();
    if (folder.IsEmpty() || !::PathFileExists(folder)) {
        OnControlNotify(4);
        SkinMessageBox_Error("StatsExporter.OutputDirectory is not a valid path.");
        return false;
    }
    const CString templates = CString(GetProgramFolder().c_str()) + "/templates";
    // The template folder itself is refused along with everything under it, which keeps exported
    // files out of the template sources.
    if (IsPathAtOrBelow(folder, templates)) {
        OnControlNotify(4);
        SkinMessageBox_Error("StatsExporter.OutputDirectory must not be a subdirectory of the template-source-directory.");
        return false;
    }
    return true;
}

// Copies the controls into the settings store, skipping paths that are not registered. Title
// formats and the title parser are left to their own methods, because those must report whether
// anything changed.
void COptionsDialog::WriteControls()
{
    for (const OptionControl& row : OptionControls()) {
        if (row.kind != OptionKind::Checkbox)
            continue;
        if (CConfigVariant* value = Setting(row.setting))
            value->SetBool(m_checkboxes[static_cast<size_t>(row.index)].GetCheck());
    }
    for (int i = 0; i < kOptionSlidebars; ++i) {
        const OptionControl* row = FindOptionControl(OptionKind::Slidebar, i);
        CConfigVariant* value = row ? Setting(row->setting) : nullptr;
        if (!value)
            continue;
        const double position = m_slidebars[static_cast<size_t>(i)].GetValue();
        // Integer settings drop the fraction towards zero: 12.9 is stored as 12 and -3.7 as -3.
        if (row->flags & kOptionFloat)
            value->SetFloat(static_cast<float>(position));
        else
            value->SetInt(static_cast<int32_t>(std::trunc(position)));
    }
    for (const OptionControl& row : OptionControls()) {
        if (row.kind != OptionKind::Headline || row.headline != HeadlineKind::ColorField)
            continue;
        if (CConfigVariant* value = Setting(row.setting)) {
            // The colour is stored as HTML text in capitals, taken from slot 1, where ChooseColor
            // and RestoreRow put it.
            CString text = ColorToHtml(m_statics[static_cast<size_t>(row.index)].GetColor(1));
            text.MakeUpper();
            value->SetString(text);
        }
    }
    // Covers fields 0 and 1 only. Fields 2 and 3 are title formats and 4 is the parser, written by
    // WriteTitleFormats and WriteTitleParser.
    for (int field = 0; field < kKeptTextFields; ++field)
        if (CConfigVariant* value = Setting(FindOptionControl(OptionKind::TextField, field)->setting))
            value->SetString(m_textFields[static_cast<size_t>(field)].GetText());
    // A box without a selection keeps the stored value.
    for (int box : kValueCombos) {
        const CSkinCombobox& combo = m_comboboxes[static_cast<size_t>(box)];
        CConfigVariant* value = Setting(FindOptionControl(OptionKind::Combobox, box)->setting);
        if (value && combo.GetCurSel() >= 0)
            value->SetInt(static_cast<int32_t>(combo.GetItemValue(combo.GetCurSel())));
    }
    if (CConfigVariant* value = Setting(kTemplatePath)) {
        // Templates are known by their folder's name.
        const CSkinCombobox& box = m_comboboxes[2];
        const int item = box.GetCurSel();
        // The item value is the template's index, which is turned into a folder name for storage.
        // Without a selection or a template manager the default name is stored, whereas the boxes
        // in kValueCombos keep their old value.
        const ExportTemplate* stats =
            item >= 0 && GTemplateMgr ? GTemplateMgr->GetStatsTemplate(static_cast<int>(box.GetItemValue(item))) : nullptr;
        value->SetString(stats ? stats->strFolder : DefaultOf(kTemplatePath).GetCString());
    }
    if (CConfigVariant* value = Setting(kFaceNamePath))
        value->SetString(GetSplashFontFace());
    if (CConfigVariant* value = Setting(kFontStylePath))
        value->SetInt(GetSplashFontStyle());
    if (CConfigVariant* value = Setting(kFontCasePath))
        value->SetInt(GetSplashFontCase());
    // The default action keeps its stored value when nothing is selected.
    const CSkinCombobox& action = m_comboboxes[9];
    if (CConfigVariant* value = Setting(kDefaultActionPath); value && action.GetCurSel() >= 0)
        value->SetInt(static_cast<int32_t>(action.GetItemValue(action.GetCurSel())));
}

// Has each component that exists reload its settings. It runs after Publish, so components reading
// the published copy get the new values.
void COptionsDialog::ApplyToComponents()
{
    if (GSkinMgr) {
        GSkinMgr->LoadDockingConfig();
        if (GSkinMgr->m_pXVFWnd && GSkinMgr->m_pXVFWnd->m_hWnd)
            GSkinMgr->m_pXVFWnd->LoadConfig();
    }
    if (GPlaylistWnd)
        GPlaylistWnd->ApplyConfig();
    if (GPlayer)
        GPlayer->ApplySettings();
    if (GLoadingMgr)
        GLoadingMgr->LoadSettings();
    if (GAlphaSplashMgr)
        GAlphaSplashMgr->LoadConfig();
    if (GTaskMgr) {
        const int rate = g_ConfigSettings.GetValue("quorix_cfg/xvf:frame_rate").GetVariant(0).GetInt();
        // The interval is in milliseconds: a rate of 30 gives 33. A rate of 0 or less counts as 1,
        // giving 1000 and avoiding a division by zero.
        GTaskMgr->SetTaskInterval("XVF_DoFrame", static_cast<DWORD>(1000 / std::max(rate, 1)));
    }
}

COptionsDialog::TitleFormatChange COptionsDialog::WriteTitleFormats(const CString& listing, const CString& splash)
{
    CConfigVariant* storedListing = Setting(kListingPath);
    CConfigVariant* storedSplash = Setting(kSplashFormatPath);
    // If either setting is missing, neither is written and no change is reported, so no titles are
    // rebuilt.
    if (!storedListing || !storedSplash)
        return {};
    TitleFormatChange change;
    // Both comparisons must come before the writes, or the stored text would already equal the new
    // one.
    change.listing = listing != storedListing->GetCString();
    change.splash = splash != storedSplash->GetCString();
    if (change.listing) {
        storedSplash->SetString(splash);
        storedListing->SetString(listing);
    } else if (change.splash) {
        storedSplash->SetString(splash);
    }
    return change;
}

// The flags were fixed before publishing and are used only now, because rebuilding reads the
// published formats.
void COptionsDialog::RebuildTitles(const TitleFormatChange& change)
{
    if (!GPlaylist)
        return;
    if (change.listing)
        GPlaylist->UpdateSongs_RebuildTitle();
    // The display's titles follow their own format, also when the list's changed with it.
    if (change.splash)
        GPlaylist->UpdateSongs_RebuildTitle_AlphaSplash();
}

// Returns true only if the stored text was replaced. The parser text is compared untrimmed, so an
// added blank counts as a change.
bool COptionsDialog::WriteTitleParser()
{
    const CString parser = m_textFields[4].GetText();
    CConfigVariant* stored = Setting(kParserPath);
    if (!stored || parser == stored->GetCString())
        return false;
    stored->SetString(parser);
    return true;
}

// Writes one item per list row, in row order, which is how moves made by MoveFormatter reach the
// file. Emptied slots in m_formatters have no row and so drop out.
void COptionsDialog::WriteFormatters()
{
    const CSkinListbox& list = m_lists[0];
    const int rows = list.GetCount();
    // The user saves these formats: a file that could not be read whole is written over only now.
    g_ConfigFormater.HoldSaves(false);
    g_ConfigFormater.GetOrAddValue("quorix_grouping:count", ConfigKind_Int, 1, 0).GetVariant(0).SetInt(rows);
    // Items are numbered by row, so the old block goes first: when five formats shrink to three,
    // item_03 and item_04 would otherwise remain.
    if (g_ConfigFormater.BlockExists("quorix_grouping/formater"))
        g_ConfigFormater.RemoveBlock("quorix_grouping/formater");
    const char* names[3] = {"name", "group_head", "song_title"};
    for (int row = 0; row < rows; ++row) {
        const Formatter* record = FormatterAt(row);
        DumpContext::Log(GDumpContext, "Opts: Saving Formater: [%s] to [%s]",
                         record ? static_cast<const char*>((*record)[0]) : "", "<path>");
        for (int part = 0; part < 3; ++part) {
            CString path;
            // Row 7 gives item_07. A row without a record is still written, with empty strings, so
            // the items agree with the stored count.
            path.Format("quorix_grouping/formater/item_%02d:%s", row, names[part]);
            g_ConfigFormater.GetOrAddValue(path, ConfigKind_String, 1, 0)
                .GetVariant(0)
                .SetString(record ? (*record)[static_cast<size_t>(part)] : CString());
        }
    }
}

// Follows the row's item data to its slot. The result is null for a row outside the list
// (including -1 for no cursor), an index past the records or an emptied slot; callers must test
// it.
COptionsDialog::Formatter* COptionsDialog::FormatterAt(int row)
{
    const CSkinListbox& list = m_lists[0];
    if (row < 0 || row >= list.GetCount())
        return nullptr;
    const size_t record = list.GetItemData(row);
    return record < m_formatters.size() ? m_formatters[record].get() : nullptr;
}

// The box lists full font names while the setting holds the face name, so the selection is looked
// up without regard to case. No selection or no match gives the default face.
CString COptionsDialog::GetSplashFontFace()
{
    const CSkinCombobox& box = m_comboboxes[5];
    const int item = box.GetCurSel();
    if (item >= 0) {
        const CString shown = box.GetLBText(item);
        for (const FontFace& face : m_fonts.GetFaces())
            if (face.fullName.CompareNoCase(shown) == 0)
                return face.faceName;
    }
    return DefaultOf(kFaceNamePath).GetCString();
}

int COptionsDialog::GetSplashFontStyle()
{
    const CSkinCombobox& box = m_comboboxes[6];
    // The item value is the style itself; without a selection the default is used, not the stored
    // style.
    return box.GetCurSel() >= 0 ? static_cast<int>(box.GetItemValue(box.GetCurSel())) : DefaultOf(kFontStylePath).GetInt();
}

int COptionsDialog::GetSplashFontCase()
{
    const CSkinCombobox& box = m_comboboxes[7];
    return box.GetCurSel() >= 0 ? static_cast<int>(box.GetItemValue(box.GetCurSel())) : DefaultOf(kFontCasePath).GetInt();
}

// Restores defaults for the current scroll page only; other categories return at once. Nothing
// goes into the settings store here.
void COptionsDialog::LoadOptions()
{
    const int page = m_currentCategory - kFirstCategory;
    if (page < 0 || page >= kOptionScrollPages)
        return;
    // Check boxes first, silently, then the reactions that follow from them;
    // slidebars and combo boxes report their change, so labels, the font
    // sample and a shown preview follow.
    std::vector<int> reactions;
    for (const OptionControl& row : OptionControls())
        if (row.page == page && row.kind == OptionKind::Checkbox && row.setting) {
            m_checkboxes[static_cast<size_t>(row.index)].SetCheck(DefaultOf(row.setting).GetBool());
            if (std::find(std::begin(kRestoredReactions), std::end(kRestoredReactions), row.id) !=
                std::end(kRestoredReactions))
                reactions.push_back(row.id);
        }
    // Reactions wait until every box on the page is restored, because some read several boxes: the
    // one for box 11 also looks at box 10.
    for (int id : reactions)
        OnCheckboxNotify(id);
    for (const OptionControl& row : OptionControls())
        if (row.page == page && row.kind != OptionKind::Checkbox)
            RestoreRow(row);
    // The tray boxes are not in kRestoredReactions, so their dependent controls are brought up to
    // date here.
    if (page == 6)
        UpdateTrayControls();
}

// Puts the default back into a single control that is not a check box. Rows of other kinds, and
// headlines that are not colour fields, are ignored.
void COptionsDialog::RestoreRow(const OptionControl& row)
{
    switch (row.kind) {
    case OptionKind::Slidebar: {
        const CConfigVariant& value = DefaultOf(row.setting);
        // The flag that chose the stored type in WriteControls also decides how the default is
        // read.
        m_slidebars[static_cast<size_t>(row.index)].SetValue(
            (row.flags & kOptionFloat) ? value.GetFloat() : static_cast<float>(value.GetInt()), FALSE, 1);
        break;
    }
    case OptionKind::Combobox:
        if (row.choices == kChoicesStatsTemplates)
            RestoreStatsTemplate();
        else if (row.choices == kChoicesFontFaces)
            RestoreFontFace();
        else
            m_comboboxes[static_cast<size_t>(row.index)].SelectByValue(static_cast<DWORD>(DefaultOf(row.setting).GetInt()));
        break;
    case OptionKind::TextField:
        // Fields 0 and 1 keep what the user typed; the remaining fields take their defaults.
        if (row.index >= kKeptTextFields)
            m_textFields[static_cast<size_t>(row.index)].SetText(DefaultOf(row.setting).GetCString());
        break;
    case OptionKind::Headline:
        if (row.headline == HeadlineKind::ColorField) {
            m_statics[static_cast<size_t>(row.index)].SetColor(1, DefaultOf(row.setting).GetColor());
            UpdateColorField(row.index);
        }
        break;
    default: break;
    }
}

// Looks up the default folder name among the loaded templates, because the box selects by index.
// Without a manager the loop does not run, and without a match the present selection stays. Of
// several matches the last wins.
void COptionsDialog::RestoreStatsTemplate()
{
    const CString name = DefaultOf(kTemplatePath).GetCString();
    CSkinCombobox& box = m_comboboxes[2];
    int found = -1;
    for (int i = 0; GTemplateMgr && i < GTemplateMgr->GetStatsTemplateCount(); ++i)
        if (GTemplateMgr->GetStatsTemplate(i)->strFolder.CompareNoCase(name) == 0)
            found = i;
    if (found >= 0)
        box.SelectByValue(static_cast<DWORD>(found));
}

// Item values are positions in m_fonts.GetFaces(). The default is matched by face name, not by the
// full name the box shows; if several entries share that face name the last is selected, and with
// no match the selection stays.
void COptionsDialog::RestoreFontFace()
{
    const CString name = DefaultOf(kFaceNamePath).GetCString();
    CSkinCombobox& box = m_comboboxes[5];
    int found = -1;
    const std::vector<FontFace>& faces = m_fonts.GetFaces();
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i].faceName.CompareNoCase(name) == 0)
            found = static_cast<int>(i);
    if (found >= 0)
        box.SelectByValue(static_cast<DWORD>(found));
}
