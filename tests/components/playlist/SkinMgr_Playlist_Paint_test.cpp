// The playlist window's picture in the built-in skin: bands, colours, marks,
// error text and the progress display, against pixels the tests work out
// from the skin's colour table.

#include "tests/components/playlist/PlaylistWindowFixture.h"

#include "components/playlist/PlaylistProgress.h"

#include <cstdlib>

using namespace quorix::test;

namespace {

// The playlist's entries of the skin's colour table.
constexpr int kBackground = 1;
// These are indices for GetColor and GetGreyColor. The band tests sample at x = 1, next to the
// left edge, so the left colours are the ones to compare with.
constexpr int kSelectionLeft = 11;
constexpr int kLastSelectedLeft = 14;
constexpr int kGroupHeadLeft = 9;
constexpr int kProgressFull = 30;
constexpr int kProgressEmpty = 31;

// Each channel may be off by two, since a blend in whole numbers loses fractions and need not
// round as the painting code does.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class PlaylistPaint : public PlaylistWindowFixture {
protected:
    // A band colour of the skin blended with its alpha over the background.
    Rgb OverBackground(int index)
    {
        const Rgb band = ToRgb(SkinColor(index));
        const Rgb back = ToRgb(SkinColor(kBackground));
        const int a = SkinAlpha(index);
        // Both divisions cut off their fraction, so a result can lie a little below the exact
        // blend. With s = 200, d = 100 and a = 128 it gives 100 + 49 = 149, where the exact value
        // is about 150.2.
        const auto mix = [a](int s, int d) { return s * a / 255 + d * (255 - a) / 255; };
        return {mix(band.r, back.r), mix(band.g, back.g), mix(band.b, back.b)};
    }
    // Right and bottom are exclusive, as in the loops that scan the rectangle: Row(1, 3, 12)
    // covers x from 3 to 11. Rows count from the top of the picture, so this fits only a list that
    // is not scrolled.
    RECT Row(int row, int left, int right) const { return RECT{left, RowTop(row), right, RowTop(row + 1)}; }
    // Whether anything is drawn in the rectangle over the plain background.
    bool Inked(const RECT& rect)
    {
        const Rgb back = ToRgb(SkinColor(kBackground));
        // Reads the picture as the last Paint() left it, so a test has to paint after each change.
        // A band counts as ink too, which limits this to rows without one.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (!(Pixel(x, y) == back))
                    return true;
        return false;
    }
    // Whether some pixel of the rectangle is strongly of the hue.
    bool ShowsHue(const RECT& rect, bool (*hue)(const Rgb&))
    {
        // Drawn text can blend into what lies behind it, so a range of colours is looked for and
        // not one exact value.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (hue(Pixel(x, y)))
                    return true;
        return false;
    }
};

// Orange takes in every colour that Red does: (200, 90, 20) is only orange, while (200, 20, 20) is
// both. Finding orange therefore does not rule out red.
bool Orange(const Rgb& c) { return c.r > 170 && c.g < 120 && c.b < 60; }
bool Red(const Rgb& c) { return c.r > 170 && c.g < 60 && c.b < 60; }

}  // namespace

TEST_F(PlaylistPaint, SelectionBandsStartOnePixelLowerAtTheHeadOfEachRun)
{
    // OverBackground works out a blend, which is the right expectation only while the bands are
    // translucent. A skin with opaque ones should stop the test here.
    ASSERT_TRUE(window->GetGradients().NeedsBitmap(PlaylistGradients::SelAtHead)) << "the skin's bands are translucent";
    AddSongs(20);
    // Makes two runs, rows 2 to 4 and row 7. Row 4 is added after row 7, so the most recently
    // selected row is not the lowest one, and the two cannot be mixed up.
    playlist.Select_Single(2);
    playlist.Select_Add(3, 2);
    playlist.Select_Add(7, 2);
    playlist.Select_Add(4, 2);
    Paint();
    const Rgb back = ToRgb(SkinColor(kBackground));
    const Rgb selection = OverBackground(kSelectionLeft);
    const Rgb last = OverBackground(kLastSelectedLeft);
    const struct {
        int y;
        Rgb expected;
        const char* what;
    } cases[] = {
        {RowTop(2), back, "above the head of the first run"},
        {RowTop(2) + 1, selection, "the head band"},
        {RowTop(3), selection, "a middle band takes the whole row"},
        {RowTop(4), last, "the most recent of several in its own colour"},
        {RowTop(5) + 1, back, "an unselected row"},
        {RowTop(7), back, "above the head of the second run"},
        {RowTop(7) + 1, selection, "the second run's head"},
    };
    for (const auto& c : cases) {
        // The column x = 1 lies inside the band but left of the text, so letters do not disturb
        // the comparison.
        const Rgb p = Pixel(1, c.y);
        EXPECT_TRUE(Near(p, c.expected)) << c.what << ": " << p.r << "," << p.g << "," << p.b << " for "
                                         << c.expected.r << "," << c.expected.g << "," << c.expected.b;
    }
    // This is the band painted last, that of row 7, and not that of row 4, which was selected
    // last. Row 7 heads its run, so its top is one pixel down, while the bottom meets row 8.
    const RECT& band = window->GetLastBandRect();
    EXPECT_EQ(band.top, RowTop(7) + 1);
    EXPECT_EQ(band.bottom, RowTop(8));
}

