// The dialogs a person opens from the main window: a song found by typing,
// options changed on three pages, and a tag edited, each seen to take effect.

#include "tests/platform/audiolib/IcyServer.h"
#include "tests/program/ClipboardOwner.h"
#include "tests/program/ProgramTest.h"
#include "tests/ReadOnlyFolder.h"
#include "tests/TestWriteLimit.h"

#include <sys/stat.h>

#include <cstring>
#include <sstream>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// Points of the dialogs, from their windows' top-left corners.
constexpr MainWindowArea kJumpListRow{8, 43, 280, 13};
constexpr MainWindowArea kJumpListScrollbar{299, 43, 10, 391};
constexpr MainWindowPoint kOptionsAlphaSplashPage{60, 156};
constexpr MainWindowPoint kOptionsPlaylistPage{60, 183};
constexpr MainWindowPoint kOptionsXVFPage{60, 210};
constexpr MainWindowPoint kOptionsAssociationPage{60, 291};
constexpr MainWindowPoint kOptionsOkay{322, 445};
constexpr MainWindowPoint kOptionsCancel{426, 445};
// The page's title, its scroll bar, and its margin left of the rows.
constexpr MainWindowArea kOptionsHeadline{130, 26, 340, 18};
constexpr MainWindowArea kOptionsScrollbar{468, 40, 18, 390};
constexpr MainWindowPoint kOptionsPageMargin{123, 300};
// The visual-effects panel's menu entry "Options ...", from the point clicked.
constexpr MainWindowPoint kXVFOptionsEntry{58, 76};
// The playlist's menu from the point clicked: "Add songs from", and its "URL ...".
constexpr MainWindowPoint kAddSongsEntry{91, -74};
constexpr MainWindowPoint kAddURLEntry{306, 14};
// The add-URL dialog's URL box and Add button.
constexpr MainWindowPoint kURLBox{140, 41};
constexpr MainWindowPoint kURLAdd{169, 203};
// The check boxes by their rows on a page: the first, the second, and the
// analyzer's first below the frame rate.
constexpr MainWindowPoint kSplashEnabled{133, 63};
constexpr MainWindowPoint kShowTime{133, 79};
constexpr MainWindowPoint kSeparateChannels{133, 139};
// The Association page's "Uncheck all" and the box of mp3.
constexpr MainWindowPoint kUncheckAll{133, 125};
constexpr MainWindowPoint kMp3Box{133, 145};
// The words of the AlphaSplash page's first check box and its first slider;
// the Playlist page's check-box rows and its title-format field.
constexpr MainWindowPoint kSplashEnabledLabel{250, 63};
constexpr MainWindowPoint kSplashWidthSlider{300, 150};
constexpr MainWindowArea kPlaylistPageRows{140, 50, 300, 100};
constexpr MainWindowPoint kTitleFormatField{245, 237};
constexpr MainWindowPoint kSongInfoGeneral{99, 40};
constexpr MainWindowPoint kSongInfoAdvanced{279, 40};
// The song information's close button, its Cancel and the row of a question's answers.
constexpr MainWindowPoint kSongInfoClose{364, 12};
constexpr MainWindowArea kSongInfoCancel{270, 436, 90, 16};
constexpr MainWindowArea kSongInfoAnswers{130, 386, 220, 26};
constexpr MainWindowPoint kSongInfoTitle{300, 69};
constexpr MainWindowPoint kSongInfoSave{211, 444};
constexpr MainWindowArea kSongInfoSaveButton{176, 436, 70, 16};
// The song information's fields lie one under the other, a row apart.
constexpr int kSongInfoRow = 30;
constexpr MainWindowPoint SongInfoField(int field)
{
    return {kSongInfoTitle.x, kSongInfoTitle.y + field * kSongInfoRow};
}
constexpr int kSongInfoArtist = 1, kSongInfoYear = 3, kSongInfoComment = 6, kSongInfoComposer = 7;
// A field's inside, and its right part where no short text reaches.
constexpr MainWindowArea SongInfoFieldInside(int field)
{
    return {104, kSongInfoTitle.y - 1 + field * kSongInfoRow, 270, 12};
}
constexpr MainWindowArea SongInfoFieldRight(int field)
{
    return {220, kSongInfoTitle.y - 1 + field * kSongInfoRow, 150, 12};
}
// The time column at the right of the first four playlist rows, and the
// analyzer's middle right of the bars of a low tone, between the level meters.
constexpr MainWindowArea kPlaylistTimes{336, 186, 32, 52};
constexpr MainWindowArea kAnalyzerMiddle{200, 126, 180, 36};

class Dialogs : public ProgramTest {
protected:
    // Clicks the point of the window; true once the window shows a change.
    bool ClickIn(const ScreenWindow& window, MainWindowPoint point)
    {
        const Pixels before = screen->Grab(window);
        screen->Click(window.x + point.x, window.y + point.y);
        return WaitFor([&] { return screen->Grab(window) != before; }, 10s);
    }

    // The playing row is written in the skin's orange; -1 when no row is.
    int PlayingRow(int rows)
    {
        for (int row = 0; row < rows; ++row) {
            const Pixels band = Grab({kPlaylistRows.x, kPlaylistRows.y + row * kPlaylistRowHeight, kPlaylistRows.width,
                                      kPlaylistRowHeight});
            for (const uint32_t pixel : band.rgb) {
                const int red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
                if (red > green + 80 && red > blue + 80)
                    return row;
            }
        }
        return -1;
    }

    // The jump dialog's rows that show a song, from the top.
    int RowsListed(const ScreenWindow& dialog)
    {
        int rows = 0;
        while (rows < 5 && screen->Grab(dialog.x + kJumpListRow.x, dialog.y + kJumpListRow.y + rows * kJumpListRow.height,
                                        kJumpListRow.width, kJumpListRow.height).Colours() > 1)
            ++rows;
        return rows;
    }

    Pixels GrabIn(const ScreenWindow& window, MainWindowArea area)
    {
        return screen->Grab(window.x + area.x, window.y + area.y, area.width, area.height);
    }

    void ClickAt(const ScreenWindow& window, MainWindowPoint point)
    {
        screen->Click(window.x + point.x, window.y + point.y);
    }

    // The options dialog by Ctrl+O, shown.
    std::optional<ScreenWindow> OpenOptions()
    {
        FocusMainWindow();
        screen->Chord("ctrl", "o");
        return WaitShown("Options");
    }

    // The add-URL dialog from the playlist's menu, shown.
    std::optional<ScreenWindow> OpenAddURL()
    {
        const auto main = MainWindow();
        if (!main)
            return std::nullopt;
        const int x = main->x + kPlaylistSpace.x, y = main->y + kPlaylistSpace.y;
        screen->Click(x, y, 3);
        std::this_thread::sleep_for(1s);
        screen->Run("xdotool mousemove --sync " + std::to_string(x + kAddSongsEntry.x) + " " +
                    std::to_string(y + kAddSongsEntry.y));
        std::this_thread::sleep_for(1s);
        // Along the entry first, then down the submenu, as a hand goes.
        screen->Run("xdotool mousemove --sync " + std::to_string(x + kAddURLEntry.x - 40) + " " +
                    std::to_string(y + kAddSongsEntry.y));
        screen->Click(x + kAddURLEntry.x, y + kAddURLEntry.y);
        return WaitShown("Add URL");
    }

