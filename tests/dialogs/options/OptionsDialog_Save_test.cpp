/*
 * Checks what Okay, Apply, Defaults and Cancel do with the options: what reaches the settings in
 * memory, the files and the desktop's list of default applications, and what is refused. A test
 * changes controls in a stage while the dialog is open, presses a button, and looks at the results
 * in a stage that runs once the dialog has closed. Stored() reads the settings in memory,
 * SavedSettings reads them back from the file, and FileText() gives a file as it stands. Tests
 * that run several rounds collect each round's result at once, because the next Okay writes over
 * it.
 */
#include "tests/dialogs/options/OptionsAppFixture.h"

#include "app/SettingsRegistry.h"
#include "components/osd/AlphaSplashMgr.h"
#include "components/xvf/SkinMgr_XVF.h"
#include "config/ConfigStores.h"
#include "platform/win32/files/ProgramFolder.h"
#include "playlist/model/Playlist.h"
#include "playlist/player/Player.h"
#include "runtime/tasks/Task.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/manager/SkinMgr.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives the first variant of a value in memory. It says nothing about the file, for which
// SavedSettings is there.
CConfigVariant& Stored(const char* path) { return g_ConfigSettings.GetValue(path).GetVariant(0); }

fs::path Home() { return fs::path(GetProgramFolder()); }

// The settings read back from their file, as the next start reads them.
struct SavedSettings {
    // The settings are registered before the file is read, so the tree knows its values and their
    // kinds when the texts come in.
    SavedSettings()
    {
        RegisterSettings(tree);
        EXPECT_TRUE(tree.LoadFile((Home() / "quorix.cfg").c_str(), ConfigParse_Variants, true));
    }
    CConfigVariant& operator[](const char* path) { return tree.GetValue(path).GetVariant(0); }
    CConfigTree tree;
};

