/*
 * Turns a table of option rows into the live controls of the options dialog. BuildPage picks the
 * rows of one page and BuildRow hands a row to the Create method for its kind, which works out a
 * rectangle, creates the control in a member array and loads it from the settings. The control
 * that comes back is the anchor for later rows, so a row has to follow its anchor in the table.
 * m_pageWidth, m_pageRect, m_client and the button sizes are read here and must be set before a
 * page is built.
 */
#include "dialogs/options/OptionsDialog.h"

#include "components/xvf/PluginMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "config/ConfigStores.h"
#include "dialogs/DialogsServices.h"
#include "playlist/export/TemplateMgr.h"
#include "runtime/drawing/ColorUtils.h"
#include "runtime/text/Conversions.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/RuntimeServices.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/SkinControlsServices.h"
#include "skin/manager/SkinMgr.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A setting as the page shows it: the store's value, or the table's default
// while nothing registered the setting.
struct SettingReader {
    // Held by reference, so a reader may be used only while its row lives.
    const OptionControl& row;

    // The null test comes first, so a row without a setting name never reaches the store and uses
    // its fallback.
    bool Registered() const { return row.setting && g_ConfigSettings.ValueExists(row.setting); }
    // Call this only after Registered() has returned true, as the typed readers below do.
    const CConfigVariant& Variant() const { return g_ConfigSettings.GetValue(row.setting).GetVariant(0); }
    // A null fallback becomes empty text, which reads as false, 0, or an empty string.
    CString Fallback() const { return row.fallback ? row.fallback : ""; }

    // Only the exact lower-case word counts as true in a fallback; "1" or "True" gives false.
    bool Bool() const { return Registered() ? Variant().GetBool() : Fallback() == "true"; }
    int Int() const { return Registered() ? Variant().GetInt() : std::atoi(Fallback()); }
    float Float() const { return Registered() ? Variant().GetFloat() : static_cast<float>(std::atof(Fallback())); }
    CString Text() const { return Registered() ? CString(Variant().GetCString()) : Fallback(); }
    COLORREF Color() const { return Registered() ? Variant().GetColor() : TextToColor(Fallback()); }
};

// A range end under a slidebar: as the value above it would show it.
CString RangeText(float value, const OptionControl& row)
{
    // The cast drops any fraction, so signed ranges show whole numbers.
    if (row.flags & kOptionSigned)
        return SignedIntToString(static_cast<int>(value));
    // A step below 1 decides how many decimals are shown; a step of 1 or more shows none.
    return FloatToStringDecimals(value, row.step < 1.0f ? CountDecimals(row.step) : 0);
}

}  // namespace

CString COptionsDialog::LanguageText(const char* key, const char* suffix) const
{
    return GetRuntimeServices().GetLanguageText(CString(key) + suffix);
}

// Picks the parent window, and with it the coordinate system of the row's rectangle: page
// coordinates for a scroll page, dialog client coordinates for any other page number, negative
// ones included.
CWnd* COptionsDialog::OwnerOf(const OptionControl& row)
{
    if (row.page >= 0 && row.page < kOptionScrollPages)
        return &m_pages[static_cast<size_t>(row.page)];
    return this;
}

// Gives the top edge for the next row. Without a previous control the gap itself is the top. A
// control marked true in m_framed takes one more pixel: with bottom 40 and gap 5 the next top is
// 45, or 46 under a framed control.
int COptionsDialog::TopBelow(CSkinCtrl* previous, int gap) const
{
    if (!previous)
        return gap;
    const auto framed = m_framed.find(previous);
    return previous->GetRect().bottom + gap + (framed != m_framed.end() && framed->second ? 1 : 0);
}

// The label lives in m_statics and the caller gets a pointer into that array, so index must be
// unique among headlines, combobox titles and slidebar labels. Colours 0 and 1 get defaults here;
// callers that want others set them after this returns.
CSkinStatic* COptionsDialog::CreateStatic(int index, const CString& text, int alignment, const RECT& rect, CWnd* owner)
{
    CSkinStatic& label = m_statics[static_cast<size_t>(index)];
    label.Create(text, alignment, rect.left, rect.top, rect.right, rect.bottom, owner, 0, 85);
    SkinControlsServices& skin = GetSkinControlsServices();
    label.SetColor(0, skin.GetColor(55));
    label.SetColor(1, skin.GetColor(50));
    // Only a scroll page keeps a list of its controls; a label owned by the dialog itself fails
    // the cast and is not added.
    if (auto* page = dynamic_cast<CSkinScrollInterior*>(owner))
        page->AddTailPtr(&label);
    return &label;
}

