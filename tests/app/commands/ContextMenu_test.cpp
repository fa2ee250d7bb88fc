/*
 * Builds context menus from a hand-filled ContextMenuState, with no program running, and compares
 * what the finished HMENU holds. The fixture installs a language manager for the texts, Build
 * turns a kind and the state into a native menu and reads it back as MenuEntry records, and Lines
 * flattens those to strings so that a whole menu compares in one expectation. Tests alter the
 * shared state between builds, so a later expectation rests on the changes made before it. Bitmaps
 * that a test puts into the state are deleted by that test.
 */
#include "app/commands/ContextMenu.h"

#include "config/ConfigStores.h"
#include "platform/audiolib/Bass.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Bitmap.h"
#include "runtime/language/LanguageMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quorix::win::MenuEntry;

// One line per entry: "-" a separator, else the id, the text and the marks:
// "~" greyed, "*" checked, "o" radio, ">" a sub-menu (with its entry count).
std::vector<std::string> Lines(const std::vector<MenuEntry>& entries)
{
    std::vector<std::string> lines;
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            lines.push_back("-");
            continue;
        }
        // A sub-menu prints its entry count in place of an id, so one with 13 entries reads ">13
        // Playlist". Its own entries are not printed here; tests pass entry.sub to Lines for that.
        std::string line = entry.popup ? ">" + std::to_string(entry.sub.size()) : std::to_string(entry.id);
        line += " " + entry.text;
        if (entry.grayed)
            line += " ~";
        // The radio flag shows only on a checked entry; an unchecked one prints plain. Grey is
        // added first, so an entry that is both greyed and checked ends in " ~ *".
        if (entry.checked)
            line += entry.radio ? " o" : " *";
        lines.push_back(line);
    }
    return lines;
}

class ContextMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_ConfigSettings.GetOrAddValue(LanguageMgr::kSettingPath, ConfigKind_String, 1, 0);
        ASSERT_TRUE(language.Init());
        // The global only borrows the fixture's member, so TearDown clears it before the member is
        // destroyed.
        GLanguageMgr = &language;
        // The baseline is a skinned window with every button usable; a test then switches off just
        // what it examines.
        state.skinned = true;
        for (bool& enabled : state.buttonEnabled)
            enabled = true;
    }
    void TearDown() override
    {
        if (menu)
            DestroyMenu(menu);
        GLanguageMgr = nullptr;
        g_ConfigSettings.RemoveBlock("quorix_cfg/language_mgr");
    }

    // The entries of the built menu; empty when the kind refused.
    std::vector<MenuEntry> Build(int kind)
    {
        // One menu lives at a time. The handle keeps its old value after DestroyMenu, so the
        // expectation below also shows that a refused build sets it to null.
        if (menu)
            DestroyMenu(menu);
        built = BuildContextMenu(kind, state, menu);
        EXPECT_EQ(built, menu != nullptr);
        return quorix::win::DescribeMenu(menu);
    }

    LanguageMgr language;
    ContextMenuState state;
    HMENU menu = nullptr;
    bool built = false;
};

TEST_F(ContextMenuTest, TheGeneralMenuHoldsItsSubMenusAndCommandsWithTheirShortcuts)
{
    // Having no songs is what greys "Jump to Song ..." further down.
    state.songs = 0;
    const auto entries = Build(Menu_General);
    EXPECT_EQ(Lines(entries), (std::vector<std::string>{
                                  ">6 Playback", ">13 Playlist", ">2 Interface", ">4 Modes", "-", "246 About ...",
                                  "255 Options ...\tCtrl+O", "-", "283 Implode to SystemTray\tCtrl+T", "-",
                                  "242 Exit\tAlt+F4"}));
    EXPECT_EQ(Lines(entries[0].sub),
              (std::vector<std::string>{"259 Play\tY", "261 Stop\tX", "260 Previous\tC", "258 Next\tV", "-",
                                        "271 Jump to Song ...\tJ ~"}));
    // Interface is entry 2 and its second entry is again a sub-menu, so this looks at the third
    // level.
    EXPECT_EQ(Lines(entries[2].sub[1].sub),
              (std::vector<std::string>{"253 Playlist\tCtrl+1 ~", "40124 Visual Effects\tCtrl+2 ~",
                                        "40125 Toolpool\tCtrl+3"}));
}