// A file that does not exist gives an empty string, so a missing file fails the comparison that
// follows and not this function.
std::string FileText(const char* name)
{
    std::ifstream in(Home() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OptionsSaveTest : public OptionsAppFixture {};

// At least one control of each group is changed, then the result is looked up in three places: the
// store, the components and the files.
TEST_F(OptionsSaveTest, OkayWritesEveryPageAndEachComponentTakesItOver)
{
    quorix::test::ScriptedDesktop desktop;  // the colour chooser answers with the inverse colour
    // The boxes' first states are kept, so that the checks can ask for the opposite without
    // assuming any default.
    bool docking = false, favorites = false, splash = false, showIndex = false, mp3 = false;
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            docking = d.GetCheckbox(0).GetCheck();
            Click(d.GetCheckbox(0));
            d.GetCombobox(1).SetCurSel(1, TRUE);
            d.GetSlidebar(0).SetValue(120.0f, FALSE, 1);
            d.GetTextField(1).SetText("notify-send exported");

            favorites = d.GetCheckbox(9).GetCheck();
            Click(d.GetCheckbox(9));
            d.GetSlidebar(3).SetValue(40.0f, FALSE, 1);

            d.GetSlidebar(5).SetValue(5.5f, FALSE, 1);
            d.GetCombobox(6).SetCurSel(0, TRUE);
            Click(d.GetButton(16));
            // The chooser inverts the colour it is given, so black here means the text was white
            // before.
            EXPECT_STREQ(d.GetStatic(33).GetText(), "#000000");
            EXPECT_EQ(d.GetStatic(33).GetColor(0), RGB(255, 255, 255)) << "white on a dark colour";
            splash = d.GetCheckbox(10).GetCheck();
            Click(d.GetCheckbox(10));
            d.GetTextField(2).SetText("%artist");

            showIndex = d.GetCheckbox(12).GetCheck();
            Click(d.GetCheckbox(12));
            // The blanks, the tab and the line end around the format are there to be trimmed when
            // it is stored.
            d.GetTextField(3).SetText("  %artist - %title\t\n");

            // 25 frames a second is checked three times below: as the stored number, as a task
            // interval of 1000 / 25 = 40 ms, and in the effects window.
            d.GetSlidebar(17).SetValue(25.0f, FALSE, 1);
            d.GetCombobox(8).SetCurSel(1, TRUE);

            d.GetSlidebar(23).SetValue(9.0f, FALSE, 1);
            d.GetTextField(4).SetText("%artist - %title");

            mp3 = d.GetCheckbox(43).GetCheck();
            Click(d.GetCheckbox(43));
            d.GetCombobox(9).SetCurSel(1, TRUE);
            // Button 2 is Okay.
            Click(d.GetButton(2));
        }),
        WhenClosed([&] {
            // The store, in each value's own kind.
            EXPECT_EQ(Stored("quorix_cfg/window:docking").GetBool(), !docking);
            EXPECT_EQ(Stored("quorix_cfg/window:launch_mode").GetInt(), 1);
            EXPECT_EQ(Stored("quorix_cfg/stats_exporter:update_interval").GetInt(), 120);
            EXPECT_STREQ(Stored("quorix_cfg/stats_exporter/execute:commandline").GetCString(), "notify-send exported");
            EXPECT_EQ(Stored("quorix_cfg/playback/prefer_favorites:enabled").GetBool(), !favorites);
            EXPECT_EQ(Stored("quorix_cfg/playback/prefer_favorites:prefer_ratio").GetInt(), 40);
            EXPECT_EQ(Stored("quorix_cfg/alpha_splash:enabled").GetBool(), !splash);
            EXPECT_FLOAT_EQ(Stored("quorix_cfg/alpha_splash:height").GetFloat(), 5.5f);
            EXPECT_EQ(Stored("quorix_cfg/alpha_splash/font:style").GetInt(), 0);
            EXPECT_EQ(Stored("quorix_cfg/alpha_splash/color:text").GetColor(), RGB(0, 0, 0));
            EXPECT_STREQ(Stored("quorix_cfg/alpha_splash:format").GetCString(), "%artist");
            EXPECT_STREQ(Stored("quorix_cfg/playlist/title_format:listing").GetCString(), "%artist - %title")
                << "stored without the blanks around it";
            EXPECT_EQ(Stored("quorix_cfg/xvf:frame_rate").GetInt(), 25);
            EXPECT_EQ(Stored("quorix_cfg/loading:load_timeout").GetInt(), 9);
            EXPECT_STREQ(Stored("quorix_cfg/playlist:title_parser").GetCString(), "%artist - %title");
            EXPECT_EQ(Stored("quorix_cfg/association:mp3").GetBool(), !mp3);
            EXPECT_EQ(Stored("quorix_cfg/association:default_action").GetInt(), 1);
            // The dialog stores the tray as off when none of its buttons is checked, whatever the
            // setting was.
            EXPECT_FALSE(Stored("quorix_cfg/tray_control:enabled").GetBool()) << "no tray button is shown";

            // The components took the values over at once.
            EXPECT_EQ(GSkinMgr->IsDocking(), !docking);
            EXPECT_EQ(GPlayer->IsPreferFavorites(), !favorites);
            EXPECT_EQ(GPlayer->GetPreferRatio(), 40);
            EXPECT_EQ(GAlphaSplashMgr->IsEnabled(), !splash);
            // The pointer is used on the next line, so a missing task has to end the stage here.
            ASSERT_NE(GTaskMgr->FindTask("XVF_DoFrame"), nullptr);
            EXPECT_EQ(GTaskMgr->FindTask("XVF_DoFrame")->GetInterval(), 40u);
            // The effects window is optional; its rate is compared only if there is one.
            if (GSkinMgr->m_pXVFWnd) {
                EXPECT_EQ(GSkinMgr->m_pXVFWnd->GetFrameRate(), 25);
            }

            // And both files hold them for the next start.
            SavedSettings settings;
            EXPECT_EQ(settings["quorix_cfg/window:docking"].GetBool(), !docking);
            EXPECT_STREQ(settings["quorix_cfg/playlist/title_format:listing"].GetCString(), "%artist - %title");
            EXPECT_FLOAT_EQ(settings["quorix_cfg/alpha_splash:height"].GetFloat(), 5.5f);
            // The formatters have a file of their own, which must hold exactly the text their tree
            // gives.
            EXPECT_EQ(FileText("quorix_formater.cfg"), std::string(g_ConfigFormater.GetText().GetString()));
        }),
    });
    EXPECT_FALSE(unfinished);
}

