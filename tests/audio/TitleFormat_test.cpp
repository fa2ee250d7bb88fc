/*
 * Expands format strings against sample songs and checks both the text produced and the returned
 * flag. Four tables of rows feed one parameterised test, in which MakeSong builds the song and
 * TitleFormat_Format does the work. The tests after it check the syntax verdicts, the marks that
 * split nested calls into layers, and the cache that keeps the splits. That cache outlives a
 * single test, so the logging test depends on which formats were split before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/Song.h"
#include "audio/titles/Format2Layer.h"
#include "audio/titles/TitleFormat.h"
#include "runtime/log/DumpContext.h"
#include "tests/audio/AudioTestServices.h"

namespace {

using quorix::test::LoadSong;
using quorix::test::SetTags;
using quorix::test::SongTags;

enum class Sample { Full, Bare, EmptyTitle, SlashTrack, NoAlbum, OnlyAlbum, OnlyArtist, Radio, Unicode, Favorite, FieldInValue, SemicolonArtist };

// The mp3 path is loaded first; the case then adds tags, and Radio and Favorite load a second
// source over it. Tags left out stay unknown and show as <?>.
std::unique_ptr<CSong> MakeSong(Sample sample)
{
    auto song = std::make_unique<CSong>();
    LoadSong(*song, SONGFORMAT_MP3, "/music/Rock/Band/01 Song.mp3");
    switch (sample) {
    case Sample::Full:
        SetTags(*song, {"Song", "Artist", "Album", "1999", "3/12", "Rock"});
        break;
    case Sample::Bare:
        break;
    case Sample::SlashTrack:
        SetTags(*song, {.track = "/12"});
        break;
    case Sample::EmptyTitle:
        // The title is set but empty: in "%ye%titlear" it vanishes, the rest closes up to "%year",
        // and that gives 1999.
        SetTags(*song, {.title = "", .year = "1999"});
        break;
    case Sample::NoAlbum:
        SetTags(*song, {.title = "Song", .artist = "Artist", .track = "07/12"});
        break;
    case Sample::OnlyAlbum:
        SetTags(*song, {.album = "Album"});
        break;
    case Sample::OnlyArtist:
        SetTags(*song, {.artist = "AC/DC live"});
        break;
    case Sample::Radio:
        LoadSong(*song, SONGFORMAT_STREAM, "http://radio.example.org:8000/");
        SetTags(*song, {.artist = "Artist"});
        break;
    case Sample::Unicode:
        SetTags(*song, {.title = "Über été", .artist = "Ærø"});
        break;
    case Sample::Favorite:
        // Set before the second load, so the "true" expected of %favorite also needs the flag to
        // survive loading.
        song->m_nFlags |= SONGFLAG_FAVORITE;
        LoadSong(*song, SONGFORMAT_FLAC, "/music/b.flac");
        break;
    case Sample::FieldInValue:
        SetTags(*song, {.title = "%artist", .artist = "Artist"});
        break;
    case Sample::SemicolonArtist:
        SetTags(*song, {.artist = "A;B"});
        break;
    }
    return song;
}

// title is the exact text expected and result the return value. False does not mean an empty text:
// a Bare song that falls back from %title to %filename gives "01 Song" with false.
struct FormatCase {
    const char* format;
    Sample sample;
    const char* title;
    bool result;
};

class TitleFormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(TitleFormatTable, FormatsTheSong)
{
    quorix::test::FakeAudioServices services;
    const FormatCase& c = GetParam();
    const auto song = MakeSong(c.sample);
    // Starts with other text, so a row that expects an empty title also proves that the output is
    // overwritten.
    CString out = "stale";
    EXPECT_EQ(song->TitleFormat_Format(c.format, out), c.result) << c.format;
    EXPECT_STREQ(out, c.title) << c.format;
}

// One known field is enough for a true result: "%artist - %title" is true for OnlyArtist, though
// the title shows as <?>, and false for Bare.
const FormatCase FIELD_CASES[] = {
    {"%artist - %title", Sample::Bare, "<?> - <?>", false},
    {"%artist - %title", Sample::NoAlbum, "Artist - Song", true},
    {"%artist - %title", Sample::OnlyArtist, "AC/DC live - <?>", true},
    {"%title|%artist|%album|%year|%track|%genre", Sample::Full, "Song|Artist|Album|1999|3/12|Rock", true},
    {"%simpletrack", Sample::NoAlbum, "07", true},
    {"%simpletrack", Sample::Bare, "<?>", false},
    {"[%simpletrack]", Sample::SlashTrack, "[]", true},
    {"%source / %audioformat", Sample::Bare, "Local File / MPEG 1.0 Layer III", true},
    {"%source / %audioformat", Sample::Radio, "Internet / MPEG 1.0 Layer III", true},
    {"%favorite %audioformat", Sample::Favorite, "true Free Lossless Audio Compression", true},
    {"%favorite", Sample::Full, "false", true},
    {"%filename", Sample::Bare, "01 Song", true},
    // Case-sensitive names, matched as substrings; other "%" text stays.
    {"%titles 100% %Title", Sample::Full, "Songs 100% %Title", true},
    // A value naming a later field is substituted again, and so is a later
    // field that a substitution forms.
    {"%title", Sample::FieldInValue, "Artist", true},
    {"%ye%titlear", Sample::EmptyTitle, "1999", true},
};
INSTANTIATE_TEST_SUITE_P(Fields, TitleFormatTable, testing::ValuesIn(FIELD_CASES));

// Arguments are taken as they stand, spaces included: "%genre == Rock" compares "Rock " with "
// Rock", so the values differ. $avail takes the first alternative whose fields are known, and an
// empty one counts. An $if without a comparison is a syntax error; one with an empty right side
// gives neither branch, but an empty text and false.
const FormatCase FUNCTION_CASES[] = {
    {"$avail(%simpletrack - )$avail(%title;%filename)", Sample::Full, "3 - Song", true},
    {"$avail(%simpletrack - )$avail(%title;%filename)", Sample::Bare, "01 Song", false},
    {"$avail(%artist;[Unknown Artist])$avail( - %album)", Sample::OnlyAlbum, "[Unknown Artist] - Album", true},
    {"$avail(%artist;[Unknown Artist])$avail( - %album)", Sample::Bare, "[Unknown Artist]", false},
    {"$avail(;%title)x", Sample::Full, "x", true},
    {"$avail(%album) ", Sample::Bare, " ", false},
    // A value holding ";" splits the outer call's arguments there.
    {"$avail($upper(%artist);x)", Sample::SemicolonArtist, "A", true},
    {"$if(%source==Internet;#Internet;$if(%album==<?>;$avail(%artist);$avail(%artist;[Unknown Artist]))"
     "$avail( - %album))",
     Sample::Radio, "#Internet", true},
    {"$if(%source==Internet;#Internet;$if(%album==<?>;$avail(%artist);$avail(%artist;[Unknown Artist]))"
     "$avail( - %album))",
     Sample::NoAlbum, "Artist", true},
    {"$if(%year!=<?>;%year;no year)", Sample::Full, "1999", true},
    {"$if(%year!=<?>;%year;no year)", Sample::Bare, "no year", false},
    {"$if(%genre == Rock;same;different)", Sample::Full, "different", true},
    {"%title $if(a;b)", Sample::Full, "Song [$if: Syntax Error]", true},
    {"$if(%artist;x;y)", Sample::Full, "[$if: Syntax Error]", true},
    {"$if(%artist==;x;y)", Sample::Full, "", false},
    {"$abbr(%title;3)", Sample::Full, "Son", true},
    {"$abbr(%title;3)", Sample::Bare, "", false},
    {"$abbr(%title;0)|$abbr(%title;99)", Sample::Full, "|Song", true},
    {"$abbr(%title)", Sample::Full, "[$abbr: Syntax Error]", true},
    {"$abbr(Hello;2)%title", Sample::Full, "HeSong", true},
    // Each call's value stays at its own place when an earlier one is empty.
    {"$abbr(%album;3) - $upper(%title)", Sample::NoAlbum, " - SONG", true},
    {"%title$char(65)$char(321)$char(256)", Sample::Full, "SongAA", true},
    {"$upper($char(40)%title)", Sample::Full, "(SONG", true},
    {"$char(233)%year", Sample::Full, "é1999", true},
    {"$upper(%artist)", Sample::OnlyArtist, "AC/DC LIVE", true},
    {"$lower($upper(x)y%title)", Sample::Full, "xysong", true},
    {"$upper(%title) $lower(%artist)", Sample::Unicode, "ÜBER ÉTÉ ærø", true},
    {"$abbr(%title;2)", Sample::Unicode, "Üb", true},
    {"$upper(%filename)", Sample::Bare, "01 SONG", true},
    {"$unknown(%title)x", Sample::Full, "x", true},
};
// $char works modulo 256: 321 is 256 + 65 and gives "A" like 65, while 256 comes to 0 and adds
// nothing. $abbr counts characters, not bytes: two of "Über été" are "Üb", which takes three bytes
// in UTF-8.
INSTANTIATE_TEST_SUITE_P(Functions, TitleFormatTable, testing::ValuesIn(FUNCTION_CASES));

// The song's path is /music/Rock/Band/01 Song.mp3.
const FormatCase FILEPATH_CASES[] = {
    {"$filepath(R1)", Sample::Full, "Band", true},
    {"$filepath(r2)", Sample::Full, "Rock", true},
    {"$filepath(R9)", Sample::Full, "music", true},
    {"$filepath(R0)", Sample::Full, "01 Song", true},
    {"$filepath(R-1)", Sample::Full, "mp3", true},
    {"$filepath(R-2)x", Sample::Full, "x", true},
    {"$filepath(L0)", Sample::Full, "music", true},
    {"$filepath(l3)", Sample::Full, "01 Song.mp3", true},
    {"$filepath(L4)x", Sample::Full, "x", true},
    {"$filepath(L-1)x", Sample::Full, "x", true},
    {"$filepath(X1)", Sample::Full, "[$filepath: Syntax Error]", true},
    {"$filepath(R)", Sample::Full, "[$filepath: Syntax Error]", true},
    {"$filepath(R1)", Sample::Radio, "[Internet]", true},
};
// R counts leftwards from the file: R0 is the name without its extension, R-1 the extension, R1
// the folder holding it. Past the left end R stays at the first folder, so R9 is "music". L counts
// rightwards from 0, and L4, one past the file name at L3, is empty.
INSTANTIATE_TEST_SUITE_P(Filepath, TitleFormatTable, testing::ValuesIn(FILEPATH_CASES));

// The error message takes the title's place and the result is still true. In a format without a
// call a ")" is plain text, as in "%title :)".
const FormatCase ERROR_CASES[] = {
    {"Hello", Sample::Full, TITLEFORMAT_ERROR_NOFIELDS, true},
    {"$upper(x)", Sample::Full, TITLEFORMAT_ERROR_NOFIELDS, true},
    {"$upper(%title", Sample::Full, TITLEFORMAT_ERROR_UNBALANCED, true},
    // Equal counts, but a ")" closes a call before any was opened.
    {"%title) $upper(x", Sample::Full, TITLEFORMAT_ERROR_UNBALANCED, true},
    {"%title :)", Sample::Full, "Song :)", true},
};
INSTANTIATE_TEST_SUITE_P(Errors, TitleFormatTable, testing::ValuesIn(ERROR_CASES));

TEST(TitleFormat, SongNotLoadedGivesAnInternalError)
{
    CSong song;
    CString out;
    EXPECT_TRUE(song.TitleFormat_Format("%title", out));
    EXPECT_STREQ(out, "[Internal Error: Song is not loaded]");
}

// Names match by case and as substrings, so "%titles" passes and "%Title" does not. In
// "$upper(%title))(" two "(" meet two ")", but the second ")" takes the depth below zero, so equal
// counts are not enough.
TEST(TitleFormat, CheckSyntaxVerdicts)
{
    struct Case {
        const char* format;
        const char* error;  // null when accepted
    };
    const Case cases[] = {
        {"", TITLEFORMAT_ERROR_NOFIELDS},
        {"Hello", TITLEFORMAT_ERROR_NOFIELDS},
        {"%Title $Upper(x)", TITLEFORMAT_ERROR_NOFIELDS},
        {"%titles", nullptr},
        {"$filepath(R1)", nullptr},
        {"$upper(%title", TITLEFORMAT_ERROR_UNBALANCED},
        {"$upper(%title))(", TITLEFORMAT_ERROR_UNBALANCED},
        {"%title) $upper(x", TITLEFORMAT_ERROR_UNBALANCED},
        {"%title)", nullptr},
    };
    for (const Case& c : cases) {
        // Twice: the second answer comes from the cache and must agree.
        for (int pass = 0; pass < 2; ++pass) {
            CString error = "untouched";
            EXPECT_EQ(TitleFormat_CheckSyntax(c.format, &error), c.error == nullptr) << c.format;
            EXPECT_STREQ(error, c.error ? c.error : "untouched") << c.format;
            EXPECT_EQ(TitleFormat_CheckSyntax(c.format), c.error == nullptr) << c.format;
        }
    }
}

// \x01 goes in front of a call that is one level deeper, \x02 after a ")" where the text goes on
// one level higher.
TEST(TitleFormat, TokenizeMarksDepthChanges)
{
    // The space after \x02 also ends the hex escape; a "B" right behind it would be read as
    // another digit.
    EXPECT_STREQ(TitleFormat_Tokenize("A $upper(x) B"), "A \x01$upper(x)\x02 B");
    // The outer call ends the format, so no \x02 follows its last ")".
    EXPECT_STREQ(TitleFormat_Tokenize("$lower($upper(x)y)"), "\x01$lower(\x01$upper(x)\x02y)");
    EXPECT_STREQ(TitleFormat_Tokenize("a\x01\x02%title"), "a%title");
}

TEST(TitleFormat, LayerSplitIsCachedPerFormat)
{
    // Layer n holds the text at depth n. Layer 0 keeps a \x01 at the place where the call's value
    // goes, and layer 1 holds the call itself, closed by \x02.
    const auto entry = Format2Layer_Lookup("A $upper(x) B");
    ASSERT_EQ(entry->maxDepth, 1);
    ASSERT_EQ(entry->layers.size(), 2u);
    EXPECT_STREQ(entry->layers[0], "A \x01 B");
    EXPECT_STREQ(entry->layers[1], "$upper(x)\x02");

    EXPECT_EQ(Format2Layer_Lookup("A $upper(x) B"), entry);
    EXPECT_EQ(Format2Layer_Lookup("A \x02$upper(x)\x01 B"), entry);

    const auto nested = Format2Layer_Lookup("$lower($upper(x)y)");
    ASSERT_EQ(nested->maxDepth, 2);
    EXPECT_STREQ(nested->layers[0], "\x01");
    EXPECT_STREQ(nested->layers[1], "$lower(\x01y)");
    EXPECT_STREQ(nested->layers[2], "$upper(x)\x02");

    // Freeing the cache leaves entries in use intact and splits anew afterwards.
    Format2Layer_FreeCache();
    EXPECT_STREQ(entry->layers[1], "$upper(x)\x02");
    // entry still holds the old split, so its address cannot be reused and a different pointer
    // means a new split.
    EXPECT_NE(Format2Layer_Lookup("A $upper(x) B"), entry);
}

TEST(TitleFormat, EachNewSplitIsLoggedOnce)
{
    DumpContext console;
    DumpContext* const previous = GDumpContext;
    GDumpContext = &console;
    const auto song = MakeSong(Sample::Full);
    CString out;
    // The wording is unique to this test: a format that an earlier test in the process had split
    // would come from the cache and log nothing.
    song->TitleFormat_Format("$lower(%title) logged once", out);
    song->TitleFormat_Format("$lower(%title) logged once", out);
    song->TitleFormat_Format("%title without a split", out);
    // Put back before console goes out of scope, as the global would otherwise point to a
    // destroyed object.
    GDumpContext = previous;
    EXPECT_EQ(console.GetPendingCount(0), 1u);
}

// The loading thread, the task threads and the main thread format at once,
// with new formats arriving and the cache freed meanwhile; run under the
// sanitizers this catches unguarded caches and pointers into a moving array.
TEST(TitleFormat, ConcurrentFormattingAgrees)
{
    const auto song = MakeSong(Sample::Full);
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; ++i) {
                CString format;
                // The remainder limits these to 26 formats, so the threads keep meeting on the
                // same cache entries: t = 1, i = 0 gives 400 % 26 = 10, code 75 and the ending
                // "K".
                format.Format("$avail(%%simpletrack - )$upper(%%title)$char(%d)", 65 + (t * 400 + i) % 26);
                CString expected;
                expected.Format("3 - SONG%c", static_cast<char>(65 + (t * 400 + i) % 26));
                CString out;
                if (!song->TitleFormat_Format(format, out) || out != expected)
                    failed = true;
                if (!song->TitleFormat_Format("%artist - %title", out) || out != "Artist - Song")
                    failed = true;
                CString unique;
                // These differ for every t and i, 2400 in all, so new formats keep arriving at the
                // syntax check while other threads use it.
                unique.Format("%%title %d-%d", t, i);
                if (!TitleFormat_CheckSyntax(unique))
                    failed = true;
            }
        });
    }
    threads.emplace_back([] {
        for (int i = 0; i < 200; ++i)
            Format2Layer_FreeCache();
    });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed);
}

}  // namespace