TEST_F(ContextMenuTest, ThePlayEntryFollowsTheAudioStateAndTheButtons)
{
    // The id stays 259 throughout and only the text follows the audio state. A stalled channel
    // reads "Play", as a stopped one does.
    const std::pair<int, const char*> cases[] = {{BASS_ACTIVE_STOPPED, "259 Play\tY"},
                                                 {BASS_ACTIVE_PLAYING, "259 Pause\tY"},
                                                 {BASS_ACTIVE_PAUSED, "259 Resume\tY"},
                                                 {BASS_ACTIVE_STALLED, "259 Play\tY"}};
    for (const auto& [audio, line] : cases) {
        state.audioState = audio;
        EXPECT_EQ(Lines(Build(Menu_Playback))[0], line) << audio;
    }
    // Turning off 1 and 3 while 2 stays on ties the indices to their entries: Stop and Next grey,
    // Previous between them does not.
    state.buttonEnabled[1] = false;
    state.buttonEnabled[3] = false;
    const auto lines = Lines(Build(Menu_Playback));
    EXPECT_EQ(lines[1], "261 Stop\tX ~");
    EXPECT_EQ(lines[2], "260 Previous\tC");
    EXPECT_EQ(lines[3], "258 Next\tV ~");
}

TEST_F(ContextMenuTest, AnEmptySkinCacheOffersOnlyTheBuiltInSkin)
{
    // The greyed line with id 0 fills the place of the list, and the built-in skin has the radio
    // mark while currentSkin is at its default.
    EXPECT_EQ(Lines(Build(Menu_Skins)),
              (std::vector<std::string>{"40101 Default [Internal] o", "-", "0 [no extern skins available] ~", "-",
                                        "40350 Refresh Skin-Cache"}));
}

TEST_F(ContextMenuTest, TheSkinListStopsAt99KeepsIdsByCacheIndexAndMarksTheCurrentAndFailedSkins)
{
    for (int i = 0; i < 120; ++i)
        state.skins.push_back(ContextMenuState::Skin{"Skin " + CString(std::to_string(i).c_str()), "someone"});
    // An empty slot gets no line but still uses up its id and its place among the first 99.
    state.skins[1].reset();
    // A menu takes a single & as the mark of a shortcut letter, so the text must come back with it
    // doubled. The percent signs would be altered if the name passed through a format call.
    state.skins[2] = ContextMenuState::Skin{"Rock & Roll %s%n", "A & B", true};
    state.currentSkin = 2;
    state.failedSkinMark = CreateBitmap(13, 13, 1, 32, nullptr);
    const auto entries = Build(Menu_Skins);
    // The entries are already read out and only the handle's value is compared below. Deleting
    // before the ASSERT keeps an early return from leaking the bitmap.
    DeleteObject(state.failedSkinMark);

    // The built-in skin and a separator lead, cache indices 0 to 98 without the empty one give 98
    // lines, and a separator and the refresh entry close: 102 lines, positions 0 to 101.
    ASSERT_EQ(entries.size(), 2u + 98u + 2u);
    // A skin's id is 40430 plus its cache index: index 0 gives 40430, index 2 gives 40432, and the
    // last one, index 98, gives 40528 at position 99.
    EXPECT_EQ(entries[2].id, 40430u);
    EXPECT_EQ(entries[3].id, 40432u) << "a missing entry's id is not reused";
    EXPECT_EQ(entries[3].text, "Rock && Roll %s%n\tby A && B") << "names are text, never a format";
    EXPECT_TRUE(entries[3].checked && entries[3].radio) << "the mark follows the current skin's id";
    EXPECT_EQ(entries[3].mark, state.failedSkinMark);
    EXPECT_FALSE(entries[0].checked);
    EXPECT_EQ(entries[99].id, 40528u);
    EXPECT_EQ(entries[101].id, 40350u);
}

TEST_F(ContextMenuTest, ModesCheckTheirStateAndGreyWhatCannotBeUsed)
{
    // Marks and grey come from separate fields: shuffle and autoFollow set the checks, while
    // favoritesAvailable and skinned decide which entries are greyed.
    state.shuffle = true;
    state.autoFollow = true;
    state.favoritesAvailable = false;
    state.skinned = false;
    EXPECT_EQ(Lines(Build(Menu_Modes)),
              (std::vector<std::string>{"40209 Shuffle\tShift+S *", "40211 Favorites Only\tShift+F ~",
                                        "40210 Always on Top ~", "40212 Auto Follow *"}));
}

