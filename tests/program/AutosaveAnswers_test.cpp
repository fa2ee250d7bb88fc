// The minute's autosave of a large list while the player is in use: the
// playlist goes on answering clicks while the list is written, and the file
// the autosave leaves holds the whole list.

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

    // Clicks the row and waits for the playlist to show it selected: the
    // main thread takes the click and paints. How long that took, none
    // when nothing changed within the limit.
    std::optional<std::chrono::milliseconds> SelectRow(int row, std::chrono::milliseconds limit)
    {
        const Pixels before = Grab(kPlaylistRows);
        const auto asked = std::chrono::steady_clock::now();
        Click({kPlaylistRows.x + 60, kPlaylistRows.y + row * kPlaylistRowHeight + kPlaylistRowHeight / 2});
        if (!WaitFor([&] { return Grab(kPlaylistRows) != before; }, limit))
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    }
};

// The list read back at the start marks it changed, so the minute's
// autosave writes all of it: every click meanwhile is shown, far sooner
// than a write of the whole list on the main thread took, and the file is
// replaced whole. The first and the third row are selected by turns (a
// selection is no change of the list).
TEST_F(AutosaveAnswers, TheWindowAnswersWhileTheListIsSavedWhole)
{
    const std::string one = EarlierSession();
    const std::filesystem::path file = home.Path() / "Quorix.xpl";
    WriteBytes(file, Repeated(one, kSongs));
    const ino_t before = InodeOf(file);
    Start();
    ASSERT_TRUE(WaitRowsShown(kPlaylistRows.height / kPlaylistRowHeight));

    std::chrono::milliseconds longest{0};
    int answered = 0;
    const auto end = std::chrono::steady_clock::now() + kLongestToTheAutosave;
    while (InodeOf(file) == before && std::chrono::steady_clock::now() < end) {
        const auto took = SelectRow(answered % 2 * 2, 10s);
        ASSERT_TRUE(took) << "the playlist did not show a click for 10 s";
        longest = std::max(longest, *took);
        ++answered;
    }
    ASSERT_NE(InodeOf(file), before) << "no autosave came";
    EXPECT_GT(answered, 20);
    // A main thread that wrote the list itself was away for seconds.
    EXPECT_LT(longest, 1000ms) << "the longest wait for a click to show";
    std::cerr << "longest answer " << longest.count() << " ms of " << answered << "\n";

    const std::string saved = ReadBytes(file);
    ASSERT_GE(saved.size(), 72u);
    EXPECT_EQ(U32At(saved, kCountAt), kSongs);
    EXPECT_EQ(saved.size(), 72u + U32At(saved, 20) + U32At(saved, 24)) << "the file is cut or overlong";
    // The one song, kSongs times over: each record whole, none torn.
    const size_t at = 72u + U32At(saved, 20);
    const size_t record = U32At(saved, 24) / kSongs;
    ASSERT_EQ(U32At(saved, 24) % kSongs, 0u);
    EXPECT_NE(saved.find("Kept.flac", at), std::string::npos);
    size_t differing = 0;
    for (size_t i = 1; i < kSongs; ++i)
        differing += saved.compare(at + i * record, record, saved, at, record) != 0;
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(player->Terminate());
}

}  // namespace
