// The toolpool beside the main window: an equalizer preset chosen there
// shows, and comes back in the next session.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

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
    const auto toolpool = WaitWindow("Toolpool");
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
    const auto again = WaitWindow("Toolpool");
    ASSERT_TRUE(again) << "the toolpool did not come back";
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Curve(*again), club) << "the preset was not kept";
}

}  // namespace
