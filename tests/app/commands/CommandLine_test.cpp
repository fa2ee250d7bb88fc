/*
 * Checks how command line text becomes records and how records become text again. Most cases
 * compare one string from Describe(), which shows both directions at once, so a value that is
 * stored wrongly and one that is composed wrongly can be told apart. Parsed() covers a single text
 * from a given source; tests with separate arguments, scripts or index checks build their own
 * CCommandLine. The script tests write their files first, because parsing a line with -execute
 * reads them on the spot.
 */
#include "app/commands/CommandLine.h"

#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using quorix::test::Home;
using quorix::test::WriteBytes;

// Every record as "code/kind/text1/text2" ("-" for no text), then " => "
// and the composed texts, blank-separated.
std::string Describe(const CCommandLine& line)
{
    std::string records, composed;
    for (int32_t i = 0; i < line.GetSize(); ++i) {
        const CommandRecord& r = line.GetRecord(i);
        // A missing text shows as "-", an empty one as nothing between the slashes.
        records += (i ? " " : "") + std::to_string(r.code) + "/" + std::to_string(r.kind) + "/" +
                   (r.text1 ? r.text1->str() : "-") + "/" + (r.text2 ? r.text2->str() : "-");
        composed += (i ? " " : "") + line.Compose(i).str();
    }
    // A line without records gives " => ", which is how the tests below recognise input that was
    // dropped.
    return records + " => " + composed;
}

// Parse() must succeed even when nothing in the text is known. The source counts as outside unless
// a test says otherwise.
std::string Parsed(const std::string& text, CommandSource source = CommandSource::Outside)
{
    CCommandLine line(source);
    EXPECT_TRUE(line.Parse(CString(text)));
    return Describe(line);
}

TEST(CommandLine, TextBecomesRecordsAndComposesBack)
{
    // Times are stored in milliseconds: -wait=2 becomes 2000, and the oversized wait is held at
    // 2147483647, which composes as 2147483 because the division drops the rest. Play positions
    // are stored from zero, so 3 becomes 2 and 0 becomes -1. A minus sign is dropped, so -3 counts
    // as 3. A slide without its comma gives no record, while a lone comma gives two zeros.
    const struct {
        const char* text;
        const char* described;
    } cases[] = {
        {"-EXIT -center -Play -pause -stop", "0/0/-/- 1/0/-/- 3/0/-/- 4/0/-/- 5/0/-/- => -exit -center -play -pause -stop"},
        {"-wait=2 -volume_slide=30,4", "2/1/2000/- 11/1/30/4000 => -wait=2 -volume_slide=30,4"},
        {"-play=3 -play=0 -play=-3 -play=LAST -play=first", "3/0/2/- 3/0/-1/- 3/0/2/- 3/0/last/- 3/0/first/- => "
                                                            "-play=3 -play=0 -play=3 -play=last -play=first"},
        {"-prev -prev=Shuffle -next=favonly -next=other -prev=", "6/0/-/- 6/0/shuffle/- 7/0/favonly/- => "
                                                                 "-prev -prev=shuffle -next=favonly"},
        {"-volume_up -volume_down -volume_set=150 -volume_set=-20",
         "8/0/-/- 9/0/-/- 10/0/150/- 10/0/20/- => -volume_up -volume_down -volume_set=150 -volume_set=20"},
        {"-volume_slide=30 -volume_slide=,", "11/1/0/0 => -volume_slide=0,0"},
        {"-seek_up -seek_up=5 -seek_down -seek_down=7 -seek_set=50x",
         "12/0/-/- 12/0/5/- 13/0/-/- 13/0/7/- 14/0/50/- => -seek_up -seek_up=5 -seek_down -seek_down=7 -seek_set=50"},
        {"-shuffle=ON -favonly=switch -shuffle=maybe", "15/0/on/- 16/0/switch/- => -shuffle=on -favonly=switch"},
        {"-wait=99999999999", "2/1/2147483647/- => -wait=2147483"},  // held within range, never overflowing
        {"-exitnow unknown words -play= -wait=", " => "},
        {"", " => "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.text), c.described) << c.text;
}