// A file type's box turned off and on again: each Okay registers the types
// anew, so the desktop opens the type in the player only while it is on.
TEST_F(OptionsSaveTest, OkayRegistersTheFileTypesWhenABoxOfTheAssociationPageChanged)
{
    // The list is read after each of the two rounds, since the second Okay changes the same file.
    std::vector<std::string> seen;
    // The box of wma, the only type of its MIME type.
    const auto toggleWma = [](COptionsDialog& d) {
        // Each call flips the box, so the first round ticks it and the second clears it.
        Click(d.GetCheckbox(49));
        Click(d.GetButton(2));
    };
    RunStages({
        OpenOptions(),
        WhenOpen(toggleWma),
        WhenClosed([&] { seen.push_back(FileText("config/mimeapps.list")); }),
        OpenOptions(),
        WhenOpen(toggleWma),
        WhenClosed([&] { seen.push_back(FileText("config/mimeapps.list")); }),
    });
    // If a stage never came, its number is part of the message.
    EXPECT_FALSE(unfinished) << pending;
    // Guards the two indices used below when a round is missing.
    ASSERT_EQ(seen.size(), 2u);
    // Nothing was the player's: the tick made wma its own, and the other types stayed as they were.
    EXPECT_NE(seen[0].find("audio/x-ms-wma=quorix.desktop;"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[0].find("audio/flac=quorix.desktop;"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1].find("audio/x-ms-wma=quorix.desktop;"), std::string::npos) << seen[1];
}

// The page shows what the desktop does, not what the settings say: on a
// fresh player whose desktop opens mp3 and flac files with another player,
// those boxes are clear and the one of the type the player has is ticked;
// Okay without a change writes nothing, and ticking mp3 (which ticks mp1, of
// the same type) makes the player its default.
TEST_F(OptionsSaveTest, TheAssociationPageShowsWhatTheDesktopOpensEachTypeWith)
{
    const fs::path system = Home() / "system";
    fs::create_directories(system / "applications");
    // Both search paths point into the test's own folder, which keeps the lists and applications
    // of the machine out of the result.
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);
    setenv("XDG_DATA_DIRS", system.c_str(), 1);
    const fs::path applications = Home() / "data" / "applications";
    fs::create_directories(applications);
    fs::create_directories(Home() / "config");
    // Both applications have an entry, but missing.desktop from the list below has none.
    for (const char* id : {"other.desktop", "quorix.desktop"})
        std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=player %f\n";
    // For audio/mpeg the first name has no entry to open, so the next one, other.desktop, is what
    // the desktop uses, and the boxes of mp3 and mp1 must be clear.
    const std::string list = "[Default Applications]\naudio/mpeg=missing.desktop;other.desktop;\n"
                             "audio/flac=other.desktop;\naudio/x-ms-wma=quorix.desktop;\n";
    std::ofstream(Home() / "config" / "mimeapps.list") << list;
    // A list the desktop reads after the user's names the player for mp3: the user's decides.
    std::ofstream(system / "mimeapps.list") << "[Default Applications]\naudio/mpeg=quorix.desktop;\n";

    std::map<int, bool> shown;
    bool mp1Followed = false;
    std::vector<std::string> seen;
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            // Boxes 41 and 42 are all and none. With wma ticked and flac clear, both have to be
            // off.
            for (int box : {41, 42, 43, 45, 49, 50})
                shown[box] = d.GetCheckbox(box).GetCheck();
            // Okay with nothing changed: the file read in the next stage must be the one written
            // above, character for character.
            Click(d.GetButton(2));
        }),
        WhenClosed([&] { seen.push_back(FileText("config/mimeapps.list")); }),
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            Click(d.GetCheckbox(43));
            // Read before Okay, so it shows that the page itself ticks mp1 along with mp3.
            mp1Followed = d.GetCheckbox(45).GetCheck();
            Click(d.GetButton(2));
        }),
        WhenClosed([&] { seen.push_back(FileText("config/mimeapps.list")); }),
    });
    // Removed before the checks, so that a failing one cannot leave them set for later tests.
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_FALSE(unfinished) << pending;
    const std::map<int, bool> expected = {{41, false}, {42, false}, {43, false}, {45, false}, {49, true}, {50, false}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(mp1Followed);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], list) << "Okay without a change wrote the defaults";
    EXPECT_NE(seen[1].find("audio/mpeg=quorix.desktop;"), std::string::npos) << seen[1];
    // Ticking mp3 must leave the lines of the other types alone, both the one of the other player
    // and the one the player had already.
    EXPECT_NE(seen[1].find("audio/flac=other.desktop;"), std::string::npos) << seen[1];
    EXPECT_NE(seen[1].find("audio/x-ms-wma=quorix.desktop;"), std::string::npos) << seen[1];
}

