#pragma once
// The one table of the options dialog's controls: every button, check box,
// combo box, text field, list, slidebar and static of the ten pages with its
// builder index, id, language key, English caption, setting, range, step and
// place. The dialog builds its pages from it row by row, in the table's order,
// which is also the order of the controls on screen from top to bottom.

#include <cstdint>
#include <span>

enum class OptionKind : uint8_t { Button, Checkbox, Combobox, TextField, List, Slidebar, Headline };

enum class HeadlineKind : uint8_t { None, Title, Group, Label, ColorName, ColorField, Sample };

// Geometry that is not the kind's usual one (P is the page width).
enum class OptionShape : uint8_t {
    Usual,
    FrameButton,      // the dialog places it (bottom row, category column)
    PageWide,         // x 10, P - 14 wide, 16 high
    RightOfRow,       // x P - 79, 75 x 16 (Browse, colour Edit)
    FormatterNew,     // x 10, b = (P - 83) / 3 - 5 wide
    FormatterEdit,    // x b + 15, b wide
    FormatterDelete,  // x P - b - 78, b wide
    ArrowUp,          // x P - 73, 32 x 16
    ArrowDown,        // x P - 36, 32 x 16
    PluginLeft,       // x 10, c = (P - 19) / 2 wide
    PluginRight,      // x c + 15, up to 4 px before the page's right edge
    HelpRight,        // x P - 54, 50 x 16
    MoreButton,       // right of the check box in the row named by below
    FieldBeforeBrowse,  // on a label's row, leaving room for the Browse button
    FieldAfterLabel,  // on a label's row, to the page's right edge
    FieldAlone,       // x 11, P - 71 wide
    PageList,         // Skin and Language: the list in dialog coordinates
    PageChange,       // Skin and Language: the Change button
    PageRefresh,      // Skin and Language: the Refresh Cache button
};

enum OptionFlags : uint16_t {
    kOptionFloat = 1,       // read and shown as a float
    kOptionSigned = 2,      // "+5", "-5", the plus-minus sign before 0
    kOptionDisabled = 4,    // created disabled
    kOptionHidden = 8,      // created hidden and never shown
    kOptionChecked = 16,    // created checked, without a setting
    kOptionBottom = 32,     // its bottom is the page's scrollable height
    kOptionPlusOne = 64,    // ... plus one for its frame
};

// Fixed-choice counts below zero name the lists filled at run time.
constexpr int kChoicesStatsTemplates = -1;
constexpr int kChoicesFontFaces = -2;

struct OptionControl {
    int page;  // -1 the frame buttons, 0 General .. 9 Language
    int order;  // the row number on its page, from 1; 0 for page titles
    OptionKind kind;
    HeadlineKind headline;
    OptionShape shape;
    const char* name;
    int index;  // the builder index within its kind
    int id;     // check-box id or text-field id; -1 none
    const char* languageKey;  // "Section|Name" without ":Title"; null when the caption is fixed
    const char* caption;      // the built-in English caption
    const char* setting;      // the settings path, or null
    const char* fallback;     // shown while the setting is not registered
    float minimum, maximum, step;
    int choices;  // fixed choices of a combo box, or one of the run-time lists
    int xBoxes, x;  // left edge x + xBoxes * the check box's box offset
    int below;      // the row on the same page the control stands under; 0 the page's top
    int gap;
    uint16_t flags;
};

// The Association page's settings: the default action and a box per file type,
// named by its extension after the prefix.
constexpr const char* kAssociationPrefix = "quorix_cfg/association:";

constexpr int kOptionCategories = 10;
constexpr int kOptionScrollPages = 8;
constexpr int kOptionButtons = 36;
constexpr int kOptionCheckboxes = 60;
constexpr int kOptionComboboxes = 10;
constexpr int kOptionTextFields = 5;
constexpr int kOptionLists = 5;
constexpr int kOptionSlidebars = 24;
constexpr int kOptionHeadlines = 42;
// Statics: the headlines, three labels per slidebar, one label per combo box.
constexpr int kOptionSlidebarStatics = kOptionHeadlines;
constexpr int kOptionComboStatics = kOptionSlidebarStatics + 3 * kOptionSlidebars;
constexpr int kOptionStatics = kOptionComboStatics + kOptionComboboxes;

// The rows in building order.
std::span<const OptionControl> OptionControls();
// The row of a kind's builder index, or null outside the kind's range.
const OptionControl* FindOptionControl(OptionKind kind, int index);
// The row on a page by its row number, or null.
const OptionControl* FindOptionRow(int page, int order);
// "General" .. "Language"; null outside 0..9.
const char* OptionCategoryName(int category);
// The key under "quorix_cfg/options/scroll_position:" of a scrolling page.
const char* OptionScrollKey(int page);