void COptionsDialog::BuildPage(int page)
{
    // Maps a row's order number to the control that later rows hang below. It is local to one
    // call, so a row can't be anchored to a control on another page.
    std::map<int, CSkinCtrl*> built;
    for (const OptionControl& row : OptionControls()) {
        if (row.page != page)
            continue;
        // Order 0 is for headlines placed without an anchor. They are not recorded in the map, so
        // a row whose below is 0 finds nothing and starts at its own gap from the top.
        if (row.order == 0) {
            CreateHeadline(row.index, nullptr, 0);
            continue;
        }
        const auto below = built.find(row.below);
        CSkinCtrl* control = BuildRow(row, below == built.end() ? nullptr : below->second);
        // A null result is stored too; rows below it are then placed as if they had no anchor.
        built[row.order] = control;
        if ((row.flags & kOptionBottom) && control && page < kOptionScrollPages)
            m_pages[static_cast<size_t>(page)].SetBottomChild(control, (row.flags & kOptionPlusOne) ? TRUE : FALSE);
    }
}

// Only the index is passed on, and the Create method looks the row up again, so kind and index
// together must identify one row. The result is the control to anchor to, which for a slidebar is
// one of its labels and not the slider.
CSkinCtrl* COptionsDialog::BuildRow(const OptionControl& row, CSkinCtrl* previous)
{
    switch (row.kind) {
    case OptionKind::Button: return CreateButton(row.index, previous, row.gap);
    case OptionKind::Checkbox: return CreateCheckbox(row.index, previous, row.gap);
    case OptionKind::Combobox: return CreateCombobox(row.index, previous, row.gap);
    case OptionKind::TextField: return CreateTextField(row.index, previous, row.gap);
    case OptionKind::List: return CreateList(row.index, previous, row.gap);
    case OptionKind::Slidebar: return CreateSlidebar(row.index, previous, row.gap);
    case OptionKind::Headline: return CreateHeadline(row.index, previous, row.gap);
    }
    return nullptr;
}

