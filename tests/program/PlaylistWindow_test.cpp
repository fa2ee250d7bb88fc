// The playlist panel under the mouse and the keys: rows clicked, selected
// and removed, a rubber band drawn from below the rows, a row double-clicked
// to play, and the list kept as it was left.

#include "tests/program/ProgramTest.h"

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

class PlaylistWindow : public ProgramTest {
protected:
    MainWindowPoint Row(int row) const
    {
        return {kPlaylistRows.x + 60, kPlaylistRows.y + row * kPlaylistRowHeight + kPlaylistRowHeight / 2};
    }

    // The rows that show anything, from the top.
    int RowsShown()
    {
        const Pixels rows = Grab(kPlaylistRows);
        const uint32_t paper = rows.At(rows.width - 1, rows.height - 1);
        int shown = 0;
        for (int row = 0; (row + 1) * kPlaylistRowHeight <= rows.height; ++row) {
            bool inked = false;
            for (int y = row * kPlaylistRowHeight; y < (row + 1) * kPlaylistRowHeight && !inked; ++y)
                for (int x = 0; x < rows.width && !inked; ++x)
                    inked = rows.At(x, y) != paper;
            if (!inked)
                break;
            ++shown;
        }
        return shown;
    }
};

TEST_F(PlaylistWindow, RowsAreSelectedByClicksRemovedByTheKeyAndPlayedByADoubleClick)
{
    Start({Song("Alpha", 30).string(), Song("Beta", 30, 500).string(), Song("Gamma", 30, 600).string(),
           Song("Delta", 30, 700).string()});
    ASSERT_TRUE(WaitTitle("Tester - Alpha"));
    ASSERT_EQ(RowsShown(), 4);

    // A click selects a row: its band shows.
    const Pixels unselected = Grab(kPlaylistRows);
    Click(Row(1));
    ASSERT_TRUE(WaitFor([&] { return Grab(kPlaylistRows) != unselected; }, 10s)) << "the click selected nothing";
    // Shift extends the selection to the third row; Delete removes both.
    const auto main = MainWindow();
    screen->Run("xdotool mousemove --sync " + std::to_string(main->x + Row(2).x) + " " +
                std::to_string(main->y + Row(2).y) + " keydown shift click 1 keyup shift");
    screen->Key("Delete");
    EXPECT_TRUE(WaitFor([&] { return RowsShown() == 2; }, 10s)) << RowsShown() << " rows shown";
    // What was "Delta" is now the second row.
    const MainWindowPoint second = Row(1);
    screen->DoubleClick(main->x + second.x, main->y + second.y);
    EXPECT_TRUE(WaitTitle("Tester - Delta")) << Title();

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Alpha.flac"), std::string::npos);
    EXPECT_NE(kept.find("Delta.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Beta.flac"), std::string::npos);
    EXPECT_EQ(kept.find("Gamma.flac"), std::string::npos);
}

TEST_F(PlaylistWindow, ARubberBandFromBelowTheLastRowSelectsTheRowsItReaches)
{
    Start({Song("Alpha", 30).string(), Song("Beta", 30, 500).string(), Song("Gamma", 30, 600).string(),
           Song("Delta", 30, 700).string()});
    ASSERT_TRUE(WaitTitle("Tester - Alpha"));
    ASSERT_TRUE(WaitFor([&] { return RowsShown() == 4; }, 10s)) << RowsShown() << " rows shown";

    // From the empty space up into the second row: the second to the last are taken.
    const auto main = MainWindow();
    const MainWindowPoint second = Row(1);
    screen->Drag(main->x + kPlaylistSpace.x, main->y + kPlaylistSpace.y, main->x + second.x, main->y + second.y);
    screen->Key("Delete");
    EXPECT_TRUE(WaitFor([&] { return RowsShown() == 1; }, 10s)) << RowsShown() << " rows shown";

    ASSERT_TRUE(player->Terminate());
    const std::string kept = ReadBytes(home.Path() / "Quorix.xpl");
    EXPECT_NE(kept.find("Alpha.flac"), std::string::npos);
    for (const char* removed : {"Beta.flac", "Gamma.flac", "Delta.flac"})
        EXPECT_EQ(kept.find(removed), std::string::npos) << removed;
}

}  // namespace
