// An end while the player reads a huge playlist file given alone, which
// replaces the list once it yields a song: the end leaves the file at once,
// says nothing (nothing failed), writes the settings, and leaves the list
// of the earlier session saved as it was.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

enum class End { Exit, CloseButton, DisplayLoss };

struct EndCase {
    const char* name;
    const char* extension;
    End end;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class EndDuringRead : public ProgramTest, public testing::WithParamInterface<EndCase> {
protected:
    // The list of an earlier session, as saved; the settings file is taken
    // away, so that the end has to write it anew.
    std::string EarlierSession()
    {
        Start({Song("Kept", 30).string()});
        EXPECT_TRUE(WaitTitle("Tester - Kept"));
        EXPECT_TRUE(player->Terminate()) << "the earlier session did not end";
        std::filesystem::remove(home.Path() / "quorix.cfg");
        return ReadBytes(home.Path() / "Quorix.xpl");
    }

    // A million entries that no file stands for: each line is resolved on its
    // own, so the whole file takes the player far longer to read than any
    // end here may take.
    std::filesystem::path HugeList(const std::string& extension)
    {
        constexpr int kEntries = 1000000;
        const bool pls = extension == "pls";
        std::string text = pls ? "[playlist]\n" : "#EXTM3U\n";
        text.reserve(static_cast<size_t>(kEntries) * 32);
        for (int i = 1; i <= kEntries; ++i) {
            const std::string number = std::to_string(i);
            text += pls ? "File" + number + "=Gone " + number + ".flac\n" : "Gone " + number + ".flac\n";
        }
        const std::filesystem::path path = music.Path() / ("Huge." + extension);
        WriteBytes(path, text);
        return path;
    }
};

TEST_P(EndDuringRead, EndsPromptlyWithoutABoxWritesTheSettingsAndKeepsTheSavedList)
{
    const EndCase& c = GetParam();
    const std::string saved = EarlierSession();
    ASSERT_NE(saved.find("Kept.flac"), std::string::npos);
    Start({HugeList(c.extension).string()});
    // The read begins within the start's first command-queue turn; it then
    // goes on for far longer than this. Only a test that ends before the
    // read begins could pass without the read's end being tested.
    std::this_thread::sleep_for(2s);

    const auto asked = std::chrono::steady_clock::now();
    switch (c.end) {
    case End::Exit: {
        Child second = StartAgain({"-exit"});
        EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
        EXPECT_TRUE(second.WaitExit()) << "the second start did not end";
        break;
    }
    case End::CloseButton:
        Click(kCloseButton);
        EXPECT_TRUE(player->WaitExit(60s)) << "the program did not end cleanly";
        break;
    case End::DisplayLoss:
        desktop->EndServer();
        EXPECT_EQ(player->WaitExitStatus(60s), 1) << "the program did not end by itself";
        break;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    // Reading the whole file takes the old reader half a minute and more.
    EXPECT_LT(took, 20s) << "the end waited for the file";
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "quorix.cfg")) << "the settings were not written";
    EXPECT_EQ(ReadBytes(home.Path() / "Quorix.xpl"), saved) << "the list of the earlier session was not kept";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndDuringRead,
                         testing::Values(EndCase{"ExitDuringM3U", "m3u", End::Exit},
                                         EndCase{"CloseButtonDuringM3U", "m3u", End::CloseButton},
                                         EndCase{"DisplayLossDuringM3U", "m3u", End::DisplayLoss},
                                         EndCase{"ExitDuringPLS", "pls", End::Exit},
                                         EndCase{"CloseButtonDuringPLS", "pls", End::CloseButton}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
