// An end whose saves fail (a full program folder, the list's name a link
// into a folder that is gone, a link that loops), however it was asked for:
// it never ends with success. A "-exit" fails with the player's reason and
// no box holds either of them; SIGTERM ends the player without a box; the
// user's own close shows the box until the user answers it, and a "-exit"
// sent while that box is up fails at once with the reason, leaving the box.
// An end that no waiting sender hears of (a sleep timer's "-exit" in a line
// handed over) shows the box as the user's own close does. A run that
// changed neither the settings nor the formatters names neither.

#include "tests/TestFullDisk.h"
#include "tests/program/ProgramTest.h"

#include <csignal>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Failure { FullDisk, LinkIntoGoneFolder, LinkLoop };
enum class Ending { Exit, CloseButton, AltF4, Terminate, ExitUnderTheBox, SleepTimerExit };

const char* const kFailures[] = {"FullDisk", "LinkIntoGoneFolder", "LinkLoop"};
const char* const kEndings[] = {"Exit", "CloseButton", "AltF4", "Terminate", "ExitUnderTheBox", "SleepTimerExit"};

void PrintTo(Failure failure, std::ostream* out) { *out << kFailures[static_cast<int>(failure)]; }
void PrintTo(Ending ending, std::ostream* out) { *out << kEndings[static_cast<int>(ending)]; }

class FailedEndSave : public ProgramTest, public testing::WithParamInterface<std::tuple<Failure, Ending>> {};

TEST_P(FailedEndSave, NeverEndsWithSuccessAndOnlyTheUsersOwnCloseWaitsForTheBox)
{
    const auto [failure, ending] = GetParam();
    // Before the start: the program folder is on the disk from the first.
    std::optional<FullDisk> disk;
    if (failure == Failure::FullDisk) {
        disk.emplace(home.Path());
        if (!disk->Mounted())
            GTEST_SKIP() << "no right to mount a disk of the test's own";
    }
    Start({Song("Unsaved", 30).string()});
    ASSERT_TRUE(WaitTitle("Tester - Unsaved"));

    const fs::path list = home.Path() / "Quorix.xpl";
    fs::remove(list);
    switch (failure) {
    case Failure::FullDisk: ASSERT_TRUE(disk->Fill()); break;
    case Failure::LinkIntoGoneFolder: fs::create_symlink(home.Path() / "gone" / "Quorix.xpl", list); break;
    case Failure::LinkLoop: fs::create_symlink("Quorix.xpl", list); break;
    }

    // A "-exit" fails with the player's reason, within the limit.
    auto exitFails = [&](std::chrono::seconds limit) {
        // Its output outside the program folder, which may be full.
        const fs::path said = music.Path() / "exit-output.txt";
        Child exit({QUORIX_EXECUTABLE, "-exit"}, PlayerEnvironment(), said.string());
        const int status = exit.WaitExitStatus(limit);
        EXPECT_NE(status, 0) << "-exit said the files were written";
        EXPECT_NE(status, -1) << "-exit did not end";
        EXPECT_NE(ReadBytes(said).find("The playlist could not be saved to '" + list.string() + "'"), std::string::npos)
            << ReadBytes(said);
    };
    switch (ending) {
    case Ending::Exit: exitFails(60s); break;
    case Ending::CloseButton:
    case Ending::AltF4:
    case Ending::ExitUnderTheBox:
    case Ending::SleepTimerExit: {
        if (ending == Ending::AltF4) {
            FocusMainWindow();
            screen->Chord("alt", "F4");
        } else if (ending == Ending::SleepTimerExit) {
            // Handed over, the line's start ends at once: nobody waits for this end.
            Child timer({QUORIX_EXECUTABLE, "-wait=2", "-exit"}, PlayerEnvironment());
            EXPECT_EQ(timer.WaitExitStatus(30s), 0);
        } else {
            Click(kCloseButton);
        }
        const std::optional<ScreenWindow> box = WaitShown("Error", 30s);
        ASSERT_TRUE(box) << "the failed save was not shown";
        // The save failed already: nothing the user answers changes that.
        if (ending == Ending::ExitUnderTheBox)
            exitFails(15s);
        else
            std::this_thread::sleep_for(5s);
        EXPECT_TRUE(WaitWindow("Error", 0ms)) << "the box went without an answer";
        EXPECT_TRUE(player->Alive()) << "the player ended before the box was answered";
        screen->Close(box->id);
        break;
    }
    case Ending::Terminate: player->Send(SIGTERM); break;
    }
    // Ended by itself, unanswered but for the user's own box, and with a failure.
    EXPECT_EQ(player->WaitExitStatus(60s), 1);
}

class EndOnAFullDisk : public ProgramTest {};

TEST_F(EndOnAFullDisk, NamesOnlyTheFilesTheRunChanged)
{
    FullDisk disk(home.Path());
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a disk of the test's own";
    // A first run writes the files, and ends with room to spare.
    Start();
    {
        Child exit({QUORIX_EXECUTABLE, "-exit"}, PlayerEnvironment());
        ASSERT_EQ(exit.WaitExitStatus(60s), 0);
    }
    ASSERT_EQ(player->WaitExitStatus(60s), 0);
    const fs::path settings = home.Path() / "quorix.cfg", formatters = home.Path() / "quorix_formater.cfg";
    const std::string settingsBefore = ReadBytes(settings), formattersBefore = ReadBytes(formatters);
    ASSERT_FALSE(settingsBefore.empty());

    // The next changes neither; its uptime in the database it does change.
    Start();
    ASSERT_TRUE(disk.Fill());
    const fs::path said = music.Path() / "exit-output.txt";
    Child exit({QUORIX_EXECUTABLE, "-exit"}, PlayerEnvironment(), said.string());
    EXPECT_EQ(exit.WaitExitStatus(60s), 1);
    EXPECT_EQ(player->WaitExitStatus(60s), 1);
    const std::string text = ReadBytes(said);
    EXPECT_EQ(text.find("The settings could not be saved"), std::string::npos) << text;
    EXPECT_EQ(text.find("The grouping formatters could not be saved"), std::string::npos) << text;
    EXPECT_NE(text.find("could not be saved (No space left on device); the one saved before stays."), std::string::npos)
        << text;
    EXPECT_EQ(ReadBytes(settings), settingsBefore);
    EXPECT_EQ(ReadBytes(formatters), formattersBefore);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, FailedEndSave,
    testing::Combine(testing::Values(Failure::FullDisk, Failure::LinkIntoGoneFolder, Failure::LinkLoop),
                     testing::Values(Ending::Exit, Ending::CloseButton, Ending::AltF4, Ending::Terminate,
                                     Ending::ExitUnderTheBox, Ending::SleepTimerExit)),
    [](const testing::TestParamInfo<std::tuple<Failure, Ending>>& info) {
        return std::string(kFailures[static_cast<int>(std::get<0>(info.param))]) +
               kEndings[static_cast<int>(std::get<1>(info.param))];
    });

}  // namespace