// Okay writes the desktop's defaults of the boxes changed alone: a type taken
// keeps the other applications its line names after the player, one given
// back keeps them without it, and the lines of the other types stay as the
// user wrote them, whatever the page showed for them. A header with blanks
// before it is the group desktops read.
TEST_F(OptionsSaveTest, OkayWritesTheDefaultsOfTheBoxesChangedAndKeepsTheUsersOtherApplications)
{
    const fs::path system = Home() / "system";
    fs::create_directories(system / "applications");
    setenv("XDG_CONFIG_DIRS", system.c_str(), 1);
    setenv("XDG_DATA_DIRS", system.c_str(), 1);
    const fs::path applications = Home() / "data" / "applications";
    fs::create_directories(applications);
    fs::create_directories(Home() / "config");
    // The player's own entry is not written here; each case decides whether it exists.
    for (const char* id : {"other-player.desktop", "mpv.desktop"})
        std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=player %f\n";

    const std::string theirs = "[Default Applications]\naudio/mpeg=other-player.desktop;\n"
                               "audio/x-wav=quorix.desktop;mpv.desktop;\n";
    // Okay adds these two lines in every case, whichever box changed. New lines for ogg come
    // between them.
    const std::string playlists = "application/x-quorix-playlist=quorix-playlist.desktop;\n";
    const std::string scripts = "text/x-quorix-script=quorix-script.desktop;\n";
    constexpr int kMp3 = 43, kOgg = 46, kWav = 47, kFlac = 50;
    // Each case is a list before, one box to click and the whole file expected after. In the
    // first, audio/mpeg goes from "other-player.desktop;" to
    // "quorix.desktop;other-player.desktop;", and the former value is kept under the backup
    // header. Ogg had no line, so there is nothing to back up, and it gets two lines because its
    // box covers two MIME types. Unticking takes the player's name out and leaves the rest of the
    // line.
    const struct {
        const char* change;
        bool installed;  // whether the player's entry is
        std::string list;
        int box;
        std::string after;
    } cases[] = {
        // Not installed, the player is no default of wav: its box is clear, and its line stays.
        {"mp3 ticked", false, theirs, kMp3,
         "[Default Applications]\naudio/mpeg=quorix.desktop;other-player.desktop;\n"
         "audio/x-wav=quorix.desktop;mpv.desktop;\n" + playlists + scripts +
             "\n[X-Quorix ProgIDBackup]\naudio/mpeg=other-player.desktop;\n"},
        {"flac unticked", true, theirs + "audio/flac=quorix.desktop;mpv.desktop;\n", kFlac,
         theirs + "audio/flac=mpv.desktop;\n" + playlists + scripts},
        {"ogg ticked", true, theirs, kOgg,
         theirs + playlists + "audio/ogg=quorix.desktop;\naudio/x-vorbis+ogg=quorix.desktop;\n" + scripts},
        {"wav unticked", true, theirs, kWav,
         "[Default Applications]\naudio/mpeg=other-player.desktop;\naudio/x-wav=mpv.desktop;\n" + playlists + scripts},
        {"wav ticked", true, "[Default Applications]\naudio/x-wav=mpv.desktop;other-player.desktop;\n", kWav,
         "[Default Applications]\naudio/x-wav=quorix.desktop;mpv.desktop;other-player.desktop;\n" + playlists +
             scripts + "\n[X-Quorix ProgIDBackup]\naudio/x-wav=mpv.desktop;other-player.desktop;\n"},
        {"mp3 unticked under a header with blanks before it", true,
         "  [Default Applications]\naudio/mpeg=quorix.desktop;other-player.desktop;\n", kMp3,
         "  [Default Applications]\naudio/mpeg=other-player.desktop;\n" + playlists + scripts},
    };
    std::vector<std::string> seen;
    std::vector<Stage> stages;
    // The stages run long after this loop, so they rely on c referring into cases, which lives
    // until the test ends.
    for (const auto& c : cases) {
        // Without a condition the stage runs at the next step. It has to come before the dialog
        // opens, because the page shows what the desktop says at that time.
        stages.push_back({nullptr, [&] {
                              std::ofstream(Home() / "config" / "mimeapps.list") << c.list;
                              if (c.installed)
                                  std::ofstream(applications / "quorix.desktop")
                                      << "[Desktop Entry]\nType=Application\nName=Quorix\nExec=quorix %f\n";
                              else
                                  fs::remove(applications / "quorix.desktop");
                          }});
        stages.push_back(OpenOptions());
        stages.push_back(WhenOpen([&](COptionsDialog& d) {
            // One click flips the box from what the page shows, so the case's list and entry
            // decide whether this ticks or unticks it.
            Click(d.GetCheckbox(c.box));
            Click(d.GetButton(2));
        }));
        stages.push_back(WhenClosed([&] { seen.push_back(FileText("config/mimeapps.list")); }));
    }
    RunStages(std::move(stages));
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_FALSE(unfinished) << pending;
    // One result for each case, or the indices below would pair a file with the wrong case.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].after) << cases[i].change;
}