TEST_F(ContextMenuTest, TheArrangeMenuListsTheFormattersThatExistAndRefusesWhilePlaylistWorkRuns)
{
    state.songs = state.entries = 3;
    // The id is 40230 plus the formatter's index, so the missing one leaves a gap and Album keeps
    // 40232.
    state.formatters = {CString("Artist"), std::nullopt, CString("Album")};
    auto lines = Lines(Build(Menu_ArrangeSongs));
    EXPECT_EQ(lines, (std::vector<std::string>{"40230 Artist", "40232 Album", "-", "40180 by List Entry",
                                               "40181 by Time", "40182 by Filename", "40183 by Filepath",
                                               "40184 Random"}));
    state.formatters.clear();
    EXPECT_EQ(Lines(Build(Menu_ArrangeSongs))[0], "0 [no grouping formatters available] ~");
    // The list is cut at 100 formatters. With the separator and the five sort entries that makes
    // 106 lines, and the last formatter, index 99, has the id 40329.
    state.formatters.assign(250, CString("By year"));
    lines = Lines(Build(Menu_ArrangeSongs));
    ASSERT_EQ(lines.size(), 106u);
    EXPECT_EQ(lines[99], "40329 By year") << "no formatter id reaches the skins' 40430";

    // Applies one change that must make the kind refuse, then puts the state back so that the next
    // change is tried alone. The state still holds 250 formatters, so the empty sub-menu comes
    // from the refusal and not from an empty list.
    const auto refuse = [&](auto change) {
        ContextMenuState saved = state;
        change();
        Build(Menu_ArrangeSongs);
        EXPECT_FALSE(built);
        EXPECT_EQ(Lines(Build(Menu_Playlist))[9], ">0 Arrange songs\tS ~") << "greyed, with an empty sub-menu";
        Build(Menu_ArrangeSongsTitled);
        EXPECT_FALSE(built) << "the titled menu shows nothing";
        state = saved;
    };
    refuse([&] { state.loadingQueued = true; });
    refuse([&] { state.actionState = 1; });
    refuse([&] { state.playlistAccess = false; });
}

TEST_F(ContextMenuTest, TheUpdateEntriesOfferToStopOnlyTheUpdateThatRuns)
{
    struct Case {
        int32_t entries, selected, action, kind;
        const char* update;
        const char* selection;
    };
    // Action 2 is a running update here, of the whole playlist with kind 1 and of the selection
    // with kind 2. The matching entry turns into its stop command and the other is greyed. In the
    // first row both are greyed because there are no entries.
    const Case cases[] = {
        {0, 0, 0, 0, "40137 Update\tF5 ~", "40158 Update selection\tShift+F5 ~"},
        {5, 2, 0, 0, "40137 Update\tF5", "40158 Update selection\tShift+F5"},
        {5, 2, 2, 1, "40137 Stop updating\tF5", "40158 Update selection\tShift+F5 ~"},
        {5, 2, 2, 2, "40137 Update\tF5 ~", "40158 Stop updating selection\tShift+F5"},
    };
    for (const Case& c : cases) {
        state.entries = c.entries;
        state.selected = c.selected;
        state.actionState = c.action;
        state.updateKind = c.kind;
        const auto lines = Lines(Build(Menu_Playlist));
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[11], c.update);
        EXPECT_EQ(lines[12], c.selection);
    }
}

