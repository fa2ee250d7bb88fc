// The media keys on a desktop whose own daemon holds them: the player cannot
// grab them, and takes their commands from the desktop over the session bus
// instead, as the desktops' media-player interface hands them on.

#include "tests/program/SessionBus.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class MediaKeys : public SessionBusTest {
protected:
    std::string Command(const std::string& member) { return bus->PlayerCommand(member); }

    std::string Property(const std::string& interface, const std::string& name)
    {
        return bus->PlayerProperty(interface, name);
    }

    bool OnTheBus() { return bus->PlayerOnTheBus(); }
};

TEST_F(MediaKeys, KeysTheDesktopHoldsReachThePlayerOverTheSessionBus)
{
    for (const uint32_t key : kMediaKeys)
        if (!screen->HoldKey(key))
            GTEST_SKIP() << "the server's keyboard has no media key " << std::hex << key;
    Start({Song("One", 30).string(), Song("Two", 30, 550).string()});
    ASSERT_TRUE(WaitTitle("Tester - One")) << Title();
    ASSERT_TRUE(WaitFor([&] { return OnTheBus(); })) << "the player never offered its keys on the bus";
    EXPECT_NE(Property("org.mpris.MediaPlayer2", "Identity").find("Quorix"), std::string::npos);
    EXPECT_NE(Property("org.mpris.MediaPlayer2.Player", "CanGoNext").find("true"), std::string::npos);
    const auto status = [&](const std::string& text) {
        return WaitFor([&] {
            return Property("org.mpris.MediaPlayer2.Player", "PlaybackStatus").find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(status("Playing"));

    Command("PlayPause");
    EXPECT_TRUE(WaitTitle("(Paused) Tester - One")) << Title();
    EXPECT_TRUE(status("Paused"));
    Command("PlayPause");
    EXPECT_TRUE(WaitTitle("Tester - One")) << Title();
    // Pause and Play act only from the other state.
    Command("Play");
    Command("Pause");
    EXPECT_TRUE(WaitTitle("(Paused) Tester - One")) << Title();
    Command("Pause");
    Command("Play");
    EXPECT_TRUE(WaitTitle("Tester - One")) << Title();
    Command("Next");
    EXPECT_TRUE(WaitTitle("Tester - Two")) << Title();
    Command("Previous");
    EXPECT_TRUE(WaitTitle("Tester - One")) << Title();
    Command("Stop");
    EXPECT_TRUE(WaitTitle(kIdleTitle)) << Title();
    EXPECT_TRUE(status("Stopped"));
}

TEST_F(MediaKeys, APlayerThatHoldsItsKeysStaysOffTheBus)
{
    Start({Song("One").string()});
    // The keys are taken 100 ms after the main window shows; by now they are ours.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(screen->HoldKey(kMediaKeys[0])) << "the player did not grab its play key";
    EXPECT_FALSE(OnTheBus());
}

}  // namespace