// Two formats change in one Okay, and a song that is already in the list has to get both of its
// titles made again.
TEST_F(OptionsSaveTest, ChangingBothTitleFormatsRebuildsTheListAndTheDisplayTitles)
{
    CSong* song = nullptr;
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            // Made in a stage and not before, as GPlaylist is there only once the program runs.
            // The song is marked loaded and given its tags by hand, so no file is needed.
            song = new CSong;
            song->m_nFormat = SONGFORMAT_MP3;
            song->m_nFlags = SONGFLAG_LOADED;
            song->m_strArtist = "Ann";
            song->m_strTitle = "Tune";
            GPlaylist->AppendSong(song, false, false, false, ACCESS_ID_NONE);
            // Field 3 is the format of the list and field 2 that of the display; the last stage
            // expects each in its own title.
            d.GetTextField(3).SetText("%title by %artist");
            d.GetTextField(2).SetText("Now: %title");
            Click(d.GetButton(2));
        }),
        WhenClosed([&] {
            // "%title by %artist" with the title Tune and the artist Ann.
            EXPECT_STREQ(song->m_strListTitle, "Tune by Ann");
            EXPECT_STREQ(song->m_strSplashTitle, "Now: Tune");
            EXPECT_STREQ(Stored("quorix_cfg/alpha_splash:format").GetCString(), "Now: %title");
        }),
    });
    EXPECT_FALSE(unfinished);
}

