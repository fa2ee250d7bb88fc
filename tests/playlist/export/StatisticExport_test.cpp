/*
 * Exports a statistics page from a template folder on disk and checks the page, the files copied
 * beside it and the command started afterwards. The fixture writes the template and an older
 * output folder, then scans, so that each test can take its template from the manager. Values
 * supplies the figures for the placeholders, and StatisticOutput says where the page goes and what
 * to run. The failure test spoils one precondition at a time and looks for a page that must not be
 * there.
 */
#include "playlist/export/StatisticExport.h"
#include "playlist/export/TemplateMgr.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"
#include "tests/TestWait.h"
#include "tests/playlist/PlaylistTestSongs.h"
#include "tests/runtime/FakeRuntimeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

using quorix::test::Home;
using quorix::test::ReadBytes;
using quorix::test::TestSongs;
using quorix::test::WaitFor;
using quorix::test::WriteBytes;

namespace {

namespace fs = std::filesystem;

class StatisticExportTest : public testing::Test {
protected:
    // The scan comes last because it has to find the finished template.cfg.
    void SetUp() override
    {
        const fs::path folder = Home() / "templates" / "stats_Web";
        fs::create_directories(folder / "img");
        // The extension gives both names, stats.template.htm for the source and stats.output.htm
        // for the page. Entry 002 points out of the template folder and must not be copied.
        WriteBytes(folder / "template.cfg",
                   "[QuorixTemplate]\nExtension=htm\n[QuorixTemplate.Replacement]\nBaseType=HTML\n"
                   "[QuorixTemplate.Additional]\nCount=3\n[QuorixTemplate.Additional.Files]\n"
                   "001=style.css\n002=../template.cfg\n003=kept.css\n");
        // The lines end in CR LF, in LF and in nothing, while the page is expected to end each one
        // in CR LF. The repeated uptime shows that a placeholder is replaced more than once in a
        // line.
        WriteBytes(folder / "stats.template.htm",
                   "<%CURRENT_SONG__TITLE|%CURRENT_SONG__TIME>\r\n%UPTIME__TOTAL %UPTIME__TOTAL\n"
                   "%PLAYLIST__SONGS %PLAYLIST__TIME %GENERAL__VERSION\n%OUTPUT_FILE__NAME %ADDITIONAL_FILES__DIRECTORY");
        WriteBytes(folder / "style.css", "css");
        WriteBytes(folder / "kept.css", "new");
        fs::create_directories(Home() / "out" / "stats.output.htm^files");
        WriteBytes(Home() / "out" / "stats.output.htm^files" / "kept.css", "old");
        templates.Scan();
    }

    // A null song stands for nothing playing. The length 61.7 prints as 1:01, its fraction cut.
    StatisticValues Values(const CSong* song) const
    {
        StatisticValues values;
        values.pCurrentSong = song;
        values.nUptimeTotal = 5;
        values.nPlaylistSongs = 12;
        values.fPlaylistLength = 61.7f;
        return values;
    }

    FakeRuntimeServices runtime;
    TemplateMgr templates;
};

}  // namespace

TEST_F(StatisticExportTest, WritesThePageAndCopiesAdditionalFiles)
{
    // The folder is called stats_Web, so this lookup succeeds only if case is ignored.
    const ExportTemplate* chosen = FindStatsTemplate(templates, "STATS_WEB");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(FindStatsTemplate(templates, "stats_other"), nullptr);

    TestSongs songs;
    CSong* song = songs.Add("/a.mp3", "Tom & Jerry", 1.0f);
    song->m_strLength = "00:01";
    StatisticOutput output;
    // The doubled slash at the end must not change where the page lands.
    output.strOutputDirectory = (Home().string() + "/out//").c_str();
    ASSERT_TRUE(ExportStatisticPage(*chosen, Values(song), output));
    EXPECT_EQ(ReadBytes(Home() / "out" / "stats.output.htm"),
              "<Tom&nbsp;&amp;&nbsp;Jerry|00:01>\r\n5&nbsp;&lt;Second:Plural&gt; 5&nbsp;&lt;Second:Plural&gt;\r\n"
              "12 1:01&nbsp;&lt;Minute:Singular&gt; 0.1.1.2\r\nstats.output.htm stats.output.htm^files\r\n");
    const fs::path files = Home() / "out" / "stats.output.htm^files";
    EXPECT_EQ(ReadBytes(files / "style.css"), "css");
    // A file already in the output folder wins over the template's copy, which holds "new".
    EXPECT_EQ(ReadBytes(files / "kept.css"), "old");
    // Entry 002, joined to the folder of copied files, would have ended up here.
    EXPECT_FALSE(fs::exists(Home() / "out" / "template.cfg"));

    ASSERT_TRUE(ExportStatisticPage(*chosen, Values(nullptr), output));
    EXPECT_EQ(ReadBytes(Home() / "out" / "stats.output.htm").substr(0, 9), "<N/A|N/A>");
}

TEST_F(StatisticExportTest, StartsTheCommandWithoutAShell)
{
    const fs::path marker = Home() / "ran; echo injected";
    StatisticOutput output;
    output.strOutputDirectory = (Home() / "out").c_str();
    output.bExecute = true;
    // The quotes keep the name with its blanks and semicolon one argument, so touch has to create
    // exactly that file.
    output.strCommandLine = ("touch \"" + marker.string() + "\"").c_str();
    ASSERT_TRUE(ExportStatisticPage(*templates.GetStatsTemplate(0), Values(nullptr), output));
    // The export's result does not tell whether touch has finished, so the file is waited for.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); }));
}

TEST_F(StatisticExportTest, FailuresWriteNothing)
{
    const ExportTemplate& chosen = *templates.GetStatsTemplate(0);
    StatisticOutput output;
    output.strOutputDirectory = (Home() / "missing").c_str();
    EXPECT_FALSE(ExportStatisticPage(chosen, Values(nullptr), output));

    fs::create_directories(Home() / "blocked");
    // A plain file takes the name needed for the folder of additional files. The export must then
    // fail without leaving a page.
    WriteBytes(Home() / "blocked" / "stats.output.htm^files", "a file");
    output.strOutputDirectory = (Home() / "blocked").c_str();
    EXPECT_FALSE(ExportStatisticPage(chosen, Values(nullptr), output));
    EXPECT_FALSE(fs::exists(Home() / "blocked" / "stats.output.htm"));

    // The scanned entry still exists, but the page's source is gone by the time of the export.
    fs::remove(Home() / "templates" / "stats_Web" / "stats.template.htm");
    output.strOutputDirectory = (Home() / "out").c_str();
    EXPECT_FALSE(ExportStatisticPage(chosen, Values(nullptr), output));
    EXPECT_FALSE(fs::exists(Home() / "out" / "stats.output.htm"));
}
