// An end while the arrange menu sorts a long list, with a song playing: the
// sort holds the list for seconds, and the main thread waits for it to stop
// the song. The end stops the sort, then saves the list (sorted or as it was)
// with the song added before the sort, and ends as a saved end does.

#include "tests/program/SavedList.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndDuringSort : public SavedListTest, public testing::WithParamInterface<SignalCase> {
protected:
    // The processor time the player's thread of that name has used, in
    // clock ticks; -1 when it has no such thread.
    long ThreadTicks(const std::string& name)
    {
        std::error_code gone;
        const std::filesystem::path tasks = "/proc/" + std::to_string(player->Pid()) + "/task";
        for (const auto& entry : std::filesystem::directory_iterator(tasks, gone)) {
            std::string comm;
            std::getline(std::ifstream(entry.path() / "comm"), comm);
            if (comm != name)
                continue;
            std::string stat;
            std::getline(std::ifstream(entry.path() / "stat"), stat);
            // The fields after the name, which may hold spaces: state is the 3rd, utime the 14th.
            std::istringstream fields(stat.substr(stat.rfind(')') + 2));
            std::string field;
            long user = 0, system = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i) {
                if (i == 14)
                    user = std::stol(field);
                if (i == 15)
                    system = std::stol(field);
            }
            return user + system;
        }
        return -1;
    }

    static constexpr uint32_t kSongs = 1000000;
};

TEST_P(EndDuringSort, StopsTheSortAndSavesTheList)
{
    const std::string one = EarlierSession();
    ASSERT_EQ(U32At(one, kCountAt), 1u);
    WriteBytes(home.Path() / "Quorix.xpl", Repeated(one, kSongs));
    const std::string added = Song("Added", 30).string();
    Start();
    Child add = StartAgain({"-append=" + added, "-play=last"});
    EXPECT_TRUE(add.WaitExit()) << "the song was not handed over";
    ASSERT_TRUE(WaitTitle("Tester - Added", 120s)) << "the song added does not play";

    // "by Filepath", the arrange menu's last item but one.
    FocusMainWindow();
    const long idle = ThreadTicks("PlaylistAction");
    ASSERT_GE(idle, 0) << "the player has no thread for the playlist's action";
    const size_t windows = OtherWindows().size();
    bool opened = false;
    for (int press = 0; press < 3 && !opened; ++press) {
        screen->Key("s");
        opened = WaitFor([&] { return OtherWindows().size() > windows; }, 10s);
    }
    ASSERT_TRUE(opened) << "the arrange menu did not open";
    screen->Key("Up Up Return");
    // Half a second of the action's work, far from its end: the sort and the
    // songs put in their new places take many seconds.
    ASSERT_TRUE(WaitFor([&] { return ThreadTicks("PlaylistAction") - idle >= sysconf(_SC_CLK_TCK) / 2; }, 30s))
        << "the sort did not begin";

    const int signal = GetParam().signal;
    ASSERT_TRUE(player->EndsOn(signal, 120s)) << "the program did not end";
    // Ended by the main thread's shut-down, or by the signal once the
    // watcher saved in its place; never as an end that lost the list.
    const int status = player->WaitExitStatus(0s);
    EXPECT_TRUE(status == 0 || (status == -1 && player->EndedBy() == signal)) << "status " << status;
    const std::string output = ReadBytes(home.Path() / "output.txt");
    EXPECT_EQ(output.find("not saved"), std::string::npos) << output;
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    ASSERT_GE(kept.size(), 32u);
    EXPECT_EQ(U32At(kept, kCountAt), kSongs + 1) << "the list saved is not the one shown";
    EXPECT_NE(kept.find("Added.flac"), std::string::npos) << "the song added was not saved";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndDuringSort,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

}  // namespace
