// The minute's autosave of a large list while the player is in use: the
// main window goes on answering the desktop while the list is written, and
// the file the autosave leaves holds the whole list.

#include "tests/program/MainThreadPing.h"
#include "tests/program/SavedList.h"

#include <sys/stat.h>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class AutosaveAnswers : public SavedListTest {
protected:
    static constexpr uint32_t kSongs = 150000;
    // The first autosave comes a minute after the start, as the list is in.
    static constexpr auto kLongestToTheAutosave = 150s;

    static ino_t InodeOf(const std::filesystem::path& path)
    {
        struct stat about {};
        return ::stat(path.c_str(), &about) == 0 ? about.st_ino : 0;
    }
};

// The list read back at the start marks it changed, so the minute's
// autosave writes all of it: every ping meanwhile is answered, far sooner
// than a write of the whole list on the main thread took, and the file
// is replaced whole.
TEST_F(AutosaveAnswers, TheWindowAnswersWhileTheListIsSavedWhole)
{
    const std::string one = EarlierSession();
    const std::filesystem::path file = home.Path() / "Quorix.xpl";
    WriteBytes(file, Repeated(one, kSongs));
    const ino_t before = InodeOf(file);
    Start();
    const auto main = MainWindow();
    ASSERT_TRUE(main);
    MainThreadPing ping(desktop->display);
    ASSERT_TRUE(ping.IsOpen());

    std::chrono::milliseconds longest{0};
    int answered = 0;
    const auto end = std::chrono::steady_clock::now() + kLongestToTheAutosave;
    while (InodeOf(file) == before && std::chrono::steady_clock::now() < end) {
        const auto took = ping.Ask(main->id, 10s);
        ASSERT_TRUE(took) << "the main window did not answer for 10 s";
        longest = std::max(longest, *took);
        ++answered;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(InodeOf(file), before) << "no autosave came";
    EXPECT_GT(answered, 100);
    // A main thread that wrote the list itself was away for seconds.
    EXPECT_LT(longest, 1000ms) << "the longest wait for an answer";
    std::cerr << "longest answer " << longest.count() << " ms of " << answered << "\n";

    const std::string saved = ReadBytes(file);
    ASSERT_GE(saved.size(), 72u);
    EXPECT_EQ(U32At(saved, kCountAt), kSongs);
    EXPECT_EQ(saved.size(), 72u + U32At(saved, 20) + U32At(saved, 24)) << "the file is cut or overlong";
    EXPECT_EQ(saved.substr(72), Repeated(one, kSongs).substr(72));
    EXPECT_TRUE(player->Terminate());
}

}  // namespace
