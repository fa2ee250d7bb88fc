/*
 * Holds the options dialog as one compile-time table: a row per button, checkbox, combobox, text
 * field, list, slidebar and headline, with its place, caption, language key and, where it has one,
 * its setting and fallback value. Small constexpr builders, all resting on Row, fill the fields a
 * kind of control needs, and the table is built from their results. The functions at the end hand
 * out the whole table, look up a row by kind and index or by page and order, and give a page's
 * category name and scroll key. Nothing here changes at run time, so there is no call order to
 * keep.
 */
#include "dialogs/options/OptionsTable.h"

#include <algorithm>
#include <array>

namespace {

// Joins its arguments by string literal concatenation, so they must be literals, not variables.
// LANG("General", "Checkbox", "Docking") becomes "QuorixLang.Options.General.Checkbox|Docking":
// the section path stands before the bar, the entry after it. Keys with another depth are written
// out in the table, such as the page titles, which have no page part, and the colour rows, which
// have an extra ColorChooser part.
#define LANG(page, section, name) "QuorixLang.Options." page "." section "|" name

using K = OptionKind;
using H = HeadlineKind;
using S = OptionShape;

// The base of every other builder. It takes what all kinds share and leaves the rest neutral, so a
// builder only assigns the fields its kind uses. Index numbers the rows of one kind across all
// pages and must be unique within that kind, since FindOptionControl stops at the first match.
// Order numbers the rows of one page from 0 and must be unique there for FindOptionRow. Names are
// no key: two headlines are both called TitleFormat.
constexpr OptionControl Row(int page, int order, K kind, H headline, S shape, const char* name, int index, int id,
                            const char* languageKey, const char* caption)
{
    // The values are matched to the members by position, so this list has to follow the
    // declaration order of OptionControl. A member inserted in the middle of the struct shifts all
    // later values, and since a literal 0 converts to several types, the compiler may accept the
    // result. The two null pointers after the caption are the setting and its fallback; a row that
    // keeps them stores nothing in the configuration.
    return OptionControl{page, order, kind, headline, shape, name, index, id, languageKey, caption, nullptr, nullptr,
                         0, 0, 1, 0, 0, 0, 0, 0, 0};
}

// Adds the position and flags to a finished row. Below is the order of an earlier row on the same
// page, with 0 for the title, and gap is the distance to it. Rows that share a line repeat the
// same below: the output directory's label, field and Browse button (orders 11, 12 and 13) all
// give 10, and the slidebar after them gives 13.
constexpr OptionControl Placed(OptionControl row, int below, int gap, uint16_t flags = 0)
{
    // The row came in by value, so these assignments change a copy that is then returned. All
    // three fields are overwritten, flags included: wrapping a row that already has its position
    // means passing below and gap again, as the pls file type does to gain kOptionBottom, and
    // leaving flags out resets them to 0.
    row.below = below;
    row.gap = gap;
    row.flags = flags;
    return row;
}

// A button of the dialog's frame rather than of a page. The section argument is already the
// complete language key, and the name doubles as the caption. Indices 0 to 3 are the bottom row
// and 4 to 13 the categories, so a category button's page is its index minus 4: XVF has index 8
// and page 4. Keep that offset when adding a bottom button or a category.
constexpr OptionControl Frame(const char* name, int index, const char* section)
{
    // Page -1 keeps the frame rows apart from the real pages, which start at 0. Order is index
    // plus one, so FindOptionRow(-1, 1) yields Defaults, whose index is 0.
    OptionControl row = Row(-1, index + 1, K::Button, H::None, S::FrameButton, name, index, -1, section, name);
    return row;
}

// Builds a checkbox with its setting and horizontal place. Six of the arguments are plain ints, so
// a swapped pair compiles without complaint; check them against this list. The id is either -1 or
// the same number as the index. The pair xBoxes and x grows with nesting: 0 and 10 for a top-level
// box, 1 and 12 for one under Hybernate, 2 and 14 for one under its PlayedSong entry.
constexpr OptionControl CB(int page, int order, const char* name, int index, int id, const char* key,
                           const char* caption, const char* setting, const char* fallback, int xBoxes, int x,
                           int below, int gap, uint16_t flags = 0)
{
    OptionControl row = Placed(Row(page, order, K::Checkbox, H::None, S::Usual, name, index, id, key, caption), below,
                               gap, flags);
    // Both may be null: CheckAll and UncheckAll belong to no setting and pass nullptr twice, so
    // code that walks the checkboxes has to test setting before using it. CheckAll is also the one
    // row with kOptionChecked.
    row.setting = setting;
    row.fallback = fallback;
    row.xBoxes = xBoxes;
    row.x = x;
    return row;
}

// A file type: its extension is the caption and its setting's name; no language key.
constexpr OptionControl FileType(int order, const char* name, const char* setting, int index, int xBoxes, int x,
                                 int below, int gap)
{
    // Page 7 is fixed, the index serves as id too, and each type falls back to "true". There is no
    // flags argument, so a flag needs a Placed around the call. The types mp3, mp2 and mp1 share
    // one line below row 4, in columns at 0 and 10, 1 and 60, and 2 and 110; ogg then continues
    // below row 7, the last of the three. The wider gap of 6 sets off the first line and the
    // playlist formats m3u and pls.
    return CB(7, order, name, index, index, nullptr, name, setting, "true", xBoxes, x, below, gap);
}

// Builds a combobox; its id is always -1 and it takes no flags. The fallback is text even where it
// stands for a number: VolumeControl passes "2", 3, 4, 5, meaning fallback 2, three choices, below
// row 4 with a gap of 5.
constexpr OptionControl CO(int page, int order, const char* name, int index, const char* key, const char* caption,
                           const char* setting, const char* fallback, int choices, int below, int gap)
{
    OptionControl row =
        Placed(Row(page, order, K::Combobox, H::None, S::Usual, name, index, -1, key, caption), below, gap);
    row.setting = setting;
    row.fallback = fallback;
    // Either a literal number of entries or one of the named kChoices constants. The template and
    // font face boxes use the constants, and their fallbacks are names, "stats_html" and "Courier
    // New", instead of numbers. With a literal count the numeric fallback stays below it, for
    // example "1" with 6 colour modes, so shrinking a count means checking its fallback.
    row.choices = choices;
    return row;
}

// Builds a text field. It has no caption or language key of its own: where a label is wanted, a
// separate headline row of type Label precedes it with the same below and gap, as order 11 does
// for the splash format field at order 12. The shape tells whether the field follows a label,
// leaves room for a Browse button or stands alone. Unlike the checkboxes, text fields have ids
// that differ from their index.
constexpr OptionControl TF(int page, int order, const char* name, int index, int id, S shape, const char* setting,
                           const char* fallback, int below, int gap, uint16_t flags = 0)
{
    OptionControl row =
        Placed(Row(page, order, K::TextField, H::None, shape, name, index, id, nullptr, ""), below, gap, flags);
    row.setting = setting;
    row.fallback = fallback;
    return row;
}

// Builds a list, which has no caption, language key or setting. Lists inside a scrolling page use
// the Usual shape and are placed under a group headline, while Skin and Language use PageList with
// below and gap both 0. The FL_AutoLoad list and the headline above it carry kOptionHidden; they
// still occupy their indices and orders, so both lookups find them.
constexpr OptionControl LI(int page, int order, const char* name, int index, S shape, int below, int gap,
                           uint16_t flags = 0)
{
    return Placed(Row(page, order, K::List, H::None, shape, name, index, -1, nullptr, ""), below, gap, flags);
}

// Builds a slidebar. The range comes before the position, and whole numbers convert silently to
// float, so the order of the arguments matters: the update interval passes 5, 3600, 5, 13, 5,
// which is minimum 5, maximum 3600, step 5, below row 13 with a gap of 5. Each slidebar caption
// contains %VALUE to mark where the current value belongs, and a translated text needs the same
// mark.
constexpr OptionControl SL(int page, int order, const char* name, int index, const char* key, const char* caption,
                           const char* setting, const char* fallback, float minimum, float maximum, float step,
                           int below, int gap, uint16_t flags = 0)
{
    OptionControl row =
        Placed(Row(page, order, K::Slidebar, H::None, S::Usual, name, index, -1, key, caption), below, gap, flags);
    row.setting = setting;
    row.fallback = fallback;
    // Keep the fallback inside the range and on a step. FadeIn runs from 0 to 5000 in steps of 50
    // and falls back to 1450, its 29th step; the splash height runs from 0 to 20 in steps of 0.1
    // and falls back to 3.1, its 31st. Rows with fractional steps carry kOptionFloat, and the two
    // font offsets, which start at -100, carry kOptionSigned.
    row.minimum = minimum;
    row.maximum = maximum;
    row.step = step;
    return row;
}

// Builds a button inside a page; frame buttons come from Frame instead. There is no setting, and
// the shape decides which place on the line the button takes. The MoreButton rows have neither
// caption nor key and use the order of their checkbox with gap 0: button 4 on the playlist page
// sits at row 3, and checkbox 5 also names row 3, so the button does not push it down.
constexpr OptionControl BT(int page, int order, const char* name, int index, const char* key, const char* caption,
                           S shape, int below, int gap, uint16_t flags = 0)
{
    return Placed(Row(page, order, K::Button, H::None, shape, name, index, -1, key, caption), below, gap, flags);
}

// Builds any static text; the headline type separates titles, groups, labels, the font sample and
// the colour rows. They share a single index range: titles have 0 to 9, groups 10 to 27, labels 28
// to 30, the sample 31 and the colour rows 32 to 41. Labels take their text from the Edit section
// of the language file, because they name the text field beside them.
constexpr OptionControl HL(int page, int order, H headline, const char* name, int index, const char* key,
                           const char* caption, int below, int gap, uint16_t flags = 0)
{
    return Placed(Row(page, order, K::Headline, headline, S::Usual, name, index, -1, key, caption), below, gap, flags);
}

// The heading of a page, always at order 0, so FindOptionRow(page, 0) gives the title of any page
// from 0 to 9. The page number is also the headline index, which is why those ten indices are not
// free for other headlines. Rows with below 0 are placed relative to this one.
constexpr OptionControl Title(int page, const char* name, const char* key, const char* caption)
{
    return Row(page, 0, K::Headline, H::Title, S::Usual, name, page, -1, key, caption);
}

// The colour value beside a colour's name. Although it is a headline by kind, it has a setting and
// a "#RRGGBB" fallback, so code that loads or saves settings cannot skip headlines. Page 2 and the
// gap of 5 are fixed. A colour takes three rows with the same below: name, field and Edit button.
// For Border these are orders 33, 34 and 35, all below 32, and the next colour goes below 35.
constexpr OptionControl ColorField(int order, const char* name, int index, const char* setting, const char* fallback,
                                   int below)
{
    OptionControl row = HL(2, order, H::ColorField, name, index, nullptr, "", below, 5);
    row.setting = setting;
    row.fallback = fallback;
    return row;
}

// The Wingdings arrows of the formatter list.
constexpr const char* kArrowUp = "\xE1";
// The byte shows an arrow only in the Wingdings font, and alone it is not valid UTF-8, so the
// caption must not be converted as such. Both arrow buttons pass a null language key, which leaves
// no translation to replace it.
constexpr const char* kArrowDown = "\xE2";

// Frame rows come first, then pages 0 to 9 in ascending order. On pages 0 to 7 exactly one row
// carries kOptionBottom, on the last visible line: on the playlist page it is New, which shares
// its line with the other formatter buttons, and on the loading page it is Help, because the rows
// after it are hidden. Move the flag when a new row goes underneath. Inserting a row in the middle
// also means renumbering later orders and the below values that point at them.
constexpr OptionControl kControls[] = {
    // The frame: bottom row and category column.
    Frame("Defaults", 0, "QuorixLang.Options.Button|Defaults"),
    Frame("Apply", 1, "QuorixLang.Options.Button|Apply"),
    Frame("Okay", 2, "QuorixLang.Options.Button|Okay"),
    Frame("Cancel", 3, "QuorixLang.Options.Button|Cancel"),
    Frame("General", 4, "QuorixLang.Options.Button.Category|General"),
    Frame("Playback", 5, "QuorixLang.Options.Button.Category|Playback"),
    Frame("AlphaSplash", 6, "QuorixLang.Options.Button.Category|AlphaSplash"),
    Frame("Playlist", 7, "QuorixLang.Options.Button.Category|Playlist"),
    Frame("XVF", 8, "QuorixLang.Options.Button.Category|XVF"),
    Frame("Loading", 9, "QuorixLang.Options.Button.Category|Loading"),
    Frame("TrayControl", 10, "QuorixLang.Options.Button.Category|TrayControl"),
    Frame("Association", 11, "QuorixLang.Options.Button.Category|Association"),
    Frame("Skin", 12, "QuorixLang.Options.Button.Category|Skin"),
    Frame("Language", 13, "QuorixLang.Options.Button.Category|Language"),

    // General.
    Title(0, "General", "QuorixLang.Options.Headline|General", "General Settings"),
    CB(0, 1, "Docking", 0, -1, LANG("General", "Checkbox", "Docking"), "Dock on desktopborders",
       "quorix_cfg/window:docking", "true", 0, 10, 0, 0),
    CB(0, 2, "TitleInTaskbar", 1, -1, LANG("General", "Checkbox", "TitleInTaskbar"), "Show songtitle on taskbar",
       "quorix_cfg/window:title_in_taskbar", "true", 0, 10, 1, 2),
    CB(0, 3, "PauseWhileSeek", 2, -1, LANG("General", "Checkbox", "PauseWhileSeek"), "Pause playback while seeking",
       "quorix_cfg/playback:pause_while_seek", "true", 0, 10, 2, 2),
    CB(0, 4, "NewMenuBehavior", 3, -1, LANG("General", "Checkbox", "NewMenuBehavior"),
       "Use new contextmenubehavior (designed for WinXP)", "quorix_cfg/window:new_menu_behavior", "true", 0, 10, 3, 2),
    CO(0, 5, "VolumeControl", 0, LANG("General", "Combobox", "VolumeControl"), "Volumecontrol:",
       "quorix_cfg/playback:volume_control_type", "2", 3, 4, 5),
    CO(0, 6, "Launchmode", 1, LANG("General", "Combobox", "Launchmode"), "Launchmode:", "quorix_cfg/window:launch_mode",
       "0", 4, 5, 5),
    HL(0, 7, H::Group, "StatsExporter", 10, LANG("General", "Group", "StatsExporter"), "StatsExporter:", 6, 10),
    CB(0, 8, "StatsExporter.Enabled", 4, 4, LANG("General", "Checkbox", "StatsExporter.Enabled"),
       "Enable StatsExporter", "quorix_cfg/stats_exporter:enabled", "false", 0, 10, 7, 5),
    CO(0, 9, "StatsExporter.Template", 2, LANG("General", "Combobox", "StatsExporter.Template"), "Template:",
       "quorix_cfg/stats_exporter:template", "stats_html", kChoicesStatsTemplates, 8, 5),
    CO(0, 10, "StatsExporter.UpdateType", 3, LANG("General", "Combobox", "StatsExporter.UpdateType"), "Updatetype:",
       "quorix_cfg/stats_exporter:update_type", "2", 3, 9, 5),
    HL(0, 11, H::Label, "StatsExporter.OutputDirectory", 28, LANG("General", "Edit", "StatsExporter.OutputDirectory"),
       "Outputdirectory:", 10, 5),
    TF(0, 12, "StatsExporter.OutputDirectory", 0, 608, S::FieldBeforeBrowse, "quorix_cfg/stats_exporter:output_directory",
       "", 10, 5),
    BT(0, 13, "StatsExporter.OutputDirectory.Browse", 14, LANG("General", "Button", "StatsExporter.OutputDirectory.Browse"),
       "Browse", S::RightOfRow, 10, 5),
    SL(0, 14, "StatsExporter.UpdateInterval", 0, LANG("General", "Slidebar", "StatsExporter.UpdateInterval"),
       "Updateinterval: %VALUE sec", "quorix_cfg/stats_exporter:update_interval", "60", 5, 3600, 5, 13, 5),
    CB(0, 15, "StatsExporter.Execute.Enabled", 5, 5, LANG("General", "Checkbox", "StatsExporter.Execute.Enabled"),
       "Execute command after exporting statistics", "quorix_cfg/stats_exporter/execute:enabled", "false", 0, 10, 14, 5),
    HL(0, 16, H::Label, "StatsExporter.Execute.Commandline", 29,
       LANG("General", "Edit", "StatsExporter.Execute.Commandline"), "Commandline:", 15, 5),
    TF(0, 17, "StatsExporter.Execute.Commandline", 1, 609, S::FieldAfterLabel,
       "quorix_cfg/stats_exporter/execute:commandline", "", 15, 5, kOptionBottom | kOptionPlusOne),

    // Playback.
    Title(1, "Playback", "QuorixLang.Options.Headline|Playback", "Playback Settings"),
    HL(1, 1, H::Group, "History", 11, LANG("Playback", "Group", "History"), "History:", 0, 0),
    CB(1, 2, "History.Enable", 6, 6, LANG("Playback", "Checkbox", "History.Enable"), "Enable history",
       "quorix_cfg/playback/history:enabled", "true", 0, 10, 1, 5),
    CB(1, 3, "History.OnlyForShuffle", 7, -1, LANG("Playback", "Checkbox", "History.OnlyForShuffle"),
       "Use only for shuffle", "quorix_cfg/playback/history:use_only_for_shuffle", "true", 0, 10, 2, 2),
    SL(1, 4, "History.Size", 1, LANG("Playback", "Slidebar", "History.Size"), "Size: %VALUE songs",
       "quorix_cfg/playback/history:size", "25", 1, 100, 1, 3, 5),
    HL(1, 5, H::Group, "Crossfade", 12, LANG("Playback", "Group", "Crossfade"), "Crossfade:", 4, 10),
    CB(1, 6, "Crossfade", 8, 8, LANG("Playback", "Checkbox", "Crossfade"), "Use crossfade at manual advance",
       "quorix_cfg/playback/crossfade:enabled", "true", 0, 10, 5, 5),
    SL(1, 7, "Crossfade.Duartion", 2, LANG("Playback", "Slidebar", "Crossfade.Duartion"), "Duration: %VALUE ms",
       "quorix_cfg/playback/crossfade:duration", "750", 0, 5000, 50, 6, 5),
    HL(1, 8, H::Group, "FavoritesPrefering", 13, LANG("Playback", "Group", "FavoritesPrefering"), "FavoritesPrefering:",
       7, 10),
    CB(1, 9, "FavoritesPrefering", 9, 9, LANG("Playback", "Checkbox", "FavoritesPrefering"),
       "Prefer favorites when shuffling", "quorix_cfg/playback/prefer_favorites:enabled", "true", 0, 10, 8, 5),
    SL(1, 10, "FavoritesPrefering.Ratio", 3, LANG("Playback", "Slidebar", "FavoritesPrefering.Ratio"),
       "Prefer with: %VALUE %", "quorix_cfg/playback/prefer_favorites:prefer_ratio", "25", 0, 100, 1, 9, 5,
       kOptionBottom),

    // AlphaSplash.
    Title(2, "AlphaSplash", "QuorixLang.Options.Headline|AlphaSplash", "AlphaSplash Settings"),
    CB(2, 1, "EnableAlphaSplash", 10, 10, LANG("AlphaSplash", "Checkbox", "EnableAlphaSplash"),
       "Use splash to notify about a new song", "quorix_cfg/alpha_splash:enabled", "true", 0, 10, 0, 0),
    BT(2, 2, "PreviewSplash.Show", 15, LANG("AlphaSplash", "Button", "PreviewSplash.Show"), "Show preview-splash",
       S::PageWide, 1, 5),
    HL(2, 3, H::Group, "Layout", 14, LANG("AlphaSplash", "Group", "Layout"), "Layout:", 2, 10),
    SL(2, 4, "Width", 4, LANG("AlphaSplash", "Slidebar", "Width"), "Width: %VALUE %", "quorix_cfg/alpha_splash:width",
       "70", 0, 100, 1, 3, 5),
    SL(2, 5, "Height", 5, LANG("AlphaSplash", "Slidebar", "Height"), "Height: %VALUE %",
       "quorix_cfg/alpha_splash:height", "3.1", 0, 20, 0.1f, 4, 5, kOptionFloat),
    SL(2, 6, "VerticalOffset", 6, LANG("AlphaSplash", "Slidebar", "VerticalOffset"), "Vertical-Offset: %VALUE %",
       "quorix_cfg/alpha_splash:vertical_offset", "3", 0, 100, 0.1f, 5, 5, kOptionFloat),
    SL(2, 7, "Borderheight", 7, LANG("AlphaSplash", "Slidebar", "Borderheight"), "Borderheight: %VALUE px",
       "quorix_cfg/alpha_splash:border_height", "2", 0, 20, 1, 6, 5),
    SL(2, 8, "FadeWidth", 8, LANG("AlphaSplash", "Slidebar", "FadeWidth"), "Fadewidth: %VALUE %",
       "quorix_cfg/alpha_splash:fade_width", "75", 0, 100, 1, 7, 5),
    SL(2, 9, "MaximumOpaqueness", 9, LANG("AlphaSplash", "Slidebar", "MaximumOpaqueness"), "max. Opaqueness: %VALUE %",
       "quorix_cfg/alpha_splash:maximum_alpha", "100", 0, 100, 1, 8, 5),
    CO(2, 10, "Alignment", 4, LANG("AlphaSplash", "Combobox", "Alignment"), "Alignment:",
       "quorix_cfg/alpha_splash:alignment", "2", 3, 9, 5),
    HL(2, 11, H::Label, "Format", 30, LANG("AlphaSplash", "Edit", "Format"), "Format:", 10, 5),
    TF(2, 12, "Format", 2, 612, S::FieldAfterLabel, "quorix_cfg/alpha_splash:format", "%artist - %title", 10, 5),
    HL(2, 13, H::Group, "Font", 15, LANG("AlphaSplash", "Group", "Font"), "Font:", 12, 10),
    HL(2, 14, H::Sample, "Font.Sample", 31, nullptr, "Quorix", 13, 5),
    CO(2, 15, "Font.Facename", 5, LANG("AlphaSplash", "Combobox", "Font.Facename"), "Facename:",
       "quorix_cfg/alpha_splash/font:facename", "Courier New", kChoicesFontFaces, 14, 5),
    CO(2, 16, "Font.Style", 6, LANG("AlphaSplash", "Combobox", "Font.Style"), "Style:",
       "quorix_cfg/alpha_splash/font:style", "2", 4, 15, 5),
    CO(2, 17, "Font.Case", 7, LANG("AlphaSplash", "Combobox", "Font.Case"), "Case:", "quorix_cfg/alpha_splash/font:case",
       "0", 4, 16, 5),
    SL(2, 18, "Font.SizeOffset", 10, LANG("AlphaSplash", "Slidebar", "Font.SizeOffset"), "Font-Size-Offset: %VALUE %",
       "quorix_cfg/alpha_splash/font:size_offset", "15", -100, 100, 1, 17, 5, kOptionSigned),
    SL(2, 19, "Font.VerticalOffset", 11, LANG("AlphaSplash", "Slidebar", "Font.VerticalOffset"),
       "Font-Vertical-Offset: %VALUE %", "quorix_cfg/alpha_splash/font:vertical_offset", "0", -100, 100, 1, 18, 5,
       kOptionSigned),
    SL(2, 20, "Font.Outlinesize", 12, LANG("AlphaSplash", "Slidebar", "Font.Outlinesize"), "Font-Outlinesize: %VALUE px",
       "quorix_cfg/alpha_splash/font:outline_size", "1", 0, 10, 1, 19, 5),
    HL(2, 21, H::Group, "Timing", 16, LANG("AlphaSplash", "Group", "Timing"), "Timing:", 20, 10),
    CB(2, 22, "Timing.Permanent", 11, 11, LANG("AlphaSplash", "Checkbox", "Timing.Permanent"), "Display splash permanent",
       "quorix_cfg/alpha_splash/timing:permanent", "false", 0, 10, 21, 5),
    SL(2, 23, "Timing.FadeIn", 13, LANG("AlphaSplash", "Slidebar", "Timing.FadeIn"), "Duration to fade-in: %VALUE ms",
       "quorix_cfg/alpha_splash/timing:fade_in", "1450", 0, 5000, 50, 22, 5),
    SL(2, 24, "Timing.Hold", 14, LANG("AlphaSplash", "Slidebar", "Timing.Hold"), "Duration to stay: %VALUE ms",
       "quorix_cfg/alpha_splash/timing:hold", "750", 0, 5000, 50, 23, 5),
    SL(2, 25, "Timing.FadeOut", 15, LANG("AlphaSplash", "Slidebar", "Timing.FadeOut"), "Duration to fade-out: %VALUE ms",
       "quorix_cfg/alpha_splash/timing:fade_out", "4250", 0, 5000, 50, 24, 5),
    HL(2, 26, H::Group, "Color", 17, LANG("AlphaSplash", "Group", "Color"), "Color:", 25, 10),
    HL(2, 27, H::ColorName, "ColorChooser.Text", 32, "QuorixLang.Options.AlphaSplash.ColorChooser.Colorname|Text",
       "Text:", 26, 5),
    ColorField(28, "ColorChooser.Text", 33, "quorix_cfg/alpha_splash/color:text", "#FFFFFF", 26),
    BT(2, 29, "ColorChooser.Text", 16, "QuorixLang.Options.AlphaSplash.ColorChooser.Button|Edit", "Edit", S::RightOfRow,
       26, 5),
    HL(2, 30, H::ColorName, "ColorChooser.Text.Outline", 34,
       "QuorixLang.Options.AlphaSplash.ColorChooser.Colorname|Text.Outline", "Textoutline:", 29, 5),
    ColorField(31, "ColorChooser.Text.Outline", 35, "quorix_cfg/alpha_splash/color:text_outline", "#000000", 29),
    BT(2, 32, "ColorChooser.Text.Outline", 17, "QuorixLang.Options.AlphaSplash.ColorChooser.Button|Edit", "Edit",
       S::RightOfRow, 29, 5),
    HL(2, 33, H::ColorName, "ColorChooser.Border", 36, "QuorixLang.Options.AlphaSplash.ColorChooser.Colorname|Border",
       "Border:", 32, 5),
    ColorField(34, "ColorChooser.Border", 37, "quorix_cfg/alpha_splash/color:border", "#FFFFFF", 32),
    BT(2, 35, "ColorChooser.Border", 18, "QuorixLang.Options.AlphaSplash.ColorChooser.Button|Edit", "Edit",
       S::RightOfRow, 32, 5),
    HL(2, 36, H::ColorName, "ColorChooser.Background.Fade", 38,
       "QuorixLang.Options.AlphaSplash.ColorChooser.Colorname|Background.Fade", "Background-Fade:", 35, 5),
    ColorField(37, "ColorChooser.Background.Fade", 39, "quorix_cfg/alpha_splash/color:background_fade", "#2A2A2A", 35),
    BT(2, 38, "ColorChooser.Background.Fade", 19, "QuorixLang.Options.AlphaSplash.ColorChooser.Button|Edit", "Edit",
       S::RightOfRow, 35, 5),
    HL(2, 39, H::ColorName, "ColorChooser.Background.Solid", 40,
       "QuorixLang.Options.AlphaSplash.ColorChooser.Colorname|Background.Solid", "Background-Solid:", 38, 5),
    ColorField(40, "ColorChooser.Background.Solid", 41, "quorix_cfg/alpha_splash/color:background_solid", "#2A2A2A", 38),
    BT(2, 41, "ColorChooser.Background.Solid", 20, "QuorixLang.Options.AlphaSplash.ColorChooser.Button|Edit", "Edit",
       S::RightOfRow, 38, 5, kOptionBottom),

    // Playlist.
    Title(3, "Playlist", "QuorixLang.Options.Headline|Playlist", "Playlist Settings"),
    CB(3, 1, "ShowIndex", 12, -1, LANG("Playlist", "Checkbox", "ShowIndex"), "Show index",
       "quorix_cfg/playlist:show_index", "true", 0, 10, 0, 0),
    CB(3, 2, "ShowTime", 13, -1, LANG("Playlist", "Checkbox", "ShowTime"), "Show time", "quorix_cfg/playlist:show_time",
       "true", 0, 10, 1, 2),
    CB(3, 3, "Hybernate.Enable", 14, 14, LANG("Playlist", "Checkbox", "Hybernate.Enable"), "Enable Hybernate",
       "quorix_cfg/playlist/hybernate:enabled", "true", 0, 10, 2, 2),
    BT(3, 4, "More.Hybernate", 21, nullptr, "", S::MoreButton, 3, 0),
    CB(3, 5, "Hybernate.PlayedSong", 15, 15, LANG("Playlist", "Checkbox", "Hybernate.PlayedSong"), "Save playing Song",
       "quorix_cfg/playlist/hybernate/save:played_song", "true", 1, 12, 3, 2),
    BT(3, 6, "More.Hybernate.PlayedSong", 22, nullptr, "", S::MoreButton, 5, 0),
    CB(3, 7, "Hybernate.SeekPosition", 16, -1, LANG("Playlist", "Checkbox", "Hybernate.SeekPosition"),
       "Save Seek-Position", "quorix_cfg/playlist/hybernate/save:seek_position", "true", 2, 14, 5, 2),
    CB(3, 8, "Hybernate.Paused", 17, -1, LANG("Playlist", "Checkbox", "Hybernate.Paused"), "Save Playback-Status",
       "quorix_cfg/playlist/hybernate/save:paused", "true", 2, 14, 7, 2),
    CB(3, 9, "Hybernate.Repeat", 18, -1, LANG("Playlist", "Checkbox", "Hybernate.Repeat"), "Save Repeat-Flag",
       "quorix_cfg/playlist/hybernate/save:repeat", "true", 2, 14, 8, 2),
    CB(3, 10, "Hybernate.PlayAsNext", 19, -1, LANG("Playlist", "Checkbox", "Hybernate.PlayAsNext"),
       "Save PlayAsNext-Flag", "quorix_cfg/playlist/hybernate/save:play_as_next", "true", 2, 14, 9, 2),
    CB(3, 11, "Hybernate.Selection", 20, -1, LANG("Playlist", "Checkbox", "Hybernate.Selection"), "Save Selection",
       "quorix_cfg/playlist/hybernate/save:selection", "true", 1, 12, 10, 2),
    CB(3, 12, "Hybernate.ScrollPosition", 21, -1, LANG("Playlist", "Checkbox", "Hybernate.ScrollPosition"),
       "Save Scroll-Position", "quorix_cfg/playlist/hybernate/save:scroll_position", "true", 1, 12, 11, 2),
    CB(3, 13, "RemoveOnError", 22, -1, LANG("Playlist", "Checkbox", "RemoveOnError"), "Remove song on error",
       "quorix_cfg/playlist:remove_on_error", "false", 0, 10, 12, 2),
    CB(3, 14, "LoopTotalPlaylist", 23, -1, LANG("Playlist", "Checkbox", "LoopTotalPlaylist"), "Repeat playlist",
       "quorix_cfg/playlist:loop_total_playlist", "true", 0, 10, 13, 2),
    CB(3, 15, "AutoAdvance", 24, -1, LANG("Playlist", "Checkbox", "AutoAdvance"), "Enable AutoAdvance",
       "quorix_cfg/playlist:auto_advance", "true", 0, 10, 14, 2),
    SL(3, 16, "Playlist.Framerate", 16, LANG("Playlist", "Slidebar", "Framerate"), "Framerate: %VALUE fps",
       "quorix_cfg/playlist:frame_rate", "40", 10, 60, 1, 15, 5),
    HL(3, 17, H::Group, "TitleFormat", 18, LANG("Playlist", "Group", "TitleFormat"), "Titelformat:", 16, 10),
    TF(3, 18, "TitleFormat.Listing", 3, 584, S::FieldAlone, "quorix_cfg/playlist/title_format:listing",
       "%artist - %title", 17, 5),
    HL(3, 19, H::Group, "TitleFormat", 19, LANG("Playlist", "Group", "TitleFormat"), "Titelformat:", 18, 10),
    LI(3, 20, "PL_TitleFormat", 0, S::Usual, 19, 5),
    BT(3, 21, "TitleFormat.New", 23, LANG("Playlist", "Button", "TitleFormat.New"), "New", S::FormatterNew, 20, 5,
       kOptionBottom),
    BT(3, 22, "TitleFormat.Edit", 24, LANG("Playlist", "Button", "TitleFormat.Edit"), "Edit", S::FormatterEdit, 20, 5),
    BT(3, 23, "TitleFormat.Delete", 25, LANG("Playlist", "Button", "TitleFormat.Delete"), "Delete", S::FormatterDelete,
       20, 5),
    BT(3, 24, "TitleFormat.Up", 26, nullptr, kArrowUp, S::ArrowUp, 20, 5),
    BT(3, 25, "TitleFormat.Down", 27, nullptr, kArrowDown, S::ArrowDown, 20, 5),

    // XVF.
    Title(4, "XVF", "QuorixLang.Options.Headline|XVF", "XVF Settings"),
    SL(4, 1, "XVF.Framerate", 17, LANG("XVF", "Slidebar", "Framerate"), "Framerate: %VALUE fps",
       "quorix_cfg/xvf:frame_rate", "40", 10, 60, 1, 0, 0),
    HL(4, 2, H::Group, "SpectrumAnalyzer", 20, LANG("XVF", "Group", "SpectrumAnalyzer"), "Spectrum-Analyzer:", 1, 10),
    CB(4, 3, "SpectrumAnalyzer.SeparateChannels", 25, 25, LANG("XVF", "Checkbox", "SpectrumAnalyzer.SeparateChannels"),
       "Separate left and right channel", "quorix_cfg/xvf/spectrum_analyzer:show_stereo", "true", 0, 10, 2, 5),
    CB(4, 4, "SpectrumAnalyzer.DynamicMiddleline", 26, -1,
       LANG("XVF", "Checkbox", "SpectrumAnalyzer.DynamicMiddleline"), "Use dynamic Middleline for Stereo",
       "quorix_cfg/xvf/spectrum_analyzer:dynamic_line", "true", 0, 10, 3, 2),
    SL(4, 5, "SpectrumAnalyzer.Peakwidth", 18, LANG("XVF", "Slidebar", "SpectrumAnalyzer.Peakwidth"),
       "Peakwitdh: %VALUE px", "quorix_cfg/xvf/spectrum_analyzer:segment_width", "3", 2, 10, 1, 4, 5),
    SL(4, 6, "SpectrumAnalyzer.FramesBeforFalloff", 19, LANG("XVF", "Slidebar", "SpectrumAnalyzer.FramesBeforFalloff"),
       "Frames befor peaks fall off: %VALUE fps", "quorix_cfg/xvf/spectrum_analyzer:halt_frames", "10", 0, 100, 1, 5, 5),
    HL(4, 7, H::Group, "Oscilloscope", 21, LANG("XVF", "Group", "Oscilloscope"), "Oscilloscope:", 6, 10),
    SL(4, 8, "Oscilloscope.Resolution", 20, LANG("XVF", "Slidebar", "Oscilloscope.Resolution"), "Resolution: %VALUE px",
       "quorix_cfg/xvf/oscilloscope:resolution", "2", 2, 10, 1, 7, 5),
    HL(4, 9, H::Group, "VUMeter", 22, LANG("XVF", "Group", "VUMeter"), "VU-Meter:", 8, 10),
    CB(4, 10, "VUMeter.Seemless", 27, -1, LANG("XVF", "Checkbox", "VUMeter.Seemless"), "Display seemless datastream",
       "quorix_cfg/xvf/vu_meter:seemless", "false", 0, 10, 9, 5),
    SL(4, 11, "VUMeter.Peakwidth", 21, LANG("XVF", "Slidebar", "VUMeter.Peakwidth"), "Peakwitdh: %VALUE px",
       "quorix_cfg/xvf/vu_meter:segment_width", "2", 2, 10, 1, 10, 5),
    CO(4, 12, "VUMeter.Colormode", 8, LANG("XVF", "Combobox", "VUMeter.Colormode"), "Colormode:",
       "quorix_cfg/xvf/vu_meter:color_mode", "1", 6, 11, 5),
    HL(4, 13, H::Group, "VoicePrint", 23, LANG("XVF", "Group", "VoicePrint"), "VoicePrint:", 12, 10),
    CB(4, 14, "VoicePrint.Seemless", 28, -1, LANG("XVF", "Checkbox", "VoicePrint.Seemless"),
       "Display seemless datastream", "quorix_cfg/xvf/voice_print:seemless", "false", 0, 10, 13, 5),
    CB(4, 15, "VoicePrint.Froading", 29, -1, LANG("XVF", "Checkbox", "VoicePrint.Froading"),
       "Use froading instead of overlay", "quorix_cfg/xvf/voice_print:froading", "false", 0, 10, 14, 2),
    SL(4, 16, "VoicePrint.Scale", 22, LANG("XVF", "Slidebar", "VoicePrint.Scale"), "Scale: %VALUE %",
       "quorix_cfg/xvf/voice_print:scale", "25", 1, 100, 1, 15, 5, kOptionFloat),
    HL(4, 17, H::Group, "Plugins", 24, LANG("XVF", "Group", "Plugins"), "Plugins:", 16, 10),
    LI(4, 18, "XVF_Plugins", 1, S::Usual, 17, 5),
    BT(4, 19, "Plugins.Config", 28, LANG("XVF", "Button", "Plugins.Config"), "Config", S::PluginLeft, 18, 5,
       kOptionDisabled | kOptionBottom),
    BT(4, 20, "Plugins.About", 29, LANG("XVF", "Button", "Plugins.About"), "About", S::PluginRight, 18, 5,
       kOptionDisabled),

    // Loading.
    Title(5, "Loading", "QuorixLang.Options.Headline|Loading", "Loading Settings"),
    CB(5, 1, "SearchInSubdirectories", 30, -1, LANG("Loading", "Checkbox", "SearchInSubdirectories"),
       "Search in subdirectories", "quorix_cfg/loading:recursive_search", "true", 0, 10, 0, 0),
    CB(5, 2, "UpdateGroupingOnLoad", 31, -1, LANG("Loading", "Checkbox", "UpdateGroupingOnLoad"),
       "Update Grouping on load", "quorix_cfg/loading:update_grouping_on_load", "false", 0, 10, 1, 2),
    SL(5, 3, "Loadingtimeout", 23, LANG("Loading", "Slidebar", "Loadingtimeout"), "Loading-Timeout: %VALUE ms",
       "quorix_cfg/loading:load_timeout", "5", 0, 100, 1, 2, 5),
    HL(5, 4, H::Group, "FilepathParser", 25, LANG("Loading", "Group", "FilepathParser"), "Filepath-Parser:", 3, 10),
    CB(5, 5, "EnableFilepathParser", 32, -1, LANG("Loading", "Checkbox", "EnableFilepathParser"),
       "Try to parse filepath if song has no TAG", "quorix_cfg/playlist:try_to_parse_filename", "false", 0, 10, 4, 5),
    TF(5, 6, "FilepathParser", 4, 585, S::FieldAlone, "quorix_cfg/playlist:title_parser", "%artist - %title", 5, 5),
    BT(5, 7, "FilepathParser.Help", 30, LANG("Loading", "Button", "FilepathParser.Help"), "Help", S::HelpRight, 5, 5,
       kOptionBottom),
    HL(5, 8, H::Group, "AutoLoad", 26, nullptr, "AutoLoad", 7, 10, kOptionHidden),
    LI(5, 9, "FL_AutoLoad", 2, S::Usual, 8, 5, kOptionHidden),

    // TrayControl.
    Title(6, "TrayControl", "QuorixLang.Options.Headline|TrayControl", "TrayControl Settings"),
    CB(6, 1, "EnableTrayControl", 33, 33, LANG("TrayControl", "Checkbox", "EnableTrayControl"), "Enable TrayControl",
       "quorix_cfg/tray_control:enabled", "false", 0, 10, 0, 0),
    BT(6, 2, "More.TrayControl", 31, nullptr, "", S::MoreButton, 1, 0),
    CB(6, 3, "Button.Play", 34, 34, LANG("TrayControl", "Checkbox", "Button.Play"), "Show Play",
       "quorix_cfg/tray_control/show:play", "false", 1, 12, 1, 2),
    CB(6, 4, "Button.Stop", 35, 35, LANG("TrayControl", "Checkbox", "Button.Stop"), "Show Stop",
       "quorix_cfg/tray_control/show:stop", "false", 1, 12, 3, 2),
    CB(6, 5, "Button.PrevouisTrack", 36, 36, LANG("TrayControl", "Checkbox", "Button.PrevouisTrack"),
       "Show Prevouis Track", "quorix_cfg/tray_control/show:prev", "false", 1, 12, 4, 2),
    CB(6, 6, "Button.NextTrack", 37, 37, LANG("TrayControl", "Checkbox", "Button.NextTrack"), "Show Next Track",
       "quorix_cfg/tray_control/show:next", "false", 1, 12, 5, 2),
    CB(6, 7, "Button.Shuffle", 38, 38, LANG("TrayControl", "Checkbox", "Button.Shuffle"), "Show Shuffle",
       "quorix_cfg/tray_control/show:shuffle", "false", 1, 12, 6, 2),
    CB(6, 8, "Button.FavOnly", 39, 39, LANG("TrayControl", "Checkbox", "Button.FavOnly"), "Show Favorite Only",
       "quorix_cfg/tray_control/show:fav_only", "false", 1, 12, 7, 2),
    CB(6, 9, "ShowOnlyIfInTray", 40, -1, LANG("TrayControl", "Checkbox", "ShowOnlyIfInTray"),
       "Show only if Quorix is in SystemTray", "quorix_cfg/tray_control:show_only_if_in_tray", "false", 0, 10, 8, 2,
       kOptionBottom),

    // Association.
    Title(7, "Association", "QuorixLang.Options.Headline|Association", "Association Settings"),
    CO(7, 1, "DefaultAction", 9, LANG("Association", "Combobox", "DefaultAction"), "Default Action:",
       "quorix_cfg/association:default_action", "1", 3, 0, 0),
    HL(7, 2, H::Group, "Filetypes", 27, LANG("Association", "Group", "Filetypes"), "Filetypes:", 1, 10),
    CB(7, 3, "CheckAll", 41, 41, LANG("Association", "Checkbox", "CheckAll"), "Check all", nullptr, nullptr, 0, 10, 2, 5,
       kOptionChecked),
    CB(7, 4, "UncheckAll", 42, 42, LANG("Association", "Checkbox", "UncheckAll"), "Unckeck all", nullptr, nullptr, 0, 10,
       3, 2),
    FileType(5, "mp3", "quorix_cfg/association:mp3", 43, 0, 10, 4, 6),
    FileType(6, "mp2", "quorix_cfg/association:mp2", 44, 1, 60, 4, 6),
    FileType(7, "mp1", "quorix_cfg/association:mp1", 45, 2, 110, 4, 6),
    FileType(8, "ogg", "quorix_cfg/association:ogg", 46, 0, 10, 7, 2),
    FileType(9, "wav", "quorix_cfg/association:wav", 47, 0, 10, 8, 2),
    FileType(10, "cda", "quorix_cfg/association:cda", 48, 0, 10, 9, 2),
    FileType(11, "wma", "quorix_cfg/association:wma", 49, 0, 10, 10, 2),
    FileType(12, "flac", "quorix_cfg/association:flac", 50, 0, 10, 11, 2),
    FileType(13, "mo3", "quorix_cfg/association:mo3", 51, 0, 10, 12, 2),
    FileType(14, "it", "quorix_cfg/association:it", 52, 0, 10, 13, 2),
    FileType(15, "xm", "quorix_cfg/association:xm", 53, 0, 10, 14, 2),
    FileType(16, "s3m", "quorix_cfg/association:s3m", 54, 0, 10, 15, 2),
    FileType(17, "mtm", "quorix_cfg/association:mtm", 55, 0, 10, 16, 2),
    FileType(18, "mod", "quorix_cfg/association:mod", 56, 0, 10, 17, 2),
    FileType(19, "umx", "quorix_cfg/association:umx", 57, 0, 10, 18, 2),
    FileType(20, "m3u", "quorix_cfg/association:m3u", 58, 0, 10, 19, 6),
    Placed(FileType(21, "pls", "quorix_cfg/association:pls", 59, 0, 10, 20, 2), 20, 2, kOptionBottom),

    // Skin and Language: children of the dialog.
    Title(8, "Skin", "QuorixLang.Options.Headline|Skin", "Skin Settings"),
    LI(8, 1, "SK_Skin", 3, S::PageList, 0, 0),
    BT(8, 2, "Skin.Change", 32, "QuorixLang.Options.Skin.Button|Change", "Change", S::PageChange, 0, 0),
    BT(8, 3, "Skin.RefreshCache", 33, "QuorixLang.Options.Skin.Button|RefreshCache", "Refresh Cache", S::PageRefresh, 0,
       0),
    Title(9, "Language", "QuorixLang.Options.Headline|Language", "Language Settings"),
    LI(9, 1, "LNG_Language", 4, S::PageList, 0, 0),
    BT(9, 2, "Language.Change", 34, "QuorixLang.Options.Language.Button|Change", "Change", S::PageChange, 0, 0),
    BT(9, 3, "Language.RefreshCache", 35, "QuorixLang.Options.Language.Button|RefreshCache", "Refresh Cache",
       S::PageRefresh, 0, 0),
};

#undef LANG

// Indexed by page number, so the sequence must match the page argument used in the table and the
// category buttons of the frame. More names than kOptionCategories would not compile; fewer would
// leave null pointers at the end.
constexpr const char* kCategoryNames[kOptionCategories] = {"General", "Playback", "AlphaSplash", "Playlist", "XVF",
                                                           "Loading", "TrayControl", "Association", "Skin", "Language"};

// Covers pages 0 to 7 in the same sequence as the category names. Skin and Language have no entry.
// These spellings differ from the category names, for instance "alpha_splash" against
// "AlphaSplash", so one cannot stand in for the other.
constexpr const char* kScrollKeys[kOptionScrollPages] = {"general", "playback", "alpha_splash", "playlist",
                                                         "xvf", "loading", "tray_control", "association"};

}  // namespace

