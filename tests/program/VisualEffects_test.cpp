// The visual effects as a person uses them: the mode chosen from the panel's
// menu, and full screen entered there and left with Escape.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// Entries of the panel's menu, from the point clicked: the menu opens raised
// above the pointer.
constexpr MainWindowPoint kOscilloscopeEntry{65, -60};
constexpr MainWindowPoint kFullscreenEntry{58, 52};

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

}  // namespace
