// The dialogs a person opens from the main window: a song found by typing,
// options changed on three pages, and a tag edited, each seen to take effect.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// Points of the dialogs, from their windows' top-left corners.
constexpr MainWindowArea kJumpListRow{8, 43, 280, 13};
constexpr MainWindowPoint kOptionsAlphaSplashPage{60, 156};
constexpr MainWindowPoint kOptionsPlaylistPage{60, 183};
constexpr MainWindowPoint kOptionsXVFPage{60, 210};
constexpr MainWindowPoint kOptionsOkay{322, 445};
// The check boxes by their rows on a page: the first, the second, and the
// analyzer's first below the frame rate.
constexpr MainWindowPoint kSplashEnabled{133, 63};
constexpr MainWindowPoint kShowTime{133, 79};
constexpr MainWindowPoint kSeparateChannels{133, 139};
constexpr MainWindowPoint kSongInfoAdvanced{279, 40};
constexpr MainWindowPoint kSongInfoTitle{300, 69};
constexpr MainWindowPoint kSongInfoSave{211, 444};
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
    for (const MainWindowPoint point :
         {kOptionsAlphaSplashPage, kSplashEnabled, kOptionsPlaylistPage, kShowTime, kOptionsXVFPage, kSeparateChannels})
        ASSERT_TRUE(ClickIn(*options, point)) << "a click at " << point.x << "," << point.y << " changed nothing";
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

TEST_F(Dialogs, ATitleEditedInTheSongInformationOfThePlayingSongIsWrittenAndShown)
{
    if (!OnPath("metaflac"))
        GTEST_SKIP() << "metaflac is not installed (tools/install-deps)";
    const auto song = Song("Red River", 30);
    Start({song.string()});
    ASSERT_TRUE(WaitTitle("Tester - Red River"));
    // The row selected, its information opens by the key of the song menu.
    Click({kPlaylistRows.x + 60, kPlaylistRows.y + kPlaylistRowHeight / 2});
    screen->Chord("alt", "3");
    const auto dialog = WaitShown("Metadata");
    ASSERT_TRUE(dialog) << "Alt+3 did not open the song information";
    ASSERT_TRUE(ClickIn(*dialog, kSongInfoAdvanced)) << "the tags did not show";
    ASSERT_TRUE(ClickIn(*dialog, kSongInfoTitle)) << "the title took no focus";
    screen->Key("End shift+Home");
    screen->Type("Crimson Tide");
    std::this_thread::sleep_for(300ms);
    screen->Click(dialog->x + kSongInfoSave.x, dialog->y + kSongInfoSave.y);
    EXPECT_TRUE(Gone("Metadata")) << "saving left the dialog open";

    // The song plays on under its new title.
    EXPECT_TRUE(WaitTitle("Tester - Crimson Tide")) << Title();
    EXPECT_EQ(Output("metaflac --show-tag=TITLE '" + song.string() + "'"), "TITLE=Crimson Tide\n");
}

}  // namespace