CSkinCtrl* COptionsDialog::CreateButton(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::Button, index);
    if (!row)
        return nullptr;
    const int P = m_pageWidth, top = TopBelow(previous, gap);
    // Widths for buttons that share a line, 5 pixels apart. With P = 383, b is 95 and c is 182:
    // the three formatter buttons span 10-105, 110-205 and 210-305, the arrows 310-342 and
    // 347-379, and the plugin pair 10-192 and 197-379.
    const int b = (P - 83) / 3 - 5, c = (P - 19) / 2;
    // w splits the area right of X into two buttons with 10 pixels outside and 5 between. With X =
    // 100 and R = 525 it is 200, giving 110-310 and 315-515.
    const int X = m_pageRect.left, Z = m_pageRect.bottom, R = m_client.right, w = (R - X - 25) / 2;
    CString caption = row->languageKey ? LanguageText(row->languageKey, "") : CString(row->caption);
    // The default shape fills the page width from 10 to P - 4; the cases below replace it where
    // needed.
    RECT r{10, top, 10 + P - 14, top + 16};
    switch (row->shape) {
    case OptionShape::FrameButton: {
        const int W = m_buttonWidth, H = m_buttonHeight;
        const RECT& cl = m_client;
        // Buttons 0 to 3 form the bottom line: 0 at the left edge, 1 to 3 against the right edge
        // with 5 pixels between them.
        const int lefts[4] = {cl.left + 5, cl.right - 3 * W - 15, cl.right - 2 * W - 10, cl.right - W - 5};
        // Centres a column of ten buttons in the height left above the bottom line. With a client
        // height of 400 and H = 20 this is 184 - 125 = 59, so button 4 starts 59 pixels down and
        // button 5 at 84.
        const int column = ((cl.bottom - cl.top) - H - 11) / 2 - (10 * H + 50) / 2;
        const int x = index < 4 ? lefts[index] : cl.left + 5;
        const int y = index < 4 ? cl.bottom - H - 5 : cl.top + column + (index - 4) * (H + 5);
        r = RECT{x, y, x + W, y + H};
        break;
    }
    case OptionShape::RightOfRow: r = RECT{P - 79, top, P - 4, top + 16}; break;
    case OptionShape::FormatterNew: r = RECT{10, top, 10 + b, top + 16}; break;
    case OptionShape::FormatterEdit: r = RECT{b + 15, top, 2 * b + 15, top + 16}; break;
    case OptionShape::FormatterDelete: r = RECT{P - b - 78, top, P - 78, top + 16}; break;
    case OptionShape::ArrowUp: r = RECT{P - 73, top, P - 41, top + 16}; break;
    case OptionShape::ArrowDown: r = RECT{P - 36, top, P - 4, top + 16}; break;
    case OptionShape::PluginLeft: r = RECT{10, top, 10 + c, top + 16}; break;
    case OptionShape::PluginRight: r = RECT{c + 15, top, P - 4, top + 16}; break;
    case OptionShape::HelpRight: r = RECT{P - 54, top, P - 4, top + 16}; break;
    case OptionShape::PageChange: r = RECT{X + 10, Z - 16, X + 10 + w, Z}; break;
    case OptionShape::PageRefresh: r = RECT{X + w + 15, Z - 16, R - 10, Z}; break;
    case OptionShape::MoreButton: {
        // Indexes other than 21 and 22 fall to kTrayControl, so a further button of this shape
        // needs its own entry here.
        const Block block = index == 21 ? kHybernate : index == 22 ? kHybernatePlayedSong : kTrayControl;
        caption = LanguageText(m_expanded[block] ? "QuorixLang.Options.Button|Less" : "QuorixLang.Options.Button|More", "");
        CFontHandle font;
        font.Acquire(85, "Tahoma");
        // Measures both captions and takes the wider, so the button has room for either one when
        // its block is opened or closed.
        const int width = std::max(MeasureText(LanguageText("QuorixLang.Options.Button|More", ""), font.GetFont()).cx,
                                   MeasureText(LanguageText("QuorixLang.Options.Button|Less", ""), font.GetFont()).cx) + 3;
        // This button sits directly right of its anchor and takes over its height; the gap plays
        // no part.
        const RECT box = previous ? previous->GetRect() : RECT{0, 0, 0, 16};
        r = RECT{box.right, box.top, box.right + width, box.bottom};
        break;
    }
    default: break;
    }
    CSkinButton& button = m_buttons[static_cast<size_t>(index)];
    const bool more = row->shape == OptionShape::MoreButton;
    button.Create(OwnerOf(*row), caption, r.left, r.top, r.right, r.bottom, more ? CSkinButton::kPlain : CSkinButton::kBitmap,
                  index);
    button.SetSendCommand(false);
    if (more)
        button.SetTextFormat(DT_LEFT | DT_VCENTER);
    if (row->shape == OptionShape::ArrowUp || row->shape == OptionShape::ArrowDown) {
        // Wingdings draws symbols in place of letters, so the caption of an arrow row is a
        // character code for a symbol, not readable text.
        button.SetFontName("Wingdings");
        button.SetFontSize(87);
    }
    if (row->flags & kOptionDisabled)
        button.SetEnabled(false);
    // Buttons on these pages start hidden. Frame buttons with a negative page number are not
    // caught by this and stay visible.
    if (row->page >= 8)
        button.ShowWindow(SW_HIDE);
    if (row->page >= 0 && row->page < kOptionScrollPages)
        m_pages[static_cast<size_t>(row->page)].AddTailPtr(&button);
    return &button;
}

