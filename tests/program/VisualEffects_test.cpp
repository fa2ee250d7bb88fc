// The visual effects as a person uses them: the mode chosen from the panel's
// menu, full screen entered there and left with Escape, and the panel hidden
// and shown with Ctrl+2, the window laid out as a skin without it.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// Entries of the panel's menu, from the point clicked: the menu opens raised
// above the pointer.
constexpr MainWindowPoint kOscilloscopeEntry{65, -60};
constexpr MainWindowPoint kFullscreenEntry{58, 52};

// The skin's effects panel: what lies below it moves up by its height while it hides.
constexpr int kEffectsPanelHeight = 66;
// The playlist window from the top of its panels' rows, and the panels
// below its rows: its own bottom edge and the bottom bar.
constexpr MainWindowPoint kPlaylistCorner{8, 186};
constexpr int kPlaylistWidth = 384;
constexpr int kBelowPlaylist = 8 + 20;
constexpr int kBottomBarHeight = 20;
// The effects' button on the bottom bar, which changes its look as they hide.
constexpr int kEffectsButtonLeft = 34;
constexpr int kEffectsButtonRight = 58;

class VisualEffects : public ProgramTest {
protected:
    void ChooseFromPanelMenu(MainWindowPoint entry)
    {
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        const int x = main->x + kVisualEffects.x + kVisualEffects.width / 2;
        const int y = main->y + kVisualEffects.y + kVisualEffects.height / 2;
        // The entry is there once the menu has drawn over the spot.
        const Pixels spot = screen->Grab(x + entry.x - 20, y + entry.y - 5, 40, 10);
        screen->Click(x, y, 3);
        ASSERT_TRUE(WaitFor([&] { return screen->Grab(x + entry.x - 20, y + entry.y - 5, 40, 10) != spot; }, 10s))
            << "the panel's menu did not open";
        std::this_thread::sleep_for(300ms);
        screen->Click(x + entry.x, y + entry.y);
    }

    bool Animates(const std::function<Pixels()>& grab)
    {
        // A window just shown may not have drawn its first frame yet.
        Pixels first;
        if (!WaitFor([&] { return (first = grab()).Colours() > 1; }, 10s))
            return false;
        return WaitFor([&] { return grab() != first; }, 10s);
    }

    // What lies below the effects: the playlist window and the bottom bar
    // beside the effects' button, with the window's height.
    struct BelowEffects {
        int height = 0;
        Pixels playlist, barLeft, barRight;
    };

    // With the effects shown the playlist window's rows begin at its corner;
    // hidden, everything below is where a skin without their panel has it.
    BelowEffects LookBelow(int playlistHeight, bool effectsHidden)
    {
        BelowEffects look;
        const auto main = MainWindow();
        if (!main)
            return look;
        look.height = main->height;
        const int top = main->y + kPlaylistCorner.y - (effectsHidden ? kEffectsPanelHeight : 0);
        look.playlist = screen->Grab(main->x + kPlaylistCorner.x, top, kPlaylistWidth, playlistHeight);
        const int bar = main->y + main->height - kBottomBarHeight;
        look.barLeft = screen->Grab(main->x, bar, kEffectsButtonLeft, kBottomBarHeight);
        look.barRight = screen->Grab(main->x + kEffectsButtonRight, bar, main->width - kEffectsButtonRight,
                                     kBottomBarHeight);
        return look;
    }

    // Keys reach the focused window; the pointer then leaves it, so that no
    // hover changes a picture.
    void FocusAndLeave()
    {
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        screen->Click(main->x + main->width / 2, main->y + main->height - kBottomBarHeight - kBelowPlaylist);
        screen->Run("xdotool mousemove --sync " + std::to_string(screen->Width() - 1) + " " +
                    std::to_string(screen->Height() - 1));
    }