TEST(CommandLine, PathsKeepQuotesBlanksBackslashesAndEveryByte)
{
    // Quoted after "=": joined back, backslashes kept, 0xA6 kept.
    EXPECT_EQ(Parsed("-append=\"/music/My Songs\\x\xa6y.mp3\""),
              "17/2/" "/music/My Songs\\x\xa6y.mp3/- => -append=/music/My Songs\\x\xa6y.mp3");
    // Unquoted, the blank cuts the path; the supported rest is appended too.
    EXPECT_EQ(Parsed("-append=/music/a b.mp3"), "17/2//music/a/- 17/2/b.mp3/- => -append=/music/a -append=b.mp3");
    // An unterminated quote ends at the end of the text.
    EXPECT_EQ(Parsed("-replace=\"/music/x.ogg"), "18/2//music/x.ogg/- => -replace=/music/x.ogg");
    // Long paths are kept whole.
    const std::string longPath = "/" + std::string(600, 'p') + ".mp3";
    // 605 characters, far beyond the 260 of MAX_PATH.
    CCommandLine line;
    line.Parse(CString("-append=" + longPath));
    ASSERT_EQ(line.GetSize(), 1);
    EXPECT_EQ(line.GetRecord(0).text1->str(), longPath);

    // Arguments given apart may hold quotes, pipes and ">" too.
    CCommandLine own(CommandSource::Own);
    // Here a quote is part of the name, not a delimiter. The second argument gives no record: with
    // its leading dash it is not taken as a file despite the .mp3, nor is the "-exit" inside it
    // found as a command.
    own.ParseArguments({CString("-replace=/m/a\"b|c>d.mp3"), CString("-console-exit.mp3")});
    EXPECT_EQ(Describe(own), "18/2//m/a\"b|c>d.mp3/- => -replace=/m/a\"b|c>d.mp3");
}

TEST(CommandLine, BareFilesReplaceOnlyWhenAlone)
{
    // The "-exit" within the name must not run as a command. A single bare file becomes a replace
    // (18); with a second file or an -append beside it, it becomes an append (17), so that no file
    // pushes out another.
    EXPECT_EQ(Parsed("/music/live-exit.mp3"), "18/2//music/live-exit.mp3/- => -replace=/music/live-exit.mp3");
    EXPECT_EQ(Parsed("/a.mp3 /b.ogg"), "17/2//a.mp3/- 17/2//b.ogg/- => -append=/a.mp3 -append=/b.ogg");
    EXPECT_EQ(Parsed("-append=\"/home/Quorix.xpl\" /b.ogg"), "17/2//home/Quorix.xpl/- 17/2//b.ogg/- => "
                                                              "-append=/home/Quorix.xpl -append=/b.ogg");
    EXPECT_EQ(Parsed("/a.txt"), " => ");  // not supported input
    // A file address is given to the loader whatever it names, which then names what it cannot take.
    EXPECT_EQ(Parsed("file:///music/ file://server/a.txt"),
              "17/2/file:///music//- 17/2/file://server/a.txt/- => -append=file:///music/ -append=file://server/a.txt");
}

TEST(CommandLine, AutolinkOnlyFromTheProgramsOwnArguments)
{
    // The blank between "=" and the quoted path is accepted.
    EXPECT_EQ(Parsed("-autolink= \"/home/u/Desktop/q.desktop\"", CommandSource::Own),
              "19/0//home/u/Desktop/q.desktop/- => -autolink=/home/u/Desktop/q.desktop");
    EXPECT_EQ(Parsed("-autolink=/home/u/Desktop/q.desktop"), " => ");
}

