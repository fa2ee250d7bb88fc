/*
 * Checks the static table of option controls against everything that has to agree with it: the
 * index range of each kind of control, the row layout of the pages, the built-in language texts
 * and the registered settings. Each test walks all rows of OptionControls() and compares them with
 * one other source, so a row that is missing, doubled or mistyped shows up under its own name or
 * key. The tests share no state; the language manager and the settings tree are built anew where
 * they are needed.
 */
#include "dialogs/options/OptionsTable.h"

#include "app/SettingsRegistry.h"
#include "config/ConfigTree.h"
#include "runtime/text/Conversions.h"
#include "runtime/language/LanguageMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

TEST(OptionsTable, EveryBuilderIndexOfEveryKindHasExactlyOneRow)
{
    const struct {
        OptionKind kind;
        int count;
    } kinds[] = {{OptionKind::Button, kOptionButtons},         {OptionKind::Checkbox, kOptionCheckboxes},
                 {OptionKind::Combobox, kOptionComboboxes},    {OptionKind::TextField, kOptionTextFields},
                 {OptionKind::List, kOptionLists},             {OptionKind::Slidebar, kOptionSlidebars},
                 {OptionKind::Headline, kOptionHeadlines}};
    for (const auto& [kind, count] : kinds) {
        // A multiset keeps duplicates, so its size is the number of rows of this kind and count(i)
        // tells a missing index (0) from one used twice (2).
        std::multiset<int> indices;
        for (const OptionControl& row : OptionControls())
            if (row.kind == kind)
                indices.insert(row.index);
        EXPECT_EQ(static_cast<int>(indices.size()), count) << static_cast<int>(kind);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(indices.count(i), 1u) << "kind " << static_cast<int>(kind) << " index " << i;
        // Indices run from 0 to count - 1, so count itself is the first one without a row. The
        // lookup has to answer null on both sides of the range.
        EXPECT_EQ(FindOptionControl(kind, count), nullptr);
        EXPECT_EQ(FindOptionControl(kind, -1), nullptr);
    }
    EXPECT_EQ(kOptionStatics, 124);
}

TEST(OptionsTable, RowsStandBelowEarlierRowsOfTheirOwnPage)
{
    for (const OptionControl& row : OptionControls()) {
        // A row with a negative page or with order 0 has no place in a page's layout, so the rules
        // below do not apply to it.
        if (row.page < 0 || row.order == 0)
            continue;
        // Since the row named by below has a smaller number, following below from row to row ends
        // at 0 and cannot run in a circle.
        EXPECT_LT(row.below, row.order) << row.name;
        if (row.below > 0) {
            EXPECT_NE(FindOptionRow(row.page, row.below), nullptr) << row.name;
        }
        // Compares addresses, not contents: of two rows with the same page and number, at least
        // one gets the other back.
        EXPECT_EQ(FindOptionRow(row.page, row.order), &row) << row.name << ": its row number is taken twice";
    }
    // Every scrolling page has the control whose bottom is its height.
    for (int page = 0; page < kOptionScrollPages; ++page) {
        int bottoms = 0;
        for (const OptionControl& row : OptionControls())
            bottoms += row.page == page && (row.flags & kOptionBottom);
        EXPECT_EQ(bottoms, 1) << OptionCategoryName(page);
    }
}

TEST(OptionsTable, TheBuiltInEnglishHasEveryCaptionTheTableShows)
{
    LanguageMgr language;
    ASSERT_TRUE(language.Init());
    for (const OptionControl& row : OptionControls()) {
        if (!row.languageKey)
            continue;
        const CString key(row.languageKey);
        const bool titled = row.kind == OptionKind::Checkbox || row.kind == OptionKind::Combobox ||
                            row.kind == OptionKind::Slidebar || row.headline == HeadlineKind::Label;
        // The kinds listed above keep their caption under ":Title", beside further texts such as
        // ":Unit" and ":Option1"; the rest have it under the bare key.
        EXPECT_STREQ(language.GetText(titled ? key + ":Title" : key), row.caption) << key;
        if (row.kind == OptionKind::Slidebar) {
            EXPECT_FALSE(language.GetText(key + ":Unit").IsEmpty()) << key;
        }
        if (row.kind == OptionKind::Combobox && row.choices > 0) {
            CString last, beyond;
            // Only the last choice and the one after it are looked up: with 3 choices, ":Option3"
            // must have a text and ":Option4" must be empty.
            last.Format(":Option%d", row.choices);
            beyond.Format(":Option%d", row.choices + 1);
            EXPECT_FALSE(language.GetText(key + last).IsEmpty()) << key;
            EXPECT_TRUE(language.GetText(key + beyond).IsEmpty()) << key;
        }
    }
    EXPECT_STREQ(language.GetText("QuorixLang.Options.Button|More"), "\xC2\xBB  more");
    EXPECT_STREQ(language.GetText("QuorixLang.Options.Button|Less"), "\xC2\xBB  less");
}

// The table's defaults stand in for settings not registered yet; where a
// setting is registered they must say the same.
TEST(OptionsTable, DefaultsAgreeWithTheRegisteredOnes)
{
    CConfigTree settings;
    RegisterSettings(settings);
    for (const OptionControl& row : OptionControls()) {
        if (!row.setting || !settings.ValueExists(row.setting))
            continue;
        const CConfigVariant& value = settings.GetValue(row.setting).GetVariant(0);
        // A row without a fallback is read as an empty string, which agrees with false, 0 and 0.0
        // in the cases below.
        const std::string fallback = row.fallback ? row.fallback : "";
        switch (value.GetKind()) {
        case ConfigKind_Bool: EXPECT_EQ(value.GetBool(), fallback == "true") << row.setting; break;
        case ConfigKind_Int: EXPECT_EQ(value.GetInt(), std::atoi(fallback.c_str())) << row.setting; break;
        case ConfigKind_Float: EXPECT_NEAR(value.GetFloat(), std::atof(fallback.c_str()), 1e-4) << row.setting; break;
        case ConfigKind_Rgb: EXPECT_EQ(value.GetColor(), TextToColor(fallback.c_str())) << row.setting; break;
        default:
            // The output folder's default depends on the program folder.
            if (!fallback.empty()) {
                EXPECT_STREQ(value.GetCString(), fallback.c_str()) << row.setting;
            }
        }
    }
}

}  // namespace