TEST_F(PlaylistPaint, GroupHeadsAreFilledAndTheirSongsIndentedUnderTheActiveMark)
{
    EXPECT_FALSE(window->GetGradients().NeedsBitmap(PlaylistGradients::GroupHead)) << "an opaque plain band";
    CSong* head = AddGroupHead("Album");
    CSong* first = AddSong("Playing");
    CSong* second = AddSong("Waiting");
    // Appending songs after a head does not tie them to it in this fixture, so the membership is
    // set by hand. The rows are then 0 for the head, 1 for the playing song and 2 for the waiting
    // one.
    head->AddGroupMember(first);
    head->AddGroupMember(second);
    first->m_nFlags |= SONGFLAG_ACTIVE;
    playlist.SetGrouped(1);
    Paint();
    EXPECT_TRUE(Pixel(1, RowTop(0)) == ToRgb(SkinColor(kBackground)));
    // The band is opaque, so the colour must match exactly, without Near. Like a selection run, a
    // head leaves the first pixel line of its row plain.
    EXPECT_TRUE(Pixel(1, RowTop(0) + 1) == ToRgb(SkinColor(kGroupHeadLeft)));
    EXPECT_TRUE(Inked(Row(1, 3, 12))) << "the active song's mark before its title";
    EXPECT_FALSE(Inked(Row(2, 0, 12))) << "other songs start after the indent";
    EXPECT_TRUE(Inked(Row(2, 13, 40)));
    EXPECT_TRUE(ShowsHue(Row(1, 13, 60), Orange)) << "the playing song's colour";
    EXPECT_FALSE(ShowsHue(Row(2, 13, 60), Orange));
}

TEST_F(PlaylistPaint, ASongWithAnErrorShowsItInRedAtTheEndOfItsTitle)
{
    AddSong("Fine");
    CSong* missing = AddSong("Gone");
    // Any song would do here, as the error is set directly and no file is opened. The text is
    // expected in the right half of the row, and the first 40 pixels, where the title starts, must
    // stay free of red.
    missing->m_nError = 1;
    Paint();
    const int width = window->GetRowWidth();
    EXPECT_TRUE(ShowsHue(Row(1, width / 2, width), Red));
    EXPECT_FALSE(ShowsHue(Row(0, 0, window->GetRowWidth()), Red));
    EXPECT_FALSE(ShowsHue(Row(1, 0, 40), Red)) << "the title itself keeps its colour";
}

TEST_F(PlaylistPaint, ProgressIsWeightedAndZeroWithoutMaxima)
{
    const struct {
        std::vector<std::array<int, 3>> records;  // progress, maximum, weight
        float percent;
    } cases[] = {
        {{}, 0.0f},
        {{{0, 0, 1}, {0, 0, 3}}, 0.0f},
        {{{5, 10, 1}, {0, 10, 3}}, 12.5f},
        {{{10, 10, 1}, {10, 10, 3}}, 100.0f},
    };
    for (const auto& c : cases) {
        // The table belongs to the playlist and would carry the records of one case into the next.
        playlist.ClearGroupTable();
        for (const auto& [progress, maximum, weight] : c.records)
            playlist.SetGroupField0(playlist.AddGroupRecord(maximum, weight), progress);
        // In the third case the first record is half done and has 1 of 4 parts of the weight: 0.5
        // * 1 / 4 = 12.5 percent, where a plain mean would give 25. Maxima of zero must give 0 and
        // not a division by zero.
        EXPECT_FLOAT_EQ(ComputeProgressPercent(playlist), c.percent) << c.records.size() << " records";
    }
}

