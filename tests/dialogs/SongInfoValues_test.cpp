/*
 * Checks the text and number rules behind the song information dialog, with literal values and no
 * window, audio or file. A SongInfoValues object gathers one field's values from several songs and
 * gives back either the shared value or a marker for differing ones. The free functions around it
 * strip that marker from typed text, format lengths and tooltips, and turn text into file titles
 * and genre numbers.
 */
#include "dialogs/SongInfoValues.h"

#include <gtest/gtest.h>

namespace {

TEST(SongInfoValues, NameIsTheSharedValueOrTheMarker)
{
    SongInfoValues values("(no change)");
    values.Add(SONGINFO_ARTIST, "Band A");
    values.Add(SONGINFO_ARTIST, "Band A");
    EXPECT_EQ(values.GetName(SONGINFO_ARTIST), "Band A");
    EXPECT_FALSE(values.HasSeveral(SONGINFO_ARTIST));
    values.Add(SONGINFO_ARTIST, "band a");  // case counts
    EXPECT_EQ(values.GetName(SONGINFO_ARTIST), "(no change)");

    values.Add(SONGINFO_GENRE, "17");
    EXPECT_EQ(values.GenreNumber(), 17);
    // Genres differ in kind from the text fields: two unlike numbers give the text "-2", not the
    // marker.
    values.Add(SONGINFO_GENRE, "255");
    EXPECT_EQ(values.GetName(SONGINFO_GENRE), "-2");
    EXPECT_EQ(values.GenreNumber(), kGenreNoChange);
}

// The marker may be split by what was typed: "(no cXhange)" starts with "(no c" and ends with
// "hange)", so X is left. Text that does not hold the whole marker this way is returned as it is.
TEST(SongInfoValues, TypingIntoTheMarkerKeepsWhatWasTyped)
{
    struct Case {
        const char* marker;
        const char* text;
        const char* expected;
    } cases[] = {
        {"(no change)", "(no change)x", "x"},
        {"(no change)", "ab(no change)", "ab"},
        {"(no change)", "(no cXhange)", "X"},
        {"(no change)", "(no c\xc3\xa4hange)", "\xc3\xa4"},  // one character of two bytes
        {"(no change)", "((no change)", "("},                // typed before its own first character
        {"<NoChange>", "<NoCh!ange>", "!"},                 // a marker of another length
        {"(no change)", "(no change", "(no change"},          // shorter: stays
        {"(no change)", "something else entirely", "something else entirely"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveNoChangeMarker(c.text, c.marker), c.expected) << c.text;
}

TEST(SongInfoValues, SummaryOfThreeLengths)
{
    const CString text = BuildLengthSummary({60.0f, 120.0f, 180.0f});
    EXPECT_NE(text.Find("Files:<tab><tab>3<br>"), -1) << text.GetString();
    EXPECT_NE(text.Find("total:<tab><tab>"), -1);
    EXPECT_NE(text.Find("(360.00 sec)"), -1) << text.GetString();
    EXPECT_NE(text.Find("average:<tab>"), -1);
    EXPECT_NE(text.Find("(120.00 sec)"), -1);
    EXPECT_NE(text.Find("minimal:<tab>"), -1);
    // The opening bracket matters: a search for "60.00" alone would already hit inside "360.00".
    EXPECT_NE(text.Find("(60.00 sec)"), -1);
    EXPECT_NE(text.Find("(180.00 sec)"), -1);
    // In the order total, average, minimal, maximal.
    EXPECT_LT(text.Find("(360.00"), text.Find("(120.00"));
    EXPECT_LT(text.Find("(120.00"), text.Find("(60.00"));
    EXPECT_LT(text.Find("(60.00"), text.Find("(180.00"));
}

TEST(SongInfoValues, TooltipSortsWithoutRegardToCase)
{
    // Plain byte order would put "beta" last, after "Gamma".
    EXPECT_EQ(BuildValueTooltip("Artists", {"beta", "Alpha", "Gamma"}),
              "Artists found in loaded TAG's:<br>  - \"Alpha\"<br>  - \"beta\"<br>  - \"Gamma\"");
}

TEST(SongInfoValues, FileTitleAndGenreTexts)
{
    // Each of the ten characters barred from Windows file names becomes one underscore; spaces
    // stay, so the length does not change.
    EXPECT_EQ(FileTitleFromText("AC/DC: \"Back\" <in> Black? * \\ |"), "AC_DC_ _Back_ _in_ Black_ _ _ _");
    EXPECT_EQ(GenreNumberOfText("(no change)", "(no change)"), kGenreNoChange);
    // Names match without regard to case, and the number may be 0, so 0 must not be taken for "no
    // genre"; unknown and empty texts give kGenreNone.
    EXPECT_EQ(GenreNumberOfText("blues", "(no change)"), 0);
    EXPECT_EQ(GenreNumberOfText("Synthpop", "(no change)"), 147);
    EXPECT_EQ(GenreNumberOfText("Trash Metal", "(no change)"), 144);
    EXPECT_EQ(GenreNumberOfText("Polka Punk", "(no change)"), kGenreNone);
    EXPECT_EQ(GenreNumberOfText("", "(no change)"), kGenreNone);
}

}  // namespace