    // Whether the window stands above the main window on the screen.
    bool AboveMainWindow(const ScreenWindow& window)
    {
        const auto main = MainWindow();
        int mainAt = -1, windowAt = -1, at = 0;
        for (const ScreenWindow& shown : screen->Windows()) {
            if (main && shown.id == main->id)
                mainAt = at;
            if (shown.id == window.id)
                windowAt = at;
            ++at;
        }
        return windowAt > mainAt;
    }

    // Through the song change's on-screen display, until it has gone: false
    // once the window was seen below the main window.
    bool StaysAboveMainWindow(const ScreenWindow& window)
    {
        const auto band = [&] { return WaitWindow("AlphaSplash", 0ms).has_value(); };
        bool above = true;
        const auto check = [&] { return above = above && AboveMainWindow(window); };
        WaitFor([&] { return !check() || band(); }, 10s);
        WaitFor([&] { return !check() || !band(); }, 30s);
        std::this_thread::sleep_for(1s);
        return check();
    }

    // A scroll bar's track repeats its middle picture down the bar; a thumb breaks the repeat.
    static bool ShowsThumb(const Pixels& bar)
    {
        constexpr int kEnds = 8, kTile = 4;
        for (int y = kEnds; y + kTile < bar.height - kEnds; ++y)
            for (int x = 0; x < bar.width; ++x)
                if (bar.At(x, y) != bar.At(x, y + kTile))
                    return true;
        return false;
    }

    // Until none of the program's other windows bears the name.
    bool Gone(const std::string& name)
    {
        return WaitFor([&] {
            for (const ScreenWindow& window : OtherWindows())
                if (window.name.find(name) != std::string::npos)
                    return false;
            return true;
        });
    }

    // Plays the FLAC song "Red River", presses `keysBefore` in the main window,
    // opens the song's information (Alt+3), presses `keysInTitle` in its title
    // (which holds the old one), types `typed` and saves. True once the dialog
    // has gone; the title written is the caller's to check.
    bool RetitleThroughTheSongInformation(const std::filesystem::path& song, const std::string& keysBefore,
                                          const std::string& keysInTitle, const std::string& typed)
    {
        Start({song.string()});
        EXPECT_TRUE(WaitTitle("Tester - Red River"));
        // The row selected, its information opens by the key of the song menu.
        Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
        if (!keysBefore.empty())
            screen->Key(keysBefore);
        const auto dialog = OpenSongInformationFields();
        if (!dialog || !ClickIn(*dialog, kSongInfoTitle)) {
            ADD_FAILURE() << "the title took no focus";
            return false;
        }
        screen->Key(keysInTitle);
        screen->Type(typed);
        return SaveSongInformation(*dialog);
    }

    // Until the window's picture stays the same for a while.
    bool StandsStill(const ScreenWindow& window)
    {
        return WaitFor(
            [&] {
                const Pixels before = screen->Grab(window);
                std::this_thread::sleep_for(500ms);
                return screen->Grab(window) == before;
            },
            60s);
    }

    // The options dialog's page by a click on its entry, once drawn whole:
    // the entry's mark shows before the page on a loaded machine.
    bool ShowPage(const ScreenWindow& options, MainWindowPoint page)
    {
        return ClickIn(options, page) && StandsStill(options);
    }

    // The information of the selected songs (Alt+3), on its page of fields.
    std::optional<ScreenWindow> OpenSongInformationFields()
    {
        screen->Chord("alt", "3");
        const auto dialog = WaitShown("Metadata");
        if (!dialog) {
            ADD_FAILURE() << "Alt+3 did not open the song information";
            return std::nullopt;
        }
        // The fields come once the songs are read: the progress stops moving.
        StandsStill(*dialog);
        if (!ClickIn(*dialog, kSongInfoAdvanced)) {
            ADD_FAILURE() << "the fields did not show";
            return std::nullopt;
        }
        return dialog;
    }

    // Saves what the fields hold; true once the dialog has gone.
    bool SaveSongInformation(const ScreenWindow& dialog)
    {
        // Once what was typed has been taken and shows.
        StandsStill(dialog);
        ClickAt(dialog, kSongInfoSave);
        return Gone("Metadata");
    }
};

TEST_F(Dialogs, JKeyTypedWordsAndEnterPlayTheOneSongWhoseTitleHoldsThemAll)
{
    Start({Song("Red River", 30).string(), Song("Blue Moon", 30, 550).string(), Song("Green Field", 30, 660).string(),
           Song("Red Moon", 30, 500).string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    // The title can show before the playlist window's next frame.
    EXPECT_TRUE(WaitFor([&] { return PlayingRow(4) == 0; }, 10s)) << "the playing row is " << PlayingRow(4);
    FocusMainWindow();
    screen->Key("j");
    const auto dialog = WaitShown("Jump 2 Song");
    ASSERT_TRUE(dialog) << "J did not open the jump dialog";
    EXPECT_TRUE(WaitFor([&] { return RowsListed(*dialog) == 4; }, 10s))
        << RowsListed(*dialog) << " songs listed before typing";

    // Both words, in any order and case: only "Red Moon" holds them.
    screen->Type("moon RED");
    EXPECT_TRUE(WaitFor([&] { return RowsListed(*dialog) == 1; }, 10s)) << RowsListed(*dialog) << " songs listed";
    screen->Key("Return");
    EXPECT_TRUE(Gone("Jump 2 Song")) << "Enter left the dialog open";
    EXPECT_TRUE(WaitTitle("Tester - Red Moon")) << Title();
    EXPECT_TRUE(WaitFor([&] { return PlayingRow(4) == 3; }, 10s)) << "the playing row is " << PlayingRow(4);
}

// Two songs fit the jump list: its scroll bar shows no thumb; fifty do not.
TEST_F(Dialogs, TheJumpListShowsAThumbOnlyWhenItHasMoreSongsThanFit)
{
    const std::filesystem::path one = Song("One", 30), two = Song("Two", 30, 550);
    const std::filesystem::path many = music.Path() / "many.m3u";
    std::string list;
    for (int i = 0; i < 25; ++i)
        list += one.string() + "\n" + two.string() + "\n";
    WriteBytes(many, list);
    for (const auto& [arguments, thumb] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{one.string(), two.string()}, false}, {{many.string()}, true}}) {
        Start(arguments);
        ASSERT_TRUE(WaitTitle("Tester - One"));
        FocusMainWindow();
        screen->Key("j");
        const auto dialog = WaitShown("Jump 2 Song");
        ASSERT_TRUE(dialog) << "J did not open the jump dialog";
        ASSERT_TRUE(WaitFor([&] { return RowsListed(*dialog) >= 2; }, 10s));
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(ShowsThumb(GrabIn(*dialog, kJumpListScrollbar)), thumb) << arguments.size() << " arguments";
        screen->Key("Escape");
        EXPECT_TRUE(Gone("Jump 2 Song"));
        ASSERT_TRUE(player->Terminate());
    }
}