// A view of the table, not a copy. The array has static storage, so the span and pointers to its
// rows stay valid as long as the program runs. A caller that loops over it also meets the frame
// rows with page -1 and the hidden rows, and has to filter them itself.
std::span<const OptionControl> OptionControls() { return kControls; }

// Finds a row by its number within its kind, whatever page it is on: kind Checkbox with index 14
// gives Hybernate.Enable on page 3. The scan is linear and the first match wins. Kind has to be
// part of the test because every kind counts from 0. Returns null for an index the kind does not
// have.
const OptionControl* FindOptionControl(OptionKind kind, int index)
{
    const OptionControl* end = std::end(kControls);
    const OptionControl* found = std::find_if(std::begin(kControls), end, [&](const OptionControl& row) {
        return row.kind == kind && row.index == index;
    });
    // find_if reports a miss with the end pointer, one past the last row, which must not be
    // dereferenced. Turning it into null gives callers a plain test.
    return found == end ? nullptr : found;
}

// Finds a row by its place on a page, which is also how a below value is resolved: for a row on
// page 3 with below 20, FindOptionRow(3, 20) gives the PL_TitleFormat list. Page -1 reaches the
// frame buttons, whose orders start at 1, so order 0 gives null there. Null also comes back for an
// unknown page or an order past the page's end.
const OptionControl* FindOptionRow(int page, int order)
{
    const OptionControl* end = std::end(kControls);
    const OptionControl* found = std::find_if(std::begin(kControls), end,
                                              [&](const OptionControl& row) { return row.page == page && row.order == order; });
    return found == end ? nullptr : found;
}

// Translates a page number into its untranslated category name, the same text the category button
// and page title use as their name.
const char* OptionCategoryName(int category)
{
    // The conjunction binds tighter than the conditional, so both bounds are tested before the
    // array is read. Category 4 gives "XVF"; -1, the page of the frame rows, gives null instead of
    // reading in front of the array.
    return category >= 0 && category < kOptionCategories ? kCategoryNames[category] : nullptr;
}

// Gives the key for a scrolling page, for example "tray_control" for page 6. Pages 8 and 9 yield
// null, as do negative numbers, so the caller must test the result before building a setting name
// from it.
const char* OptionScrollKey(int page) { return page >= 0 && page < kOptionScrollPages ? kScrollKeys[page] : nullptr; }