// Checkbox rows must name a scroll page, because row->page indexes m_pages directly. A row without
// a setting takes its state from kOptionChecked.
CSkinCtrl* COptionsDialog::CreateCheckbox(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::Checkbox, index);
    if (!row)
        return nullptr;
    const SettingReader setting{*row};
    const CString caption = row->languageKey ? LanguageText(row->languageKey, ":Title") : CString(row->caption);
    CSkinCheckbox& box = m_checkboxes[static_cast<size_t>(index)];
    // The left edge is a number of box offsets plus a fixed part, which lets a box be indented
    // under another: with an offset of 16, xBoxes 1 and x 10 give 26.
    box.Create(OwnerOf(*row), caption, row->xBoxes * BoxOffset() + row->x, TopBelow(previous, gap), row->id);
    box.SetSendCommand(false);
    bool checked = row->setting ? setting.Bool() : (row->flags & kOptionChecked) != 0;
    // A file type's box shows what the desktop does with the type, whatever the settings say.
    if (row->setting && std::string_view(row->setting).starts_with(kAssociationPrefix)) {
        const std::string_view extension = std::string_view(row->setting).substr(std::string_view(kAssociationPrefix).size());
        // An empty answer means the state is not known, and the stored setting stays in force. The
        // temporary std::string supplies the terminating zero that c_str() needs.
        if (const std::optional<bool> ours = GetDialogsServices().IsDefaultFor(std::string(extension).c_str()))
            checked = *ours;
        // Remembers the state as first shown, which can differ from the stored setting.
        m_fileTypesShown[row->setting] = checked;
    }
    box.SetCheck(checked);
    box.SetHelpText(row->languageKey ? LanguageText(row->languageKey, ":FlybyHelp") : CString());
    m_pages[static_cast<size_t>(row->page)].AddTailPtr(&box);
    return &box;
}

// Creates the title on the left (10 to 110) and the box beside it from 115. The box is returned as
// the anchor, as both have the same top and the same 16-pixel line.
CSkinCtrl* COptionsDialog::CreateCombobox(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::Combobox, index);
    if (!row)
        return nullptr;
    const int top = TopBelow(previous, gap);
    CWnd* owner = OwnerOf(*row);
    CreateStatic(kOptionComboStatics + index, LanguageText(row->languageKey, ":Title"), 0, RECT{10, top, 110, top + 16},
                 owner);
    CSkinCombobox& box = m_comboboxes[static_cast<size_t>(index)];
    box.Create(owner, 115, top, m_pageWidth - 4, top + 16, 8, index);
    FillCombobox(*row, box);
    m_pages[static_cast<size_t>(row->page)].AddTailPtr(&box);
    return &box;
}

// Loads the entries from one of three sources chosen by row.choices: statistics templates,
// installed font faces, or a plain count of translated options. The first two fall back to the
// default when the stored text matches nothing; the counted kind does not, and a value outside the
// range leaves the selection at -1.
void COptionsDialog::FillCombobox(const OptionControl& row, CSkinCombobox& box)
{
    const SettingReader setting{row};
    // The registered default wins over the one in the table, which serves only when no default is
    // registered.
    const CString defaultText = g_ConfigDefaults.ValueExists(row.setting)
                                    ? CString(g_ConfigDefaults.GetValue(row.setting).GetVariant(0).GetCString())
                                    : setting.Fallback();
    int selected = -1;
    if (row.choices == kChoicesStatsTemplates) {
        const int count = GTemplateMgr ? GTemplateMgr->GetStatsTemplateCount() : 0;
        int fallback = -1;
        for (int i = 0; i < count; ++i) {
            const ExportTemplate* stats = GTemplateMgr->GetStatsTemplate(i);
            box.AddString(stats->strName, static_cast<DWORD>(i));
            // The folder name identifies a template, ignoring case, and the first match wins. The
            // default is looked for in the same pass and used only if no stored match turns up.
            if (selected < 0 && stats->strFolder.CompareNoCase(setting.Text()) == 0)
                selected = i;
            if (fallback < 0 && stats->strFolder.CompareNoCase(defaultText) == 0)
                fallback = i;
        }
        selected = selected >= 0 ? selected : fallback;
    } else if (row.choices == kChoicesFontFaces) {
        // The faces must be loaded before GetFaces and Find are used. Entries are added in the
        // same order as the faces, because the index from Find is used as the position in the box.
        m_fonts.Fill();
        const std::vector<FontFace>& faces = m_fonts.GetFaces();
        for (size_t i = 0; i < faces.size(); ++i)
            box.AddString(faces[i].fullName, static_cast<DWORD>(i));
        selected = m_fonts.Find(setting.Text());
        if (selected < 0)
            selected = m_fonts.Find(defaultText);
    } else {
        const int value = setting.Int();
        for (int i = 0; i < row.choices; ++i) {
            CString suffix;
            // Stored values count from 0 but language keys from 1, so value 0 is shown with the
            // text of ":Option1".
            suffix.Format(":Option%d", i + 1);
            box.AddString(LanguageText(row.languageKey, suffix), static_cast<DWORD>(i));
            if (i == value)
                selected = i;
        }
    }
    box.SetCurSel(selected);
}