TEST_F(Dialogs, OptionsChangedOnThreePagesTakeEffectAndAreKept)
{
    Start({Song("One", 30).string(), Song("Two", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    ASSERT_TRUE(WaitFor([&] { return Grab(kPlaylistTimes).Colours() > 1; }, 10s)) << "no times in the playlist";
    ASSERT_TRUE(WaitFor([&] { return Grab(kAnalyzerMiddle).Colours() > 1; }, 10s))
        << "no middle line between the channels";

    FocusMainWindow();
    screen->Chord("ctrl", "o");
    const auto options = WaitShown("Options");
    ASSERT_TRUE(options) << "the options dialog did not open";
    for (const auto& [page, box] : {std::pair{kOptionsAlphaSplashPage, kSplashEnabled},
                                    std::pair{kOptionsPlaylistPage, kShowTime},
                                    std::pair{kOptionsXVFPage, kSeparateChannels}}) {
        ASSERT_TRUE(ShowPage(*options, page)) << "a click at " << page.x << "," << page.y << " showed no page";
        ASSERT_TRUE(ClickIn(*options, box)) << "a click at " << box.x << "," << box.y << " changed nothing";
    }
    screen->Click(options->x + kOptionsOkay.x, options->y + kOptionsOkay.y);
    ASSERT_TRUE(Gone("Options")) << "Okay left the dialog open";

    EXPECT_TRUE(WaitFor([&] { return Grab(kPlaylistTimes).Colours() == 1; }, 10s)) << "the playlist still shows times";
    // One channel: the bars stand on the bottom, nothing in the middle.
    EXPECT_TRUE(WaitFor([&] { return Grab(kAnalyzerMiddle).Colours() == 1; }, 10s))
        << "the analyzer still shows two channels";
    // The next song comes without the on-screen display (the first one's has ended).
    EXPECT_TRUE(Gone("AlphaSplash"));
    Click(kNextButton);
    ASSERT_TRUE(WaitTitle("Tester - Two"));
    EXPECT_FALSE(WaitFor([&] { return WaitWindow("AlphaSplash", 0ms).has_value(); }, 1500ms))
        << "the on-screen display showed the new song";

    ASSERT_TRUE(player->Terminate());
    EXPECT_EQ(Setting({"alpha_splash"}, "enabled"), "false");
    EXPECT_EQ(Setting({"playlist"}, "show_time"), "false");
    EXPECT_EQ(Setting({"xvf", "spectrum_analyzer"}, "show_stereo"), "false");
}

// A user whose own player opens MP3 files, as a file manager's "always open
// with" or "xdg-mime default" leaves it in ~/.config/mimeapps.list: the
// Association page's mp3 box ticked makes the desktop open them in the
// player, unticked gives them back to the user's player with the list's other
// lines as they were, and "Uncheck all" leaves the player's entry naming no type.
TEST_F(Dialogs, TheAssociationPageMakesThePlayerTheDesktopsDefaultAndGivesTheTypeBack)
{
    if (!OnPath("gio"))
        GTEST_SKIP() << "gio is not installed (tools/install-deps)";
    const std::filesystem::path user = home.Path() / "user";
    const std::filesystem::path applications = user / ".local/share/applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(user / ".config");
    WriteBytes(applications / "other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\nMimeType=audio/mpeg;\n");
    const std::string theirs = "# the user's own\n[Added Associations]\naudio/mpeg=other.desktop;\n\n"
                               "[Default Applications]\naudio/mpeg=other.desktop;\ntext/html=browser.desktop;\n";
    const std::filesystem::path list = user / ".config/mimeapps.list";
    WriteBytes(list, theirs);
    environment = {{"HOME", user.string()}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}};
    const auto opener = [&] {
        const std::string answer = Output("env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" + user.string() +
                                          "' gio mime audio/mpeg 2>&1");
        return answer.substr(0, answer.find('\n'));
    };
    const auto opensIn = [&](const std::string& id) {
        return WaitFor([&] { return opener().find(": " + id) != std::string::npos; }, 10s);
    };
    // The list without the player's lines.
    const auto userLines = [&] {
        std::istringstream text(ReadBytes(list));
        std::string kept;
        for (std::string line; std::getline(text, line);)
            if (line.find("quorix") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    ASSERT_TRUE(opensIn("other.desktop")) << opener();

    Start();
    // The page shows what the desktop does: mp3 unticked, as another player
    // has it; each Okay registers what the boxes show.
    const auto clickAndOkay = [&](MainWindowPoint box) {
        const auto options = OpenOptions();
        ASSERT_TRUE(options) << "the options dialog did not open";
        // The dialog opens on the page shown last, from the second time on this one.
        ClickAt(*options, kOptionsAssociationPage);
        StandsStill(*options);
        ASSERT_TRUE(ClickIn(*options, box)) << "the box did not change";
        ClickAt(*options, kOptionsOkay);
        ASSERT_TRUE(Gone("Options")) << "Okay left the dialog open";
    };
    ASSERT_NO_FATAL_FAILURE(clickAndOkay(kMp3Box));
    EXPECT_TRUE(opensIn("quorix.desktop")) << "mp3 on: " << opener() << "\n" << ReadBytes(list);
    ASSERT_NO_FATAL_FAILURE(clickAndOkay(kMp3Box));
    EXPECT_TRUE(opensIn("other.desktop")) << "mp3 off: " << opener();
    EXPECT_EQ(userLines(), theirs);
    ASSERT_NO_FATAL_FAILURE(clickAndOkay(kMp3Box));
    EXPECT_TRUE(opensIn("quorix.desktop")) << "mp3 on again: " << opener();

    ASSERT_NO_FATAL_FAILURE(clickAndOkay(kUncheckAll));
    const std::string entry = ReadBytes(applications / "quorix.desktop");
    EXPECT_NE(entry.find("\nMimeType=\n"), std::string::npos) << entry;
    EXPECT_TRUE(opensIn("other.desktop")) << opener();
    EXPECT_EQ(userLines(), theirs);
    ASSERT_TRUE(player->Terminate());
}

TEST_F(Dialogs, ATitleEditedInTheSongInformationOfThePlayingSongIsWrittenAndShown)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    EXPECT_TRUE(RetitleThroughTheSongInformation(song, "", "End shift+Home", "Crimson Tide"))
        << "saving left the dialog open";

    // The song plays on under its new title.
    EXPECT_TRUE(WaitTitle("Tester - Crimson Tide")) << Title();
    EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=Crimson Tide\n");
}

// A WAV, an Ogg and an MP4 under mp3 names, loaded with "parse file path"
// on: none gets an ID3 tag from its name, and a save of the WAV's song
// information is refused with its reason. Each file stays byte for byte as it
// was, and other programs read it as before.
TEST_F(Dialogs, FilesOfOtherFormatsNamedLikeMp3sGetNoTagOnLoadNorOnASave)
{
    for (const char* program : {"oggenc", "ffmpeg", "ffprobe"})
        if (!OnPath(program))
            GTEST_SKIP() << program << " is not installed (tools/install-deps)";
    WriteBytes(home.Path() / "quorix.cfg",
               "quorix_cfg {\n playlist { try_to_parse_filename: true; title_parser: \"%artist - %title\"; }\n}\n");
    const auto wave = music.Path() / "tone.wav";
    Output("sox -n -r 44100 -c 2 -b 16 '" + wave.string() + "' synth 30 sine 440 >/dev/null 2>&1");
    const auto wav = music.Path() / "Band - Wave.mp3", ogg = music.Path() / "Band - Vorbis.mp3",
               mp4 = music.Path() / "Band - Movie.mp3";
    std::filesystem::copy_file(wave, wav);
    Output("oggenc -Q -o '" + (music.Path() / "tone.ogg").string() + "' '" + wave.string() + "'");
    std::filesystem::rename(music.Path() / "tone.ogg", ogg);
    Output("ffmpeg -nostdin -v quiet -i '" + wave.string() + "' -c:a aac '" + (music.Path() / "tone.m4a").string() +
           "'");
    std::filesystem::rename(music.Path() / "tone.m4a", mp4);
    const std::string before[] = {ReadBytes(wav), ReadBytes(ogg), ReadBytes(mp4)};

    Start({wav.string(), ogg.string(), mp4.string()});
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const auto dialog = OpenSongInformationFields();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ClickIn(*dialog, kSongInfoTitle)) << "the title took no focus";
    screen->Key("End shift+Home");
    screen->Type("Written");
    StandsStill(*dialog);
    const Pixels cancel = GrabIn(*dialog, kSongInfoCancel);
    ClickAt(*dialog, kSongInfoSave);
    // The refusal shows once Cancel has gone grey; Enter takes it.
    ASSERT_TRUE(WaitFor([&] { return GrabIn(*dialog, kSongInfoCancel) != cancel; }, 10s)) << "the save was not refused";
    StandsStill(*dialog);
    screen->Key("Return");
    EXPECT_TRUE(Gone("Metadata"));
    EXPECT_EQ(ReadBytes(wav), before[0]);
    EXPECT_EQ(ReadBytes(ogg), before[1]);
    EXPECT_EQ(ReadBytes(mp4), before[2]);
    EXPECT_EQ(Output("sox --i -t '" + wav.string() + "' 2>&1"), "wav\n");
    EXPECT_EQ(Output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + ogg.string() + "'"), "vorbis\n");
    EXPECT_EQ(Output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + mp4.string() + "'"), "aac\n");
    EXPECT_TRUE(player->Alive());
}

