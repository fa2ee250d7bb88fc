// The media keys on a desktop whose own daemon holds them: the player cannot
// grab them, and takes their commands from the desktop over the session bus
// instead, as the desktops' media-player interface hands them on.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

// The media keys' symbols: play, stop, previous, next.
constexpr uint32_t kMediaKeys[] = {0x1008FF14, 0x1008FF15, 0x1008FF16, 0x1008FF17};
const std::string kPlayerName = "org.mpris.MediaPlayer2.quorix";

class MediaKeys : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!OnPath("dbus-daemon") || !OnPath("dbus-send"))
            GTEST_SKIP() << "dbus-daemon is not installed (tools/install-deps)";
        const auto socket = runtime.Path() / "bus";
        m_bus.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                               "--address=unix:path=" + socket.string()},
                      Environment{});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); })) << "the session bus did not start";
        sessionBus = "unix:path=" + socket.string();
    }

    // dbus-send on the test's bus; its printed reply.
    std::string Send(const std::string& arguments)
    {
        return Output("DBUS_SESSION_BUS_ADDRESS=" + sessionBus + " dbus-send --session --print-reply " + arguments +
                      " 2>&1");
    }

    std::string Command(const std::string& member)
    {
        return Send("--dest=" + kPlayerName + " /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player." + member);
    }

    std::string Property(const std::string& interface, const std::string& name)
    {
        return Send("--dest=" + kPlayerName +
                    " /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get string:" + interface +
                    " string:" + name);
    }

    bool OnTheBus()
    {
        return Send("--dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:" + kPlayerName)
                   .find("boolean true") != std::string::npos;
    }

    std::optional<Child> m_bus;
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