TEST_F(PlaylistPaint, AnArrangingPlaylistShowsItsProgressInsteadOfRows)
{
    AddSongs(5);
    playlist.Arrange(ARRANGE_KEY_LISTTITLE);
    ASSERT_TRUE(playlist.IsArranging());
    // m_Rect holds the window's place as well as its size, but the picture starts at 0,0, so only
    // the differences are used.
    const RECT all{0, 0, window->m_Rect.right - window->m_Rect.left, window->m_Rect.bottom - window->m_Rect.top};

    // Drops whatever records arranging may have left, so that the display starts from a known 0
    // percent.
    playlist.ClearGroupTable();
    Paint();
    EXPECT_TRUE(Shows(all, SkinColor(kProgressEmpty))) << "no records yet: nothing done";
    EXPECT_FALSE(Shows(all, SkinColor(kProgressFull)));
    EXPECT_FALSE(Shows(Row(0, 0, 40), SkinColor(2))) << "no rows";

    // One record with 4 of 4 done makes 100 percent, so the full colour must have replaced the
    // empty one everywhere.
    playlist.SetGroupField0(playlist.AddGroupRecord(4, 1), 4);
    Paint();
    EXPECT_TRUE(Shows(all, SkinColor(kProgressFull)));
    EXPECT_FALSE(Shows(all, SkinColor(kProgressEmpty)));
}

TEST_F(PlaylistPaint, BandBitmapsAreBuiltOncePerSkinAndRowWidth)
{
    AddSongs(3);
    Paint();
    const PlaylistGradients& gradients = window->GetGradients();
    // Taken after the first paint, so that the initial build is already counted. The reference
    // above stays on the window's own object, and later reads see the current count.
    const int built = gradients.GetBuildCount();
    EXPECT_GE(built, 1);
    for (int i = 0; i < 3; ++i) {
        // Applying the settings again leaves skin and row width as they were, so the bitmaps must
        // be kept.
        window->ApplyConfig();
        Paint();
    }
    EXPECT_EQ(gradients.GetBuildCount(), built);
    window->ApplySkin();
    Paint();
    // The count rises by one for the whole set, not for each bitmap in it.
    EXPECT_EQ(gradients.GetBuildCount(), built + 1);
    EXPECT_EQ(gradients.GetBitmap(PlaylistGradients::SelAtHead).GetWidth(), window->GetRowWidth());
    // One pixel less than the row, because the head of a run starts a pixel lower. A middle band
    // fills the row, and the drag target is a single line.
    EXPECT_EQ(gradients.GetBitmap(PlaylistGradients::SelAtHead).GetHeight(), window->GetRowHeight() - 1);
    EXPECT_EQ(gradients.GetBitmap(PlaylistGradients::SelAtMiddle).GetHeight(), window->GetRowHeight());
    EXPECT_EQ(gradients.GetBitmap(PlaylistGradients::DragTarget).GetHeight(), 1);
}

TEST_F(PlaylistPaint, TheActiveColourBelongsToThePlayingSongOnly)
{
    AddSong("One");
    AddSong("Two")->m_nFlags |= SONGFLAG_ACTIVE;
    // Selects the playing song too, so the test also shows that the selection does not take the
    // active colour away.
    playlist.Select_Single(1);
    Paint();
    EXPECT_TRUE(ShowsHue(Row(1, 3, 80), Orange)) << "selected and playing";
    EXPECT_FALSE(ShowsHue(Row(0, 3, 80), Orange));
}

// An empty list is drawn straight into the window until the window first
// needs its copy of the picture; afterwards it goes through the copy.
TEST_F(PlaylistPaint, AnEmptyListLooksTheSameDrawnStraightAsThroughTheCopy)
{
    const auto shown = [this] {
        // Exactly one more paint proves that the pixels read below come from this call and not
        // from an earlier picture.
        const int painted = window->GetPaintCount();
        window->InvalidateRect(nullptr, FALSE);
        window->UpdateWindow();
        EXPECT_EQ(window->GetPaintCount(), painted + 1);
        RECT client{};
        window->GetClientRect(&client);
        // Reads the window itself. Paint() would fill the test's own buffer through PaintTo and so
        // miss the difference between the two ways of drawing.
        const HDC dc = ::GetDC(window->m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(window->m_hWnd, dc);
        return pixels;
    };
    // Has to come before the first song, since the window keeps using its copy once it has needed
    // one.
    const std::vector<COLORREF> straight = shown();
    ASSERT_FALSE(straight.empty());
    AddSong("One");
    const std::vector<COLORREF> row = shown();
    // Shows that the comparison notices a change at all; without it, two equal pictures would
    // prove little.
    EXPECT_NE(row, straight);
    playlist.RemoveAllSongs();
    EXPECT_EQ(shown(), straight);
}