// Each question a save of the song information asks (a read-only file, a
// folder that refuses writing) against each thing a user may do while it
// shows: the page buttons leave it as it is, Esc, the close button and
// Alt+F4 decline it, Enter takes the first answer, Tab shows the focus on the
// next and Space takes that. Each way the dialog goes, and the file is
// changed only by Yes.
TEST_F(Dialogs, TheSongInformationsQuestionsAreAnsweredWhateverTheUserDoes)
{
    const auto song = Song("Red River", 60);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    struct Input {
        const char* name;
        std::function<void(const ScreenWindow&)> act;
        bool yes;  // the answer is Yes where the question has one
    };
    const Input inputs[] = {
        {"General and Advanced, then Esc",
         [&](const ScreenWindow& dialog) {
             const Pixels asked = screen->Grab(dialog);
             ClickAt(dialog, kSongInfoGeneral);
             ClickAt(dialog, kSongInfoAdvanced);
             EXPECT_FALSE(WaitFor([&] { return screen->Grab(dialog) != asked; }, 2s))
                 << "a page button changed the question";
             screen->Key("Escape");
         },
         false},
        {"Esc", [&](const ScreenWindow&) { screen->Key("Escape"); }, false},
        {"Enter", [&](const ScreenWindow&) { screen->Key("Return"); }, true},
        {"Tab Space",
         [&](const ScreenWindow& dialog) {
             const Pixels answers = GrabIn(dialog, kSongInfoAnswers);
             screen->Key("Tab");
             // A question with more than one answer shows the focus moving.
             WaitFor([&] { return GrabIn(dialog, kSongInfoAnswers) != answers; }, 2s);
             screen->Key("space");
         },
         false},
        {"the close button", [&](const ScreenWindow& dialog) { ClickAt(dialog, kSongInfoClose); }, false},
        {"Alt+F4", [&](const ScreenWindow&) { screen->Chord("alt", "F4"); }, false},
    };
    int take = 0;
    const auto askAndAnswer = [&](const std::string& question, bool canSayYes) {
        for (const Input& input : inputs) {
            const std::string before = ReadBytes(song);
            Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
            const auto dialog = OpenSongInformationFields();
            ASSERT_TRUE(dialog) << question << ", " << input.name;
            ASSERT_TRUE(ClickIn(*dialog, kSongInfoTitle)) << "the title took no focus";
            // A title of its own each time, so that a save after a Yes has a change to write.
            screen->Key("End shift+Home");
            screen->Type("Take " + std::to_string(++take));
            StandsStill(*dialog);
            // The question shows once Cancel has gone grey.
            const Pixels cancel = GrabIn(*dialog, kSongInfoCancel);
            ClickAt(*dialog, kSongInfoSave);
            ASSERT_TRUE(WaitFor([&] { return GrabIn(*dialog, kSongInfoCancel) != cancel; }, 10s))
                << "no " << question << " question";
            StandsStill(*dialog);
            input.act(*dialog);
            EXPECT_TRUE(Gone("Metadata")) << input.name << " left the " << question << " question open";
            EXPECT_EQ(ReadBytes(song) != before, canSayYes && input.yes) << question << ", " << input.name;
            if (HasFailure())
                return;
        }
    };
    ::chmod(song.c_str(), 0444);
    askAndAnswer("read-only", true);
    ::chmod(song.c_str(), 0644);
    const quorix::test::ReadOnlyFolder folder(music.Path());
    if (folder.Holds())
        askAndAnswer("non-writable", false);
    EXPECT_TRUE(player->Alive());
}