    // Until the window has the height and shows below the effects what was
    // seen there: the playlist window whole, its scroll bar's lower arrow
    // included, and the bottom bar with its buttons and size grip.
    void ExpectBelow(const BelowEffects& shown, int playlistHeight, bool effectsHidden)
    {
        const int height = shown.height - (effectsHidden ? kEffectsPanelHeight : 0);
        ASSERT_TRUE(WaitFor([&] { return MainWindow() && MainWindow()->height == height; }, 20s))
            << "the window is " << MainWindow()->height << " high, not " << height;
        BelowEffects now;
        const bool same = WaitFor(
            [&] {
                now = LookBelow(playlistHeight, effectsHidden);
                return now.playlist == shown.playlist && now.barLeft == shown.barLeft &&
                       now.barRight == shown.barRight;
            },
            10s);
        EXPECT_TRUE(same) << now.playlist.Differences(shown.playlist) << " pixels of the playlist, "
                          << now.barLeft.Differences(shown.barLeft) + now.barRight.Differences(shown.barRight)
                          << " of the bottom bar differ";
    }
};

TEST_F(VisualEffects, AModeChosenFromThePanelsMenuAnimatesAndIsKept)
{
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Tone"));
    const std::string before = Setting({"xvf"}, "mode");
    ChooseFromPanelMenu(kOscilloscopeEntry);
    EXPECT_TRUE(Animates([&] { return Grab(kVisualEffects); }));
    ASSERT_TRUE(player->Terminate());
    EXPECT_NE(Setting({"xvf"}, "mode"), before);
}

TEST_F(VisualEffects, FullScreenCoversTheScreenAnimatedAndEscapeBringsThePanelBack)
{
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Tone"));
    ChooseFromPanelMenu(kFullscreenEntry);
    std::optional<ScreenWindow> full;
    ASSERT_TRUE(WaitFor([&] {
        for (const ScreenWindow& window : OtherWindows())
            if (window.width == screen->Width() && window.height == screen->Height())
                full = window;
        return full.has_value();
    })) << "no window covers the screen";
    EXPECT_TRUE(Animates([&] { return screen->Grab(*full); })) << "the picture stands in full screen";

    screen->Key("Escape");
    EXPECT_TRUE(WaitFor([&] {
        for (const ScreenWindow& window : OtherWindows())
            if (window.id == full->id)
                return false;
        return true;
    })) << "Escape did not leave full screen";
    EXPECT_TRUE(Animates([&] { return Grab(kVisualEffects); })) << "the panel stands after full screen";
}

TEST_F(VisualEffects, HiddenByTheKeyOrFromTheStartTheyTakeTheirPanelAndLeaveWhatIsBelowWhole)
{
    const struct {
        const char* name;
        bool copiedSample;
    } skins[] = {{"the built-in skin", false}, {"a copy of the sample skin", true}};
    for (const auto& skin : skins) {
        SCOPED_TRACE(skin.name);
        std::filesystem::remove(home.Path() / "quorix.cfg");
        if (skin.copiedSample) {
            std::filesystem::remove_all(home.Path() / "skins");
            std::filesystem::create_directories(home.Path() / "skins");
            std::filesystem::copy(QUORIX_SAMPLE_SKIN, home.Path() / "skins" / "copy",
                                  std::filesystem::copy_options::recursive);
            WriteBytes(home.Path() / "quorix.cfg", "quorix_cfg {\n skin_mgr { skin: \"copy\"; }\n}\n");
        }
        Start();
        FocusAndLeave();
        const auto main = MainWindow();
        ASSERT_TRUE(main);
        const int playlistHeight = main->height - kPlaylistCorner.y - kBelowPlaylist;
        BelowEffects shown;
        // The picture stands once two looks agree.
        ASSERT_TRUE(WaitFor([&] {
            const BelowEffects before = shown;
            shown = LookBelow(playlistHeight, false);
            return shown.playlist == before.playlist && shown.barLeft == before.barLeft && shown.playlist.Colours() > 1;
        }));

        screen->Chord("ctrl", "2");
        ExpectBelow(shown, playlistHeight, true);
        ASSERT_TRUE(player->Terminate());
        EXPECT_EQ(Setting({"skin_mgr", "xvf"}, "enabled"), "false");

        // Started again with the effects hidden, and shown again by the key.
        Start();
        FocusAndLeave();
        ExpectBelow(shown, playlistHeight, true);
        screen->Chord("ctrl", "2");
        ExpectBelow(shown, playlistHeight, false);
        ASSERT_TRUE(player->Terminate());
    }
}

}  // namespace
