#pragma once
// A session bus of the test's own (a dbus-daemon on a socket in the folder
// given), which the player finds through its address, and the player's
// media-player interface on it, reached with dbus-send as a desktop reaches it.

#include "tests/program/Desktop.h"
#include "tests/program/ProgramTest.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorix::test {

// The media keys' symbols: play, stop, previous, next. A desktop whose own
// daemon holds them hands their commands to the player over the bus.
inline constexpr uint32_t kMediaKeys[] = {0x1008FF14, 0x1008FF15, 0x1008FF16, 0x1008FF17};

class SessionBus {
public:
    explicit SessionBus(const std::filesystem::path& folder)
    {
        const auto socket = folder / "bus";
        m_daemon.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                  "--address=unix:path=" + socket.string()},
                         Environment{});
        ready = WaitFor([&] { return std::filesystem::exists(socket); });
        address = "unix:path=" + socket.string();
    }

    // dbus-send on this bus; its printed reply.
    std::string Send(const std::string& arguments) const
    {
        return Output("DBUS_SESSION_BUS_ADDRESS=" + address + " dbus-send --session --print-reply " + arguments +
                      " 2>&1");
    }

    // A command of the player's interface: "PlayPause", "Next", …
    std::string PlayerCommand(const std::string& member) const
    {
        return Send("--dest=" + kPlayerName + " /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player." + member);
    }

    std::string PlayerProperty(const std::string& interface, const std::string& name) const
    {
        return Send("--dest=" + kPlayerName + " /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get string:" +
                    interface + " string:" + name);
    }

    bool PlayerOnTheBus() const
    {
        return Send("--dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:" + kPlayerName)
                   .find("boolean true") != std::string::npos;
    }

    static bool Installed() { return OnPath("dbus-daemon") && OnPath("dbus-send"); }

    std::string address;
    bool ready = false;

private:
    inline static const std::string kPlayerName = "org.mpris.MediaPlayer2.quorix";

    std::optional<Child> m_daemon;
};

// The whole-program fixture with a session bus of the test's own, which the
// player finds.
class SessionBusTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!SessionBus::Installed())
            GTEST_SKIP() << "dbus-daemon is not installed (tools/install-deps)";
        bus.emplace(runtime.Path());
        ASSERT_TRUE(bus->ready) << "the session bus did not start";
        sessionBus = bus->address;
    }

    std::optional<SessionBus> bus;
};

}  // namespace quorix::test