// A list where the folder's path runs long, opened through Load Playlist with
// its path pasted into the dialog's name as a person copies it from a file
// manager: every path the system takes is loaded.
TEST_F(Dialogs, AListAtAPathOfAnyLengthIsLoadedThroughItsDialog)
{
    Start();
    const std::filesystem::path one = Song("One"), two = Song("Two", 2, 550), three = Song("Three", 2, 660);
    // Each list replaces the one before: they hold two songs and three by turns.
    int rows = 3;
    for (const size_t length : {259, 260, 300, 4000}) {
        rows = rows == 2 ? 3 : 2;
        SCOPED_TRACE(std::to_string(length) + " bytes");
        const std::filesystem::path chosen =
            PathOfLength(music.Path() / "lists", length - std::strlen("/x.m3u")) / "x.m3u";
        ASSERT_EQ(chosen.string().size(), length);
        std::filesystem::create_directories(chosen.parent_path());
        WriteBytes(chosen, "#EXTM3U\n" + one.string() + "\n" + two.string() + "\n" +
                               (rows == 3 ? three.string() + "\n" : std::string()));
        FocusMainWindow();
        screen->Chord("alt", "l");
        ASSERT_TRUE(WaitShown("Load Playlist")) << "no dialog";
        const ClipboardOwner copied(desktop->display, chosen.string());
        screen->Key("ctrl+a ctrl+v");
        // Return may first only close the completion the name brought up.
        for (int key = 0; key < 3 && WaitWindow("Load Playlist", 0s); ++key) {
            screen->Key("Return");
            WaitFor([&] { return !WaitWindow("Load Playlist", 0s); }, 3s);
        }
        EXPECT_TRUE(WaitFor([&] { return !WaitWindow("Load Playlist", 0s); }, 10s)) << "the dialog stayed";
        ASSERT_TRUE(WaitRowsShown(rows)) << RowsShown() << " rows shown";
    }
}

// Each box or dialog that a key opens takes the keyboard, so that Alt+F4
// closes it; Alt+F4 on the main window while it is up closes it too, as Esc
// does. Neither ends the player; the question whether to remove the file,
// declined, asks whether to remove the song from the list, and that
// declined too removes nothing.
TEST_F(Dialogs, AltF4ClosesTheBoxOrDialogThatIsUpNeverThePlayer)
{
    const auto song = Song("Red River", 60);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    const auto selectSong = [&] { Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2}); };
    struct Opened {
        const char* name;
        std::string window;
        int boxes;  // one after the other
        std::function<void()> open;
    };
    const Opened opened[] = {
        {"the question whether to remove the file", std::string("Quorix v") + QUORIX_VERSION, 2,
         [&] {
             selectSong();
             screen->Key("shift+Delete");
         }},
        {"the song information", "Metadata", 1,
         [&] {
             selectSong();
             screen->Chord("alt", "3");
         }},
        {"the options", "Options", 1,
         [&] {
             FocusMainWindow();
             screen->Chord("ctrl", "o");
         }},
    };
    const auto closed = [&](uint32_t id) {
        return WaitFor([&] {
            const std::vector<ScreenWindow> others = OtherWindows();
            return std::none_of(others.begin(), others.end(), [&](const ScreenWindow& w) { return w.id == id; });
        });
    };
    for (const Opened& o : opened)
        for (const bool onMainWindow : {false, true}) {
            const std::string where = std::string(o.name) + (onMainWindow ? ", Alt+F4 on the main window" : ", Alt+F4");
            o.open();
            for (int box = 0; box < o.boxes; ++box) {
                const auto window = WaitShown(o.window);
                ASSERT_TRUE(window) << where << ": nothing showed";
                StandsStill(*window);
                if (onMainWindow)
                    FocusMainWindow();
                else
                    // A loaded window manager may hand the keyboard on a moment after the window stands.
                    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == window->id; }))
                        << where << ": it did not take the keyboard, " << ActiveWindow() << " has it";
                screen->Chord("alt", "F4");
                EXPECT_TRUE(closed(window->id)) << where << ": it stayed";
                ASSERT_TRUE(player->Alive()) << where << ": the player ended";
            }
            EXPECT_TRUE(Gone(o.window)) << where << ": another showed";
        }
    EXPECT_TRUE(std::filesystem::exists(song));
    ASSERT_TRUE(player->Terminate());
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Red River.flac"), std::string::npos) << "the song was removed";
}

// A title typed into the song information, then the list replaced by a
// second start's list file (one that holds the song's file again, one that
// does not, and the file gone meanwhile), then Save: the file shown is
// written, and shows its new title where the list holds it again; a file
// that is gone is named before the dialog goes.
TEST_F(Dialogs, ASaveOfTheSongInformationAfterTheListWasReplacedWritesTheFileItShowedOrSaysItIsGone)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const struct {
        const char* name;
        bool listedAgain;
        bool fileGone;
    } cases[] = {
        {"the new list holds the file again", true, false},
        {"the new list holds other files", false, false},
        {"the file is gone", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto song = Song("Red River", 60);
        const auto other = Song("Blue Lake", 60, 550);
        const auto list = music.Path() / "replacing.m3u";
        WriteBytes(list, other.string() + "\n" + (c.listedAgain ? song.string() + "\n" : ""));
        Start({song.string()});
        ASSERT_TRUE(WaitTitle("Tester - Red River"));
        Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
        const auto dialog = OpenSongInformationFields();
        ASSERT_TRUE(dialog && ClickIn(*dialog, kSongInfoTitle)) << "the title took no focus";
        screen->Key("End shift+Home");
        screen->Type("Crimson Tide");
        Child second = StartAgain({"-replace=" + list.string()});
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        // The song shown leaves the list, and the player stops.
        ASSERT_TRUE(WaitTitle(kIdleTitle)) << "the list was not replaced: " << Title();
        if (c.fileGone) {
            std::filesystem::remove(song);
            StandsStill(*dialog);
            ASSERT_TRUE(ClickIn(*dialog, kSongInfoSave)) << "the save did not start";
            StandsStill(*dialog);
            EXPECT_TRUE(WaitWindow("Metadata", 0ms)) << "the save ended without a word";
            screen->Key("Return");
            EXPECT_TRUE(Gone("Metadata")) << "the answer left the dialog open";
        } else {
            EXPECT_TRUE(SaveSongInformation(*dialog)) << "saving left the dialog open";
            EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=Crimson Tide\n");
        }
        if (c.listedAgain) {
            // Once the new list is in, its first song plays and the song shown comes next.
            EXPECT_TRUE(WaitFor([&] {
                Click(kPlayPauseButton);
                return WaitTitle("Tester - Blue Lake", std::chrono::seconds(3));
            }, std::chrono::seconds(30))) << Title();
            Click(kNextButton);
            EXPECT_TRUE(WaitTitle("Tester - Crimson Tide")) << Title();
        }
        ASSERT_TRUE(player->Terminate());
    }
}

