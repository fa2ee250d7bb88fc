// The toolpool beside the main window: it moves with the main window, and an
// equalizer preset chosen there shows and comes back in the next session.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// A spot of the main window's title strip that is no button.
constexpr MainWindowPoint kTitleStrip{250, 13};

class Toolpool : public ProgramTest {
protected:
    // The equalizer's curve with the preset's name, in the toolpool.
    Pixels Curve(const ScreenWindow& toolpool) { return screen->Grab(toolpool.x + 130, toolpool.y + 82, 330, 96); }
};

TEST_F(Toolpool, AnEqualizerPresetChosenInTheToolpoolShowsAndIsKept)
{
    Start({Song("Tone", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Tone"));
    Click(kToolpoolButton);
    const auto toolpool = WaitShown("Toolpool");
    ASSERT_TRUE(toolpool) << "the toolpool button did not show the toolpool";
    std::this_thread::sleep_for(500ms);
    const Pixels flat = Curve(*toolpool);

    // The preset list drops down from its box; "Club" is its sixth entry.
    const size_t windows = OtherWindows().size();
    screen->Click(toolpool->x + 294, toolpool->y + 217);
    ASSERT_TRUE(WaitFor([&] { return OtherWindows().size() > windows; }, 10s)) << "the preset list did not drop down";
    screen->Click(toolpool->x + 150, toolpool->y + 296);
    EXPECT_TRUE(WaitFor([&] { return OtherWindows().size() == windows; }, 10s)) << "the list stayed open";
    ASSERT_TRUE(WaitFor([&] { return Curve(*toolpool) != flat; }, 10s)) << "the curve did not change";
    std::this_thread::sleep_for(500ms);
    const Pixels club = Curve(*toolpool);

    ASSERT_TRUE(player->Terminate());
    EXPECT_NE(Setting({"toolpool", "equalizer"}, "preset"), "0");

    // Shown when the session ended, it comes back with the next.
    Start();
    const auto again = WaitShown("Toolpool");
    ASSERT_TRUE(again) << "the toolpool did not come back";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Curve(*again), club) << "the preset was not kept";
}

TEST_F(Toolpool, OpenedBesideTheMainWindowItMovesWithIt)
{
    Start();
    // Room at the main window's right first, where the toolpool comes.
    const auto start = MainWindow();
    ASSERT_TRUE(start);
    screen->Drag(start->x + kTitleStrip.x, start->y + kTitleStrip.y, start->x + kTitleStrip.x - 300,
                 start->y + kTitleStrip.y);
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->x < start->x - 200; }, 10s)) << "the main window was not dragged";
    Click(kToolpoolButton);
    const auto toolpool = WaitShown("Toolpool");
    ASSERT_TRUE(toolpool) << "the toolpool button did not show the toolpool";
    const auto main = MainWindow();
    ASSERT_TRUE(main);
    EXPECT_EQ(toolpool->x, main->x + main->width) << "not flush beside the main window";

    // Dragged by its title strip, the main window takes the toolpool along.
    screen->Drag(main->x + kTitleStrip.x, main->y + kTitleStrip.y, main->x + kTitleStrip.x + 100,
                 main->y + kTitleStrip.y + 80);
    std::optional<ScreenWindow> moved;
    ASSERT_TRUE(WaitFor([&] { return (moved = MainWindow()) && moved->y != main->y; }, 10s))
        << "the main window was not dragged";
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto now = WaitWindow("Toolpool", 0ms);
            moved = MainWindow();
            return now && moved && now->x - moved->x == toolpool->x - main->x && now->y - moved->y == toolpool->y - main->y;
        },
        10s))
        << "the toolpool stayed behind";
}

}  // namespace