CSkinCtrl* COptionsDialog::CreateTextField(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::TextField, index);
    if (!row)
        return nullptr;
    const int P = m_pageWidth, top = TopBelow(previous, gap);
    // With P = 383 a normal field spans 116-378. One before a browse button ends at 298, clear of
    // the button that starts at 304, and one standing alone spans 11-323.
    int x = 116, width = P - 121;
    if (row->shape == OptionShape::FieldBeforeBrowse)
        width = P - 201;
    else if (row->shape == OptionShape::FieldAlone)
        x = 11, width = P - 71;
    CSkinEdit& field = m_textFields[static_cast<size_t>(index)];
    field.Create(OwnerOf(*row), x, top, x + width, top + 14, SettingReader{*row}.Text(), FALSE, TRUE, row->id);
    CSkinScrollInterior& page = m_pages[static_cast<size_t>(row->page)];
    page.AddChild(&field, GetSkinControlsServices().GetColor(90));
    page.AddTailPtr(&field);
    // Makes TopBelow put the next row one pixel lower.
    m_framed[&field] = true;
    return &field;
}

// An ordinary list is 131 pixels high and follows its anchor. A PageList ignores anchor and gap
// and takes a fixed 339 pixels from the top of the page area. The control has to be created before
// FillList can add to it.
CSkinCtrl* COptionsDialog::CreateList(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::List, index);
    if (!row)
        return nullptr;
    RECT r{11, TopBelow(previous, gap) + 1, 0, 0};
    r.right = r.left + m_pageWidth - 16;
    r.bottom = r.top + 131;
    if (row->shape == OptionShape::PageList) {
        const int X = m_pageRect.left, Y = m_pageRect.top, R = m_client.right;
        r = RECT{X + 11, Y + 1, R - 11, Y + 1 + 339};
    }
    CSkinListbox& list = m_lists[static_cast<size_t>(index)];
    list.Create(CString("Options:") + row->name, r.left, r.top, r.right, r.bottom, OwnerOf(*row), FALSE, index, TRUE);
    FillList(index);
    if ((row->flags & kOptionHidden) || row->page >= kOptionScrollPages)
        list.ShowWindow(SW_HIDE);
    if (row->page < kOptionScrollPages)
        m_pages[static_cast<size_t>(row->page)].AddTailPtr(&list);
    return &list;
}

// Adds to the list without clearing it first. In lists 3 and 4 the built-in entry takes row 0.
void COptionsDialog::FillList(int index)
{
    CSkinListbox& list = m_lists[static_cast<size_t>(index)];
    switch (index) {
    case 0: {
        const int count = g_ConfigFormater.GetValue("quorix_grouping:count").GetVariant(0).GetInt();
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<std::array<CString, 3>>();
            const char* names[3] = {"name", "group_head", "song_title"};
            for (int part = 0; part < 3; ++part) {
                CString path;
                // Item 3, for example, is read from "quorix_grouping/formater/item_03:name" and
                // its two sibling values.
                path.Format("quorix_grouping/formater/item_%02d:%s", i, names[part]);
                (*record)[static_cast<size_t>(part)] = g_ConfigFormater.GetValue(path).GetVariant(0).GetCString();
            }
            const int item = list.AddItem((*record)[0], "", TRUE, 1);
            // The item data is the record's index in m_formatters, taken before the push so that
            // it points at the record about to be added. m_formatters owns the records.
            list.SetItemData(item, static_cast<DWORD>(m_formatters.size()));
            m_formatters.push_back(std::move(record));
        }
        break;
    }
    case 1: FillPluginList(); break;
    case 2:
        // A placeholder that is never shown: folder groups the program does not load yet.
        list.AddItem("Default", "2042", TRUE, 0, TRUE);
        list.AddItem("~/Music", "", TRUE, 1);
        list.AddItem("AutoLoad", "1337", TRUE, 0, TRUE);
        list.AddItem("~/Music/New", "", TRUE, 1);
        break;
    case 3:
        list.AddItem("Default [Internal]", "Quorix Team", TRUE, 1);
        for (int i = 0; GSkinMgr && i < GSkinMgr->GetSkinCount(); ++i)
            if (const SkinInfo* skin = GSkinMgr->GetSkinInfo(i))
                list.AddItem(skin->strName, skin->strAuthor, TRUE, 1);
        // The built-in entry shifts the others down by one, so skin index 2 is row 3. Without a
        // manager the built-in row is selected.
        list.SetSel(GSkinMgr ? GSkinMgr->GetCurrentSkinIndex() + 1 : 0);
        break;
    case 4:
        list.AddItem("English [Internal]", "Quorix Team", TRUE, 1);
        for (int i = 0; GLanguageMgr && i < GLanguageMgr->GetLanguageCount(); ++i)
            if (const LanguageInfo* language = GLanguageMgr->GetLanguageInfo(i))
                list.AddItem(language->strLanguage, language->strAuthorName, TRUE, 1);
        list.SetSel(GLanguageMgr ? GLanguageMgr->GetCurrentIndex() + 1 : 0);
        break;
    default: break;
    }
}