// Keys that shortcuts took in the main window type nothing later: neither Ctrl+C
// (copy) nor the words typed over the title bring back the C (previous song) or
// the two Shift+S (shuffle on and off again) pressed before.
// The X server goes away while the song information asks whether to write
// a read-only file, a question nobody can answer any more: the program ends
// by itself at once, with the session's list and settings written, and the
// file as it was.
TEST_F(Dialogs, TheXServerGoingAwayWhileTheSongInformationAsksKeepsTheSessionAndTheSong)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                          std::filesystem::perms::others_read;
    std::filesystem::permissions(song, readOnly);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    const Pixels volume = Grab(kVolumeBar);
    FocusMainWindow();
    screen->Key("minus minus minus");
    ASSERT_TRUE(WaitFor([&] { return Grab(kVolumeBar) != volume; }, 10s)) << "the volume did not change";
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const auto dialog = OpenSongInformationFields();
    ASSERT_TRUE(dialog && ClickIn(*dialog, kSongInfoTitle)) << "the title took no focus";
    screen->Key("End shift+Home");
    screen->Type("Crimson Tide");
    StandsStill(*dialog);
    // The save asks, on the dialog's page of work, and waits for the answer.
    ASSERT_TRUE(ClickIn(*dialog, kSongInfoSave)) << "the save did not start";
    ASSERT_TRUE(StandsStill(*dialog));
    ASSERT_TRUE(WaitWindow("Metadata", 0ms)) << "the save did not ask";

    desktop->EndServer();
    EXPECT_EQ(player->WaitExitStatus(), 1) << "the program did not end by itself";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Red River.flac"), std::string::npos)
        << "the playlist was not written";
    EXPECT_NE(Setting({"playback"}, "internal_volume"), "100") << "the settings were not written";
    EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=Red River\n");
    EXPECT_EQ(std::filesystem::status(song).permissions(), readOnly);
}

TEST_F(Dialogs, KeysTakenByShortcutsTypeNothingInTheSongInformationLater)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    EXPECT_TRUE(RetitleThroughTheSongInformation(song, "shift+s shift+s c", "End shift+Home ctrl+c", "second take"))
        << "saving left the dialog open";
    EXPECT_TRUE(WaitTitle("Tester - second take")) << Title();
    EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=second take\n");
}

// Composer, original artist, copyright, URL and encoded-by are shown and
// never written: typing into them shows nothing, so nothing typed is lost.
TEST_F(Dialogs, TheSongInformationsFieldsThatAreNeverWrittenTakeNoTyping)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const auto dialog = OpenSongInformationFields();
    ASSERT_TRUE(dialog);
    const Pixels composer = GrabIn(*dialog, SongInfoFieldInside(kSongInfoComposer));
    ASSERT_TRUE(ClickIn(*dialog, SongInfoField(kSongInfoComposer))) << "the composer took no focus";
    screen->Type("Ravel");
    // The title takes the focus once the letters before have been handled.
    ASSERT_TRUE(ClickIn(*dialog, SongInfoField(0)));
    EXPECT_EQ(GrabIn(*dialog, SongInfoFieldInside(kSongInfoComposer)), composer) << "the composer took the typing";
    screen->Key("End shift+Home");
    screen->Type("Bolero");
    EXPECT_TRUE(SaveSongInformation(*dialog)) << "saving left the dialog open";
    EXPECT_EQ(Output("metaflac --show-tag=TITLE --show-tag=COMPOSER '" + song.string() + "'"), "TITLE=Bolero\n");
}

// Three songs, one of another artist: the artist shows "(no change)"; a
// letter typed into it and erased leaves it empty, which marks it changed,
// and the save removes the artist from all three.
TEST_F(Dialogs, AnArtistEmptiedInTheInformationOfSeveralSongsShowsItsChangeAndIsRemovedFromAll)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const std::vector<std::filesystem::path> songs = {Song("One", 30), Song("Two", 30, 550), Song("Three", 30, 660)};
    Output("metaflac --remove-tag=ARTIST --set-tag=ARTIST=Other '" + songs[1].string() + "'");
    Start({songs[0].string(), songs[1].string(), songs[2].string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    // All three rows selected: the first clicked, the last with Shift.
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const auto main = MainWindow();
    ASSERT_TRUE(main);
    screen->Run("xdotool mousemove --sync " + std::to_string(main->x + kPlaylistRows.x + 60) + " " +
                std::to_string(main->y + kPlaylistRows.y + 2 * kPlaylistRowHeight + kPlaylistRowHeight / 2) +
                " keydown shift sleep 0.4 click 1 sleep 0.4 keyup shift");
    const auto dialog = OpenSongInformationFields();
    ASSERT_TRUE(dialog);
    const Pixels unchanged = GrabIn(*dialog, SongInfoFieldRight(kSongInfoArtist));
    ASSERT_TRUE(ClickIn(*dialog, SongInfoField(kSongInfoArtist))) << "the artist took no focus";
    screen->Type("x");
    screen->Key("BackSpace");
    // Away from the field, its hint goes, and the mark stays.
    ASSERT_TRUE(ClickIn(*dialog, SongInfoField(kSongInfoYear)));
    screen->Type("1999");
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*dialog, SongInfoFieldRight(kSongInfoArtist)) != unchanged; }, 5s))
        << "the emptied artist looks unchanged";
    EXPECT_TRUE(SaveSongInformation(*dialog)) << "saving left the dialog open";
    for (const auto& song : songs)
        EXPECT_EQ(Output("metaflac --show-tag=ARTIST --show-tag=DATE '" + song.string() + "'"), "DATE=1999\n") << song;
}

// A comment of nearly a megabyte (the most metaflac sets), all of it
// selected, copied and pasted back, and a letter typed at its end: the save
// writes the whole comment and the letter.
TEST_F(Dialogs, AWholeLongCommentCopiedAndPastedBackIsSavedWhole)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    std::string comment;
    while (comment.size() < 999000)
        comment += "line " + std::to_string(comment.size()) + " of the liner notes, ";
    const auto file = music.Path() / "notes.txt";
    WriteBytes(file, comment);
    Output("metaflac --set-tag-from-file=DESCRIPTION='" + file.string() + "' '" + song.string() + "'");
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    const auto dialog = OpenSongInformationFields();
    ASSERT_TRUE(dialog);
    const Pixels saveOff = GrabIn(*dialog, kSongInfoSaveButton);
    ASSERT_TRUE(ClickIn(*dialog, SongInfoField(kSongInfoComment))) << "the comment took no focus";
    screen->Key("ctrl+a ctrl+c ctrl+v End");
    screen->Type("!");
    // A text this long takes a while: Save comes on once the letter is in.
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*dialog, kSongInfoSaveButton) != saveOff; }, 60s)) << "Save stayed off";
    EXPECT_TRUE(SaveSongInformation(*dialog)) << "saving left the dialog open";
    const std::string saved = Output("metaflac --show-tag=DESCRIPTION '" + song.string() + "'");
    EXPECT_EQ(saved.size(), std::string("DESCRIPTION=").size() + comment.size() + 2);
    EXPECT_TRUE(saved == "DESCRIPTION=" + comment + "!\n") << saved.substr(saved.size() - 40);
}