// Every case also flips the docking box, which has nothing to do with the refused value. Its
// stored state tells whether anything at all was written.
TEST_F(OptionsSaveTest, RefusedValuesKeepTheDialogOpenOnTheirPageAndStoreNothing)
{
    const fs::path templates = Home() / "templates";
    fs::create_directories(templates / "stats_html");
    const fs::path link = Home() / "exports";
    // Takes away a link left by an earlier run, since creating it again would throw. If there is
    // none, this does nothing.
    fs::remove(link);
    fs::create_directory_symlink(templates, link);
    const std::string noFields = "Check TitleFormat, there is a Syntax Error: No Fields";
    const std::string inTemplates =
        "StatsExporter.OutputDirectory must not be a subdirectory of the template-source-directory.";
    // One round of the dialog: the field to fill, whether the exporter is on, and the message and
    // page expected. The page counts only when there is a message.
    struct Case {
        const char* what;
        int field;
        std::string text;
        bool exporter;
        std::string message;  // empty: accepted
        int page;
    };
    // Relative to the folder the test runs in, which is what the program resolves it against as
    // well.
    const std::string relative = fs::relative(templates / "stats_html", fs::current_path()).string();
    // Six of the cases lead to the template folder or one below it: by its plain name, with a
    // separator at the end, directly below, through "..", as a relative path and through a link.
    // All must be refused, so comparing the texts of the paths would not do. The last two are
    // accepted: a missing folder does not matter while the exporter is off, and the program folder
    // contains the templates but does not lie in them.
    const std::vector<Case> cases = {
        {"listing without fields", 3, "  just text  ", false, noFields, 7},
        {"unbalanced splash", 2, "$if(%artist;x", false,
         "Check TitleChange-Splash -> Format, there is a Syntax Error: Unbalanced brackets and commandsigns", 6},
        {"missing folder", 0, (Home() / "missing").string(), true, "StatsExporter.OutputDirectory is not a valid path.", 4},
        {"templates itself", 0, templates.string(), true, inTemplates, 4},
        {"with a separator", 0, templates.string() + "/", true, inTemplates, 4},
        {"below it", 0, (templates / "stats_html").string(), true, inTemplates, 4},
        {"through ..", 0, (templates / "stats_html" / ".." / "stats_html").string(), true, inTemplates, 4},
        {"relative", 0, relative, true, inTemplates, 4},
        {"through a link", 0, (link / "stats_html").string(), true, inTemplates, 4},
        {"missing folder, exporter off", 0, (Home() / "missing").string(), false, "", 0},
        {"the program folder", 0, Home().string(), true, "", 0},
    };
    std::optional<BoxAnswers> boxes;  // made once the program runs: its timer belongs to the program's loop
    std::vector<Stage> stages;
    bool docking = false;
    size_t shown = 0;
    for (const Case& c : cases) {
        stages.push_back(OpenOptions());
        stages.push_back(WhenOpen([&](COptionsDialog& d) {
            // Names the case in each failure, as all cases run through the same lines.
            SCOPED_TRACE(c.what);
            if (!boxes)
                boxes.emplace(VK_RETURN);
            // The texts add up over all cases, so a new box is recognised by the count going up by
            // one.
            shown = boxes->texts.size();
            // Read anew in each round, because an accepted case leaves the box flipped for the
            // next.
            docking = d.GetCheckbox(0).GetCheck();
            Click(d.GetCheckbox(0));
            // The exporter's state carries over from accepted cases too, so the box is clicked
            // only when it differs.
            if (d.GetCheckbox(4).GetCheck() != c.exporter)
                Click(d.GetCheckbox(4));
            d.GetTextField(c.field).SetText(c.text.c_str());
            Click(d.GetButton(2));
            // Accepted: the dialog is closing, and the result is checked in the next stage.
            if (c.message.empty())
                return;
            EXPECT_EQ(COptionsDialog::GetOpen(), &d) << "the dialog stays open";
            // The dialog turns to the page with the refused value, whichever page was shown
            // before.
            EXPECT_EQ(d.GetCurrentCategory(), c.page);
            ASSERT_EQ(boxes->texts.size(), shown + 1);
            EXPECT_EQ(boxes->texts.back(), c.message);
            EXPECT_EQ(Stored("quorix_cfg/window:docking").GetBool(), docking) << "nothing is written";
            // A refused dialog has to be cancelled, or the stage that waits for it to close would
            // never run.
            Click(d.GetButton(3));
        }));
        // The refused cases have nothing more to check, but the stage still waits until the dialog
        // is gone.
        stages.push_back(WhenClosed([&] {
            SCOPED_TRACE(c.what);
            if (!c.message.empty())
                return;
            // No new box, and the flipped docking state has arrived in the store.
            EXPECT_EQ(boxes->texts.size(), shown);
            EXPECT_EQ(Stored("quorix_cfg/window:docking").GetBool(), !docking);
        }));
    }
    RunStages(std::move(stages));
    EXPECT_FALSE(unfinished);
}