// A plugin whose information can't be read is skipped, so row numbers and plugin indexes can drift
// apart. The item data therefore carries the plugin index, and code that acts on a row must use
// it.
void COptionsDialog::FillPluginList()
{
    CSkinListbox& list = m_lists[1];
    PluginMgr* plugins = GetDialogsServices().GetPlugins();
    for (int i = 0; plugins && i < plugins->GetPluginCount(); ++i) {
        XVF_Info info{};
        if (!plugins->GetPluginInfo(i, info))
            continue;
        CString text;
        // The major number is in the low word and the minor in the high word: 0x00050002 is shown
        // as v2.5.
        text.Format("%s v%d.%d", info.name, static_cast<int>(info.version & 0xFFFF), static_cast<int>(info.version >> 16));
        const int row = list.AddItem(text, "", TRUE, 1);
        list.SetItemData(row, static_cast<DWORD>(i));
        const CSkinMgr_XVF* xvf = GSkinMgr ? GSkinMgr->m_pXVFWnd : nullptr;
        // The cursor is placed only while the plugin mode is active and this plugin is the current
        // one.
        if (xvf && xvf->GetMode() == CSkinMgr_XVF::Mode_Plugin && plugins->GetCurrentPlugin() == i)
            list.SetCursor(row);
    }
}

// Builds a slider with a title above it and the two range ends below. The minimum label is
// returned because it reaches 15 pixels below the slider; anchoring to the slider would let the
// next row cover the labels.
CSkinCtrl* COptionsDialog::CreateSlidebar(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::Slidebar, index);
    if (!row)
        return nullptr;
    const int P = m_pageWidth, top = TopBelow(previous, gap);
    CWnd* owner = OwnerOf(*row);
    // Each slidebar owns three consecutive statics for title, minimum and maximum: slidebar 2 uses
    // offsets 6, 7 and 8.
    const int labels = kOptionSlidebarStatics + 3 * index;
    CSkinStatic* title = CreateStatic(labels, "", 1, RECT{10, top, P - 4, top + 15}, owner);
    CSkinSlidebar& slider = m_slidebars[static_cast<size_t>(index)];
    slider.Create(owner, 10, top + 15, P - 14, index);
    // Create takes no height, so the bottom edge has to be read back from the slider.
    const int below = slider.GetRect().bottom;
    const CString unit = CString(" ") + LanguageText(row->languageKey, ":Unit");
    const int half = (P - 14) / 2 - 5;
    CSkinStatic* minimum =
        CreateStatic(labels + 1, RangeText(row->minimum, *row) + unit, 0, RECT{10, below, 10 + half, below + 15}, owner);
    // With P = 383 half is 179, so the minimum spans 10-189 and the maximum 199-378.
    const int right = (P - 14) / 2 + 15;
    CSkinStatic* maximum = CreateStatic(labels + 2, RangeText(row->maximum, *row) + unit, 2,
                                        RECT{right, below, right + half, below + 15}, owner);
    m_pages[static_cast<size_t>(row->page)].AddTailPtr(&slider);
    slider.SetValueLabel(title, CString(row->languageKey) + ":Title", row->step,
                         (row->flags & kOptionSigned) ? 1 : 0);
    slider.SetRangeLabels(minimum, maximum);
    slider.SetRange(row->minimum, row->maximum);
    slider.SetStep(row->step);
    const SettingReader setting{*row};
    // kOptionFloat must match the type the setting is stored as, since it decides which getter is
    // called.
    slider.SetValue((row->flags & kOptionFloat) ? setting.Float() : static_cast<float>(setting.Int()));
    // The title was created empty and gets its text here, after label, step and value are in
    // place.
    slider.UpdateValueLabel();
    return minimum;
}