// Under a limit on the size of files (ulimit -f) below the song's size, the
// save of a title fails as a write: the player goes on, the song is as it
// was, and no part of a new file is left beside it.
TEST_F(Dialogs, ASaveOfATitleBeyondTheFileSizeLimitFailsAndThePlayerGoesOn)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    // Above the player's own shared memory; noise hardly compresses.
    constexpr rlim_t kLimit = 66 << 20;
    const std::filesystem::path song = music.Path() / "Red River.flac", wave = music.Path() / "noise.wav";
    Output("sox -n -r 44100 -c 2 -b 16 '" + wave.string() + "' synth 420 whitenoise vol 0.5 >/dev/null 2>&1");
    Output("flac -s -0 -T ARTIST=Tester -T 'TITLE=Red River' -o '" + song.string() + "' '" + wave.string() +
           "' >/dev/null 2>&1");
    std::filesystem::remove(wave);
    ASSERT_TRUE(std::filesystem::exists(song));
    const uintmax_t size = std::filesystem::file_size(song);
    ASSERT_GT(size, kLimit);
    {
        const FileSizeLimit limit(kLimit);
        EXPECT_FALSE(RetitleThroughTheSongInformation(song, "", "End shift+Home", "Crimson Tide"))
            << "the save went through";
    }
    EXPECT_TRUE(player->Alive()) << "the write past the limit ended the player";
    EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=Red River\n");
    EXPECT_EQ(std::filesystem::file_size(song), size);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(music.Path()), {}), 1) << "a file was left beside the song";
    EXPECT_TRUE(player->Terminate()) << "SIGTERM did not end the program by itself";
}

// Alt let go while a file dialog had the focus is up once the dialog closes:
// R marks the song to repeat instead of asking, as Alt+R does, whether to
// remove every song, which Return would have answered Yes.
TEST_F(Dialogs, AltLetGoOverAFileDialogIsNotHeldForTheNextKey)
{
    Start({Song("One", 30).string(), Song("Two", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - One"));
    FocusMainWindow();
    screen->Run("xdotool keydown alt key l");
    const auto dialog = WaitShown("Load Playlist");
    screen->Run("xdotool keyup alt");
    ASSERT_TRUE(dialog) << "Alt+L did not open the file dialog";
    screen->Key("Escape");
    ASSERT_TRUE(Gone("Load Playlist"));
    const size_t windows = OtherWindows().size();
    screen->Key("r");
    EXPECT_FALSE(WaitFor([&] { return OtherWindows().size() > windows; }, 2s)) << "R asked a question";
    screen->Key("Return");

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("One.flac"), std::string::npos);
    EXPECT_NE(kept.find("Two.flac"), std::string::npos);
}

TEST_F(Dialogs, OptionsFromTheVisualEffectsMenuOpenOnTheirPageAndLeaveTheLastPageAsItWas)
{
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Tone"));
    // The XVF page's title, then the Playlist page left as the last one.
    auto options = OpenOptions();
    ASSERT_TRUE(options) << "the options dialog did not open";
    ASSERT_TRUE(ShowPage(*options, kOptionsXVFPage));
    const Pixels xvf = GrabIn(*options, kOptionsHeadline);
    ASSERT_TRUE(ShowPage(*options, kOptionsPlaylistPage));
    const Pixels playlist = GrabIn(*options, kOptionsHeadline);
    ASSERT_NE(xvf, playlist);
    ClickAt(*options, kOptionsCancel);
    ASSERT_TRUE(Gone("Options"));

    const auto main = MainWindow();
    const int x = main->x + kVisualEffects.x + kVisualEffects.width / 2;
    const int y = main->y + kVisualEffects.y + kVisualEffects.height / 2;
    // The entry is there once the menu has drawn over its spot.
    const auto spot = [&] { return screen->Grab(x + kXVFOptionsEntry.x - 20, y + kXVFOptionsEntry.y - 5, 40, 10); };
    const Pixels before = spot();
    screen->Click(x, y, 3);
    ASSERT_TRUE(WaitFor([&] { return spot() != before; }, 10s)) << "the panel's menu did not open";
    std::this_thread::sleep_for(300ms);
    screen->Click(x + kXVFOptionsEntry.x, y + kXVFOptionsEntry.y);
    options = WaitShown("Options");
    ASSERT_TRUE(options) << "the panel's menu did not open the options";
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsHeadline) == xvf; }, 10s))
        << (GrabIn(*options, kOptionsHeadline) == playlist ? "the last page showed" : "no XVF page");
    ClickAt(*options, kOptionsCancel);
    ASSERT_TRUE(Gone("Options"));

    ASSERT_TRUE(player->Terminate());
    EXPECT_EQ(Setting({"options"}, "last_category"), "7") << "the page shown for the panel was remembered";
}

TEST_F(Dialogs, TheWheelOverAnOptionsPageScrollsItWhereverThePointerIsOnIt)
{
    Start();
    const auto options = OpenOptions();
    ASSERT_TRUE(options) << "the options dialog did not open";
    const auto wheel = [&](MainWindowPoint point, int notches) {
        screen->Wheel(options->x + point.x, options->y + point.y, notches);
    };
    // The General page fits its view; the AlphaSplash page is far taller. Its
    // scroll bar's thumb shows how far it is scrolled.
    ASSERT_TRUE(ShowPage(*options, kOptionsAlphaSplashPage));
    const Pixels top = GrabIn(*options, kOptionsScrollbar);
    wheel(kSplashEnabledLabel, -1);
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsScrollbar) != top; }, 10s))
        << "over a check box the page did not scroll";
    const Pixels once = GrabIn(*options, kOptionsScrollbar);
    wheel(kOptionsPageMargin, -2);
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsScrollbar) != once; }, 10s))
        << "over the page's margin the page did not scroll";
    wheel(kOptionsPageMargin, 20);
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsScrollbar) == top; }, 10s))
        << "the wheel turned back did not bring the page back to its top";
    // With the splash off its sliders are greyed out, and over one the page scrolls.
    ASSERT_TRUE(ClickIn(*options, kSplashEnabled));
    wheel(kSplashWidthSlider, -1);
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsScrollbar) != top; }, 10s))
        << "over a greyed-out slide bar the page did not scroll";

    // The Playlist page scrolls a few pixels only, its rows seen to move; the
    // focus stays in its title-format field, as after typing a format there.
    ASSERT_TRUE(ShowPage(*options, kOptionsPlaylistPage));
    ClickAt(*options, kTitleFormatField);
    const Pixels rows = GrabIn(*options, kPlaylistPageRows);
    wheel(kOptionsPageMargin, -3);
    EXPECT_TRUE(WaitFor([&] { return GrabIn(*options, kPlaylistPageRows) != rows; }, 10s))
        << "with the focus in a text field the page did not scroll";
    ClickAt(*options, kOptionsCancel);
    EXPECT_TRUE(Gone("Options"));
}