TEST_F(ContextMenuTest, TheSongMenuFollowsTheSelection)
{
    // Two selected songs grey the entries that need a single one. Song 7 is a favourite and set to
    // play next, yet neither mark shows, and the texts read "songs" and "Switch Favorites".
    state.songs = state.entries = 4;
    state.audioState = BASS_ACTIVE_PLAYING;
    state.selected = 2;
    state.lastSelected = 1;
    state.activeIndex = 1;
    state.lastSelectedSong = ContextMenuState::SelectedSong{7, true};
    state.playAsNextId = 7;
    EXPECT_EQ(Lines(Build(Menu_Song)),
              (std::vector<std::string>{"268 Play Song\tEnter ~", "269 Remove songs\tDelete",
                                        "267 Show Metdata\tAlt+3", "-", "40129 Play as next\tCtrl+Enter ~",
                                        "40130 Repeat\tR ~", "266 Switch Favorites\tAlt+4", "-",
                                        ">13 Playlist\tP", "-", "40131 Goto playing song\tInsert",
                                        "40132 Goto next song\tBackspace", "-", ">2 Export Selection to"}));

    // With one song selected the same song 7 now shows its marks, and the texts change to the
    // singular.
    state.selected = 1;
    state.repeatId = 7;
    const auto lines = Lines(Build(Menu_Song));
    EXPECT_EQ(lines[1], "269 Remove song\tDelete");
    EXPECT_EQ(lines[4], "40129 Play as next\tCtrl+Enter *");
    EXPECT_EQ(lines[5], "40130 Repeat\tR *") << "the one selected song is the active one";
    EXPECT_EQ(lines[6], "266 Favorite\tAlt+4 *");

    // The selected song stays at index 1 while the active one moves to 3: Repeat is greyed but
    // keeps its check, as repeatId is still 7.
    state.activeIndex = 3;
    EXPECT_EQ(Lines(Build(Menu_Song))[5], "40130 Repeat\tR ~ *");
}

TEST_F(ContextMenuTest, TitledMenusStartWithTheirNameAndTheArrow)
{
    state.titleArrow = CreateBitmap(11, 12, 1, 32, nullptr);
    // The title takes position 0 and a separator position 1, so the commands start at position 2.
    const auto titled = Build(Menu_AddSongsFromTitled);
    ASSERT_EQ(titled.size(), 7u);
    EXPECT_EQ(Lines(titled)[0], "0 Add songs from...");
    EXPECT_EQ(titled[0].mark, state.titleArrow);
    EXPECT_TRUE(titled[1].separator);
    EXPECT_EQ(Lines(titled)[3], "263 Directory ...");

    EXPECT_EQ(Lines(Build(Menu_ExportSelectionToTitled))[0], "0 Export Selection to...");
    DeleteObject(state.titleArrow);
}

TEST_F(ContextMenuTest, TheVisualEffectsMenuMarksTheModeAndListsPlugins)
{
    // Mode 2 puts the radio mark on the VU-Meter. The level meter's entry is greyed in this mode
    // but still shows its check, and Plugins is greyed with nothing to list.
    state.xvf.mode = 2;
    state.xvf.levelmeterShown = true;
    auto lines = Lines(Build(Menu_XVF));
    EXPECT_EQ(lines, (std::vector<std::string>{"40121 Spectrum Analyzer", "40120 Oscilloscope", "40153 VU-Meter o",
                                               "40170 Voice Print", ">0 Plugins ~", "-",
                                               "40152 Show Levelmeter ~ *", "40171 Fullscreen", "-",
                                               "40123 Options ..."}));

    state.xvf.mode = 4;
    // The version holds the major number in its low 16 bits and the minor one above them: 1 | (2
    // << 16) reads v1.2 and 3 reads v3.0. Ids are 40185 plus the index, so the missing plugin
    // leaves 40186 unused.
    state.xvf.plugins = {XVFMenuState::Plugin{"Waves %n", "Me", 1 | (2 << 16)}, std::nullopt,
                         XVFMenuState::Plugin{"Bars", "You", 3}};
    state.xvf.currentPlugin = 2;
    const auto entries = Build(Menu_XVF);
    // Mode 4 is the plugin mode: the check goes on the sub-menu's own entry, and the radio mark
    // inside it on currentPlugin.
    EXPECT_TRUE(entries[4].checked && !entries[4].grayed);
    EXPECT_EQ(Lines(entries[4].sub),
              (std::vector<std::string>{"40185 Waves %n v1.2 - by Me", "40187 Bars v3.0 - by You o"}));

    state.xvf.enabled = false;
    state.xvf.fullScreen = true;
    lines = Lines(Build(Menu_XVF));
    EXPECT_EQ(lines[0], "40121 Spectrum Analyzer ~");
    EXPECT_EQ(lines[9], "40123 Options ... ~");
}

TEST_F(ContextMenuTest, UnknownKindsBuildNothing)
{
    // One value lies below the kinds and two lie above them; Build also checks that the handle
    // stays null.
    for (int kind : {-1, 16, 127}) {
        Build(kind);
        EXPECT_FALSE(built) << kind;
    }
}

}  // namespace