// Returns null for HeadlineKind::None or an unknown row. A Title belongs to the dialog, is placed
// from the client area whatever the anchor, and starts hidden.
CSkinCtrl* COptionsDialog::CreateHeadline(int index, CSkinCtrl* previous, int gap)
{
    const OptionControl* row = FindOptionControl(OptionKind::Headline, index);
    if (!row)
        return nullptr;
    const int P = m_pageWidth, top = TopBelow(previous, gap);
    CWnd* owner = OwnerOf(*row);
    SkinControlsServices& skin = GetSkinControlsServices();
    CSkinStatic* label = nullptr;
    switch (row->headline) {
    case HeadlineKind::Title:
        label = CreateStatic(index, LanguageText(row->languageKey, ""), 1,
                             RECT{m_pageRect.left + 3, m_client.top + 3, m_client.right - 3, m_client.top + 19}, this);
        label->ShowWindow(SW_HIDE);
        break;
    case HeadlineKind::Group:
        label = CreateStatic(index, row->languageKey ? LanguageText(row->languageKey, "") : CString(row->caption), 0,
                             RECT{4, top, P - 4, top + 15}, owner);
        // Replaces the default text colour that CreateStatic has just set.
        label->SetColor(0, skin.GetColor(56));
        label->SetColor(2, skin.GetColor(57));
        label->SetColor(3, skin.GetColor(58));
        break;
    case HeadlineKind::Label:
        label = CreateStatic(index, LanguageText(row->languageKey, ":Title"), 0, RECT{10, top, 110, top + 16}, owner);
        break;
    case HeadlineKind::ColorName:
        label = CreateStatic(index, LanguageText(row->languageKey, ""), 0, RECT{10, top, 110, top + 16}, owner);
        break;
    case HeadlineKind::ColorField:
        label = CreateStatic(index, "", 1, RECT{116, top, P - 85, top + 14}, owner);
        // Colour 1 must be set first, because UpdateColorField derives the text and its colour
        // from it.
        label->SetColor(1, SettingReader{*row}.Color());
        UpdateColorField(index);
        m_pages[static_cast<size_t>(row->page)].AddChild(label, skin.GetColor(99));
        m_framed[label] = true;
        break;
    case HeadlineKind::Sample:
        label = CreateStatic(index, row->caption, 1, RECT{11, top, P - 5, top + 73}, owner);
        m_pages[static_cast<size_t>(row->page)].AddChild(label, skin.GetColor(99));
        m_framed[label] = true;
        break;
    case HeadlineKind::None: break;
    }
    if (label && (row->flags & kOptionHidden))
        label->ShowWindow(SW_HIDE);
    return label;
}

// The label's colour 1 is the only source; call this again whenever it changes.
void COptionsDialog::UpdateColorField(int staticIndex)
{
    CSkinStatic& field = m_statics[static_cast<size_t>(staticIndex)];
    const COLORREF color = field.GetColor(1);
    CString text = ColorToHtml(color);
    text.MakeUpper();
    field.SetText(text);
    // Keeps the text readable on its background by the HSV value, the strongest channel: grey 140
    // (0.549) gets white text, grey 141 (0.553) black.
    field.SetColor(0, ColorToHsv(color).value > 0.55 ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

// The numbers are table indexes and must change with the table. The groups receive addresses of
// array elements, so the control arrays have to stay where they are.
void COptionsDialog::FillLayoutGroups()
{
    m_groupA.Add(&m_checkboxes[20]);
    m_groupA.Add(&m_checkboxes[21]);
    for (int box : {22, 23, 24})
        m_groupB.Add(&m_checkboxes[static_cast<size_t>(box)]);
    for (int label : {90, 91, 92, 18, 19})
        m_groupB.Add(&m_statics[static_cast<size_t>(label)]);
    m_groupB.Add(&m_slidebars[16]);
    m_groupB.Add(&m_textFields[3]);
    m_groupB.Add(&m_lists[0]);
    for (int button = 23; button <= 27; ++button)
        m_groupB.Add(&m_buttons[static_cast<size_t>(button)]);
    m_groupT.Add(&m_checkboxes[40]);
}