// Notches over an enabled slide bar scroll the page, down and back up to
// its top, and no slide bar or combo box passing under the pointer changes
// its setting.
TEST_F(Dialogs, TheWheelScrollsAnOptionsPageOverItsSlideBarsAndLeavesThemAsTheyWere)
{
    Start();
    auto options = OpenOptions();
    ASSERT_TRUE(options) << "the options dialog did not open";
    ASSERT_TRUE(ShowPage(*options, kOptionsAlphaSplashPage));
    ClickAt(*options, kOptionsOkay);
    ASSERT_TRUE(Gone("Options"));
    ASSERT_TRUE(player->Terminate());
    const std::vector<std::string> sliders = {"width",      "height",        "vertical_offset", "border_height",
                                              "fade_width", "maximum_alpha", "alignment"};
    std::vector<std::string> before;
    for (const std::string& name : sliders)
        before.push_back(Setting({"alpha_splash"}, name));
    ASSERT_FALSE(before[0].empty()) << "the page's settings were not written";

    // The dialog opens again on the page it was left at.
    Start();
    options = OpenOptions();
    ASSERT_TRUE(options) << "the options dialog did not open again";
    // On a loaded machine the page's scroll bar may be drawn after the dialog.
    ASSERT_TRUE(WaitFor([&] { return GrabIn(*options, kOptionsScrollbar).Colours() > 1; }, 20s))
        << "the page's scroll bar was not drawn";
    StandsStill(*options);
    const Pixels top = GrabIn(*options, kOptionsScrollbar);
    // Notch by notch, as a hand turns it, each seen to move the page.
    const auto notches = [&](int count, int notch) {
        for (int i = 0; i < count; ++i) {
            const Pixels before = GrabIn(*options, kOptionsScrollbar);
            screen->Wheel(options->x + kSplashWidthSlider.x, options->y + kSplashWidthSlider.y, notch);
            if (!WaitFor([&] { return GrabIn(*options, kOptionsScrollbar) != before; }, 5s))
                return i;
        }
        return count;
    };
    EXPECT_EQ(notches(5, -1), 5) << "over a slide bar the page did not scroll";
    notches(10, 1);
    EXPECT_EQ(GrabIn(*options, kOptionsScrollbar), top) << "the wheel turned back did not bring the page to its top";
    ClickAt(*options, kOptionsOkay);
    ASSERT_TRUE(Gone("Options"));
    ASSERT_TRUE(player->Terminate());
    for (size_t i = 0; i < sliders.size(); ++i)
        EXPECT_EQ(Setting({"alpha_splash"}, sliders[i]), before[i]) << sliders[i] << " changed under the wheel";
}

TEST_F(Dialogs, AddURLSaysWhyAFileOnAServerOrAListOfFilesAddsNothing)
{
    media::IcyServer::Options list;
    list.status = "HTTP/1.0 200 OK";
    list.headers = {"Content-Type: audio/x-mpegurl"};
    list.body = "#EXTM3U\nhttp://127.0.0.1:9/one.mp3\nhttp://127.0.0.1:9/two.mp3\n";
    media::IcyServer server(list);
    Start();
    auto dialog = OpenAddURL();
    ASSERT_TRUE(dialog) << "the playlist's menu did not open the add-URL dialog";

    // Each added in turn: a word comes in a box of its own, and the dialog stays.
    for (const std::string& url : {std::string("http://127.0.0.1:9/song.mp3"), server.Url("/files.m3u")}) {
        ClickAt(*dialog, kURLBox);
        screen->Key("End shift+Home BackSpace");
        screen->Type(url);
        std::this_thread::sleep_for(300ms);
        const size_t windows = OtherWindows().size();
        ClickAt(*dialog, kURLAdd);
        EXPECT_TRUE(WaitFor([&] { return OtherWindows().size() > windows; }, 10s)) << url << " added without a word";
        screen->Key("Return");
        EXPECT_TRUE(WaitFor([&] { return OtherWindows().size() == windows; }, 10s)) << "the box stayed";
        EXPECT_TRUE(WaitWindow("Add URL", 0ms)) << "the dialog closed on " << url;
    }
    ASSERT_TRUE(player->Terminate());
    EXPECT_EQ(ReadBytes(home.Path() / "Quorix.xpl").find("127.0.0.1"), std::string::npos) << "a file was listed";
}

// A song changes under an open file dialog; the on-screen display comes and
// goes over the player, which never comes over the dialog.
TEST_F(Dialogs, AFileDialogStaysAboveThePlayerWhenTheSongChanges)
{
    Start({Song("Short", 3).string(), Song("Long", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - Short"));
    FocusMainWindow();
    screen->Chord("alt", "l");
    const auto dialog = WaitShown("Load Playlist");
    ASSERT_TRUE(dialog) << "Alt+L did not open the file dialog";
    ASSERT_TRUE(WaitTitle("Tester - Long")) << Title();
    EXPECT_TRUE(StaysAboveMainWindow(*dialog)) << "the player covered the dialog";
    screen->Key("Escape");
    EXPECT_TRUE(Gone("Load Playlist"));
}

// A broken playlist handed over while a song starts: its error box stands
// above the player while the song's display goes.
TEST_F(Dialogs, AnErrorBoxStaysAboveThePlayer)
{
    const auto broken = music.Path() / "broken.xpl";
    WriteBytes(broken, "not a playlist at all");
    Start({Song("Here", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Here"));
    Child second = StartAgain({broken.string()});
    const auto box = WaitShown("Error");
    ASSERT_TRUE(box) << "no error box";
    EXPECT_TRUE(StaysAboveMainWindow(*box)) << "the player covered the box";
}

// The add-URL dialog is a plain one: the desktop frames it with its title,
// moves it by its title bar and closes it by its close button.
TEST_F(Dialogs, AddURLHasTheDesktopsFrameToMoveAndCloseIt)
{
    Start();
    const auto dialog = OpenAddURL();
    ASSERT_TRUE(dialog) << "the playlist's menu did not open the add-URL dialog";
    EXPECT_EQ(dialog->name, "Add URL ...");
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = screen->Run("xprop -id " + std::to_string(dialog->id) + " _NET_FRAME_EXTENTS");
    ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                          &bottom), 4)
        << extents;
    ASSERT_GT(top, 10) << "no title bar";

    // Dragged by its title bar, it moves, and takes clicks where it is then.
    screen->Drag(dialog->x + dialog->width / 3, dialog->y - top / 2, dialog->x + dialog->width / 3 + 120,
                 dialog->y - top / 2 + 90);
    std::optional<ScreenWindow> moved;
    ASSERT_TRUE(WaitFor([&] {
        moved = WaitWindow("Add URL", 0ms);
        return moved && moved->x == dialog->x + 120 && moved->y == dialog->y + 90;
    }, 10s)) << "the dialog did not follow its title bar";
    std::this_thread::sleep_for(500ms);
    ClickAt(*moved, kURLBox);
    const Pixels before = screen->Grab(*moved);
    screen->Type("http://127.0.0.1:9/live");
    EXPECT_TRUE(WaitFor([&] { return screen->Grab(*moved) != before; }, 10s)) << "the URL box took no typing";

    // The close button stands at the right of the title bar.
    screen->Click(moved->x + moved->width + right - top / 2 - 2, moved->y - top / 2);
    EXPECT_TRUE(Gone("Add URL")) << "the close button left the dialog open";
}

}  // namespace
