// What a handed-over line gives that the player cannot take (a file on
// another computer, an invalid file address, an address of another kind) is
// named in one box, and that box holds nothing: an "-exit" handed over while
// it shows ends the player, with its files written. A line that waits (the
// desktop's "append and play" behind a long append, a sleep timer) leaves
// the user the main window's close, which ends the player, and Ctrl+X, which
// stops the loading and with it the line's wait.

#include "tests/program/ClipboardOwner.h"
#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const char kWarning[] = " Warning";

enum class Refused { OtherComputer, InvalidAddress, Pasted, InALineThatWaits, ReplacingList };

struct RefusedCase {
    const char* name;
    Refused way;
};

class RefusalsUnderExit : public ProgramTest, public testing::WithParamInterface<RefusedCase> {
protected:
    std::vector<ScreenWindow> Boxes()
    {
        std::vector<ScreenWindow> boxes;
        for (const ScreenWindow& window : screen->Windows())
            if (window.name.find(kWarning) != std::string::npos)
                boxes.push_back(window);
        return boxes;
    }

    // Hands the refused input over as the case says.
    void Give(Refused way)
    {
        const std::string bad = "file://" + (music.Path() / "bad%ZZname.flac").string();
        switch (way) {
        case Refused::OtherComputer:
            EXPECT_EQ(StartAgain({"file://otherhost/music/x.flac"}).WaitExitStatus(90s), 0);
            return;
        case Refused::InvalidAddress: EXPECT_EQ(StartAgain({"-append=" + bad}).WaitExitStatus(90s), 0); return;
        case Refused::Pasted: {
            const ClipboardOwner copied(desktop->display, "file://otherhost/music/x.flac\n" + bad + "\n");
            FocusMainWindow();
            screen->Key("ctrl+v");
            // Until the player has read the clipboard: its box says so.
            EXPECT_TRUE(WaitShown(kWarning, 60s)) << "the paste was not refused";
            return;
        }
        case Refused::InALineThatWaits:
            EXPECT_EQ(StartAgain({"-append=file://otherhost/music/x.flac", "-append=smb://server/share/y.flac",
                                  "-play=last"})
                          .WaitExitStatus(90s),
                      0);
            return;
        case Refused::ReplacingList: {
            std::string list;
            for (int i = 1; i <= 5; ++i)
                list += "smb://server/share/" + std::to_string(i) + ".flac\n";
            const fs::path file = music.Path() / "Shared.m3u";
            WriteBytes(file, list);
            EXPECT_EQ(StartAgain({"-replace=" + file.string()}).WaitExitStatus(90s), 0);
            return;
        }
        }
    }
};

TEST_P(RefusalsUnderExit, AreNamedInOneBoxThatHoldsNoLaterExit)
{
    Start({Song("Resident", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    ASSERT_NO_FATAL_FAILURE(Give(GetParam().way));
    ASSERT_TRUE(WaitShown(kWarning, 60s)) << "no box named what was refused";
    // Every refusal of the line has been told by now; a second box would follow at once.
    EXPECT_FALSE(WaitFor([&] { return Boxes().size() > 1; }, 5s)) << Boxes().size() << " boxes";
    fs::remove(home.Path() / "quorix.cfg");

    Child ender = StartAgain({"-exit"});
    EXPECT_EQ(ender.WaitExitStatus(90s), 0) << "the end was held; the player runs: " << player->Alive();
    EXPECT_TRUE(WaitFor([&] { return !player->Alive(); }, 10s)) << "the player runs on after -exit returned";
    EXPECT_EQ(player->WaitExitStatus(1s), 0);
    EXPECT_TRUE(fs::exists(home.Path() / "quorix.cfg")) << "the end's saves were not done";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Resident.flac"), std::string::npos)
        << "the list was not kept";
}

INSTANTIATE_TEST_SUITE_P(
    WaysIn, RefusalsUnderExit,
    testing::Values(RefusedCase{"AFileOnAnotherComputer", Refused::OtherComputer},
                    RefusedCase{"AnInvalidFileAddress", Refused::InvalidAddress},
                    RefusedCase{"TwoPastedAddresses", Refused::Pasted},
                    RefusedCase{"TwoAddressesInALineThatWaits", Refused::InALineThatWaits},
                    RefusedCase{"AReplacingListOfFiveAddresses", Refused::ReplacingList}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

enum class UsersWay { CloseButton, AltF4, CtrlX };
enum class Waiting { BehindALongAppend, SleepTimer };

struct WaitCase {
    const char* name;
    UsersWay way;
    Waiting waiting;
};

class UserDuringALineThatWaits : public ProgramTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(UserDuringALineThatWaits, KeepsTheCloseAndTheStop)
{
    const WaitCase c = GetParam();
    Start({Song("Resident", 60).string()});
    ASSERT_TRUE(WaitTitle("Tester - Resident"));
    if (c.waiting == Waiting::BehindALongAppend) {
        // At the default pace the list takes minutes to go in.
        const fs::path big = music.Path() / "Big.m3u";
        const std::string line = Song("Big", 30).string() + "\n";
        std::string text;
        for (int i = 0; i < 50000; ++i)
            text += line;
        WriteBytes(big, text);
        EXPECT_EQ(StartAgain({"-append=" + big.string()}).WaitExitStatus(90s), 0);
        // As the desktop entry opens a song from a file manager.
        EXPECT_EQ(StartAgain({"-append=" + Song("Opened", 30).string(), "-play=last"}).WaitExitStatus(90s), 0);
    } else {
        EXPECT_EQ(StartAgain({"-wait=90", "-exit"}).WaitExitStatus(90s), 0);
    }
    ASSERT_TRUE(WaitShown("Executing", 60s)) << "the line does not wait";
    const auto runnerGone = [&] { return !WaitWindow("Executing", 0s); };

    switch (c.way) {
    case UsersWay::CloseButton: Click(kCloseButton); break;
    case UsersWay::AltF4:
        FocusMainWindow();
        screen->Chord("alt", "F4");
        break;
    case UsersWay::CtrlX:
        FocusMainWindow();
        screen->Key("ctrl+x");
        break;
    }
    if (c.way == UsersWay::CtrlX) {
        EXPECT_TRUE(WaitFor(runnerGone, 60s)) << "the stop did not end the line's wait";
        EXPECT_TRUE(player->Alive()) << "the stop ended the player";
        EXPECT_TRUE(StartAgain({"-exit"}).WaitExit(90s));
    }
    EXPECT_EQ(player->WaitExitStatus(60s), 0) << "the user's close did not end the player";
    EXPECT_NE(ReadBytes(home.Path() / "Quorix.xpl").find("Resident.flac"), std::string::npos)
        << "the list was not kept";
}

INSTANTIATE_TEST_SUITE_P(
    WaysAndWaits, UserDuringALineThatWaits,
    testing::Values(WaitCase{"CloseButtonBehindALongAppend", UsersWay::CloseButton, Waiting::BehindALongAppend},
                    WaitCase{"AltF4BehindALongAppend", UsersWay::AltF4, Waiting::BehindALongAppend},
                    WaitCase{"CtrlXBehindALongAppend", UsersWay::CtrlX, Waiting::BehindALongAppend},
                    WaitCase{"CloseButtonDuringASleepTimer", UsersWay::CloseButton, Waiting::SleepTimer},
                    WaitCase{"AltF4DuringASleepTimer", UsersWay::AltF4, Waiting::SleepTimer}),
    [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