// Saving fails once through Okay, then works through Apply in the same dialog, so a failure must
// leave the dialog usable.
TEST_F(OptionsSaveTest, AFileThatCannotBeWrittenIsNamedAndTheDialogStaysOpen)
{
    const fs::path settings = Home() / "quorix.cfg";
    std::optional<BoxAnswers> boxes;  // made once the program runs: its timer belongs to the program's loop
    RunStages({
        OpenOptions(),
        WhenOpen([&](COptionsDialog& d) {
            boxes.emplace(VK_RETURN);
            // A link to itself in the file's place: the box gives the system's reason, no guess.
            fs::remove(settings);
            // Opening a link that leads to itself fails whatever rights the user has, so the test
            // does not depend on who runs it.
            fs::create_symlink("quorix.cfg", settings);
            // An edit for the save to write.
            Click(d.GetCheckbox(0));
            Click(d.GetButton(2));
            EXPECT_EQ(COptionsDialog::GetOpen(), &d);
            ASSERT_EQ(boxes->texts.size(), 1u);
            // The box wraps its text with <br> wherever the line is full.
            std::string text = boxes->texts[0];
            // The search starts at the front each time; it ends because the blank put in never
            // makes a new <br>.
            for (size_t at; (at = text.find("<br>")) != std::string::npos;)
                text.replace(at, 4, " ");
            EXPECT_NE(text.find("\"" + settings.string() + "\" because the system could not save it (Too "
                                "many levels of symbolic links)"),
                      std::string::npos)
                << text;

            // Removes the link itself, so that the next save can create a plain file under the
            // name.
            fs::remove(settings);
            Click(d.GetButton(1));
            // Still the one message from before: Apply succeeded without a box.
            EXPECT_EQ(boxes->texts.size(), 1u);
            EXPECT_TRUE(fs::is_regular_file(settings)) << "Apply saves once the file can be written";
            EXPECT_EQ(COptionsDialog::GetOpen(), &d) << "Apply leaves the dialog open";
            Click(d.GetButton(3));
        }),
    });
    EXPECT_FALSE(unfinished);
}

// Page 4 gets several edits and page 5 gets one, so that Defaults on page 4 can be seen to stop at
// its own page. Cancel then has to drop all of it.
TEST_F(OptionsSaveTest, DefaultsRestoresTheShownPageOnlyAndCancelKeepsTheSettings)
{
    RunStages({
        OpenOptions(),
        WhenOpen([](COptionsDialog& d) {
            Click(d.GetCheckbox(0));
            Click(d.GetCheckbox(4));
            d.GetSlidebar(0).SetValue(300.0f, FALSE, 1);
            d.GetTextField(0).SetText("/tmp");
            d.GetCombobox(0).SetCurSel(0, TRUE);
            // The buttons 4 to 13 turn the pages. This goes to page 5 for one edit, and button 4
            // comes back, as Defaults works on the page that is shown.
            Click(d.GetButton(5));
            d.GetSlidebar(1).SetValue(7.0f, FALSE, 1);
            Click(d.GetButton(4));

            // Button 0 is Defaults.
            Click(d.GetButton(0));
            EXPECT_TRUE(d.GetCheckbox(0).GetCheck());
            EXPECT_FALSE(d.GetCheckbox(4).GetCheck());
            // Clearing the exporter's box from code has to disable its controls just as a click
            // does.
            EXPECT_FALSE(d.GetTextField(0).IsEnabled()) << "the exporter's reaction ran";
            // Back from the 300 set above.
            EXPECT_DOUBLE_EQ(d.GetSlidebar(0).GetValue(), 60.0);
            EXPECT_STREQ(d.GetStatic(42).GetText(), "Updateinterval: 60 sec") << "the label follows";
            EXPECT_EQ(d.GetCombobox(0).GetCurSel(), 2);
            EXPECT_STREQ(d.GetTextField(0).GetText(), "/tmp") << "the output folder is not restored";
            EXPECT_DOUBLE_EQ(d.GetSlidebar(1).GetValue(), 7.0) << "another page keeps its edit";

            Click(d.GetButton(12));
            // Page 12, the list of skins, has nothing to restore.
            EXPECT_FALSE(d.GetButton(0).IsEnabled());
            Click(d.GetButton(3));
        }),
        WhenClosed([] {
            // Read from the store after Cancel: neither the edits nor the restored page may have
            // changed it.
            EXPECT_TRUE(Stored("quorix_cfg/window:docking").GetBool());
            EXPECT_EQ(Stored("quorix_cfg/stats_exporter:update_interval").GetInt(), 60);
            EXPECT_EQ(Stored("quorix_cfg/playback/history:size").GetInt(), 25);
        }),
    });
    EXPECT_FALSE(unfinished);
}

}  // namespace