TEST(CommandLine, ScriptsExpandInPlaceWithoutNesting)
{
    const auto inner = Home() / "inner.xrc";
    const auto outer = Home() / "outer.xrc";
    const auto other = Home() / "other.xrc";
    WriteBytes(inner, "-stop\n");
    // Mixes both kinds of line end, a whole-line and a trailing comment, a nested script and an
    // -autolink.
    WriteBytes(outer, "# a comment line\r\n-next # then a comment\n-execute=\"" + inner.string() +
                          "\"\n-autolink=/x.desktop\n-wait=1");  // no line end at the end
    WriteBytes(other, "-pause\n");

    const std::string text = "-play -execute=\"" + outer.string() + "\" -execute=" + other.string() +
                             " -execute=/missing.xrc -execute=/a.mp3 -execute= \"/b.txt\" -prev";
    // The line's own source would allow -autolink, so its absence from the result shows that a
    // script cannot bring it in. The -stop of the inner script is missing too, as scripts are not
    // followed from within scripts. The missing file, the .mp3 and the .txt add nothing, and -prev
    // still follows.
    CCommandLine line(CommandSource::Own);
    line.Parse(CString(text));
    EXPECT_EQ(Describe(line), "3/0/-/- 7/0/-/- 2/1/1000/- 4/0/-/- 6/0/-/- => -play -next -wait=1 -pause -prev");

    std::vector<CString> lines;
    // A file that does not exist and a folder are both refused.
    EXPECT_FALSE(CCommandLine::ReadScriptFile(CString((Home() / "none.xrc").string()), lines));
    EXPECT_FALSE(CCommandLine::ReadScriptFile(CString(Home().string()), lines));
}

TEST(CommandLine, ScriptsThatAreNoPlainFileOrTooLargeAreRefusedUnread)
{
    // Each would block the main thread (a FIFO nobody writes) or read without end.
    const auto fifo = Home() / "fifo.xrc";
    const auto zero = Home() / "zero.xrc";
    const auto large = Home() / "large.xrc";
    // Leftovers go first, since mkfifo() and create_symlink() fail on a name that exists; removing
    // a missing file is no error.
    std::filesystem::remove(fifo);
    std::filesystem::remove(zero);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    // One byte over the limit is refused here; exactly the limit is accepted at the end of the
    // test.
    WriteBytes(large, std::string(CCommandLine::kScriptFileLimit + 1, '#'));
    for (const auto& path : {fifo, zero, large}) {
        std::vector<CString> lines;
        EXPECT_FALSE(CCommandLine::ReadScriptFile(CString(path.string()), lines)) << path;
    }
    CCommandLine line;
    // A refused script adds no record and does not stop the rest of the line.
    line.Parse(CString("-execute=" + fifo.string() + " -play"));
    EXPECT_EQ(Describe(line), "3/0/-/- => -play");
    WriteBytes(large, std::string(CCommandLine::kScriptFileLimit, '#'));
    std::vector<CString> lines;
    EXPECT_TRUE(CCommandLine::ReadScriptFile(CString(large.string()), lines));
}

TEST(CommandLine, NeedsRunnerTruthTable)
{
    // The mix decides, not a single command: -wait=1 needs the runner alone but not with an
    // -append, while -play needs it with an -append but not with -stop. An empty line needs it as
    // well.
    const struct {
        const char* text;
        bool needs;
    } cases[] = {
        {"", true},
        {"-play -stop", false},
        {"-append=/a.mp3 -replace=/b.mp3", false},
        {"-wait=1", true},
        {"-wait=1 -append=/a.mp3", false},
        {"-play -wait=1", true},
        {"-play -append=/a.mp3", true},
    };
    for (const auto& c : cases) {
        CCommandLine line;
        line.Parse(c.text);
        EXPECT_EQ(line.NeedsRunner(), c.needs) << c.text;
    }
}

TEST(CommandLine, ComposeClampsTheIndex)
{
    // Without records there is no index to clamp to, so the text is empty. With two records, -5 is
    // taken as 0 and 9 as 1.
    CCommandLine empty;
    EXPECT_EQ(empty.Compose(0).str(), "");
    CCommandLine line;
    line.Parse("-play -stop");
    EXPECT_EQ(line.Compose(-5).str(), "-play");
    EXPECT_EQ(line.Compose(9).str(), "-stop");
}

}  // namespace
