/*
 * Checks how template folders become the manager's two lists and how replacement tables change
 * text. The scan tests write folders under Home()/templates, let the manager read them and inspect
 * the resulting entries. The prefix of the folder name, playlist_ or stats_, decides the list. The
 * replacement test needs no disk: it builds templates in memory and calls the static
 * ApplyReplacements.
 */
#include "playlist/export/TemplateMgr.h"
#include "tests/TestFiles.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>

using quorix::test::Home;
using quorix::test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// The listed files hold a single "x", as completeness depends on their presence and not on their
// content. The config is written even when empty, which differs from a folder without one.
fs::path MakeTemplate(const std::string& folder, const std::string& config, const std::vector<std::string>& files)
{
    const fs::path path = Home() / "templates" / folder;
    fs::create_directories(path);
    WriteBytes(path / "template.cfg", config);
    for (const std::string& file : files)
        WriteBytes(path / file, "x");
    return path;
}

// The full set of parts for a playlist template to count as complete. The names end in html to
// match the Extension in the configs.
const std::vector<std::string> kPlaylistParts = {
    "playlist.template_grouping_body.html", "playlist.template_grouping_group_body.html",
    "playlist.template_grouping_group_member.html", "playlist.template_listing_body.html",
    "playlist.template_listing_entry.html"};

// Keeps the table in the order given, because an earlier entry wins over a later one.
ExportTemplate Replacing(bool html, std::vector<std::pair<const char*, const char*>> table)
{
    ExportTemplate result;
    result.bHTML = html;
    for (const auto& [plain, output] : table)
        result.vecReplacements.push_back(std::make_unique<TemplateReplacement>(TemplateReplacement{plain, output}));
    return result;
}

}  // namespace

TEST(TemplateMgr, ScanListsBothKindsSortedWithDefaultsAndCompleteness)
{
    // Created first but expected second: the list is sorted, and "playlist_alpha" comes before
    // "zeta list".
    MakeTemplate("playlist_zeta", "[QuorixTemplate]\nName=zeta list\nExtension=html\n", kPlaylistParts);
    // The author's Name must not be taken for the template's, which is missing here. With one of
    // the five parts present the template is listed but incomplete.
    MakeTemplate("playlist_alpha",
                 "[QuorixTemplate]\nExtension=html\n[QuorixTemplate.Author]\nName=Ann\n"
                 "[QuorixTemplate.Replacement]\nBaseType=html\nCount=3\n"
                 "[QuorixTemplate.Replacement.Table]\n001:Plain=a\n001:Output=b\n002:Plain=c\n003:Plain=\n003:Output=z\n",
                 {"playlist.template_listing_body.html"});
    // An empty config, no config at all and a foreign prefix each keep a folder out of the lists,
    // which leaves two playlist templates and one for statistics.
    MakeTemplate("playlist_unreadable", "", {});
    fs::create_directories(Home() / "templates" / "playlist_nocfg");
    MakeTemplate("stats_web", "[QuorixTemplate]\nName=Web\nExtension=htm\n", {"stats.template.htm"});
    MakeTemplate("other_x", "[QuorixTemplate]\nName=x\n", {});

    TemplateMgr mgr;
    ASSERT_TRUE(mgr.Init());
    ASSERT_EQ(mgr.GetPlaylistTemplateCount(), 2);
    const ExportTemplate* alpha = mgr.GetPlaylistTemplate(0);
    EXPECT_EQ(alpha->strName, "playlist_alpha");  // no name: the folder's
    EXPECT_EQ(alpha->strAuthorName, "Ann");
    EXPECT_EQ(alpha->strVersion, "<Unknown>");
    EXPECT_FALSE(alpha->bComplete);
    EXPECT_TRUE(alpha->bHTML);
    // Entry 2 lacks its output, entry 3 has an empty plain text that would stall the encoding.
    ASSERT_EQ(alpha->vecReplacements.size(), 1u);
    EXPECT_EQ(alpha->vecReplacements[0]->strPlain, "a");
    const ExportTemplate* zeta = mgr.GetPlaylistTemplate(1);
    EXPECT_EQ(zeta->strName, "zeta list");
    EXPECT_TRUE(zeta->bComplete);
    // Without a BaseType the template counts as plain text.
    EXPECT_FALSE(zeta->bHTML);
    EXPECT_EQ(mgr.GetPlaylistTemplate(2), nullptr);
    EXPECT_EQ(mgr.GetPlaylistTemplate(-1), nullptr);

    ASSERT_EQ(mgr.GetStatsTemplateCount(), 1);
    EXPECT_TRUE(mgr.GetStatsTemplate(0)->bComplete);
    EXPECT_EQ(mgr.GetStatsTemplate(0)->strExtension, "htm");
}

TEST(TemplateMgr, AdditionalFilesStayInsideTheTemplateFolder)
{
    // Entries 001 and 004 survive. The others are absolute, start with a drive or climb out: 006
    // enters a, goes back and then rises one level above the template folder.
    MakeTemplate("stats_a",
                 "[QuorixTemplate]\nExtension=htm\n[QuorixTemplate.Additional]\nCount=7\n"
                 "[QuorixTemplate.Additional.Files]\n001=style.css\n002=../../quorix.cfg\n003=/etc/passwd\n"
                 "004=img\\logo.png\n005=C:\\boot.ini\n006=a/../../b\n007=..\n",
                 {});
    TemplateMgr mgr;
    mgr.Scan();
    ASSERT_EQ(mgr.GetStatsTemplateCount(), 1);
    const CStringArray& files = mgr.GetStatsTemplate(0)->arAdditionalFiles;
    // Refused entries leave no gaps, so entry 004 moves up to index 1, its backslash turned into a
    // slash.
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(files[0], "style.css");
    EXPECT_EQ(files[1], "img/logo.png");
}

TEST(TemplateMgr, ApplyReplacements)
{
    struct Case {
        const char* text;
        bool html;
        std::vector<std::pair<const char*, const char*>> table;
        const char* expected;
    };
    // The first two cases hold the same entries in opposite order: the earlier match wins, not the
    // longer one. Text already put out is not encoded again, or the &lt; made from "<" would turn
    // into &amp;lt;.
    const Case cases[] = {
        {"abc", false, {{"ab", "X"}, {"a", "Y"}}, "Xc"},
        {"abc", false, {{"a", "Y"}, {"ab", "X"}}, "Ybc"},
        {"a <b> & \"c\"", true, {}, "a&nbsp;&lt;b&gt;&nbsp;&amp;&nbsp;&quot;c&quot;"},
        {"a <b>", false, {}, "a <b>"},
        // The HTML table comes first: the entry for "<" never sees it.
        {"<x", true, {{"<", "LT"}, {"x", "y"}}, "&lt;y"},
        // Characters 161..255 (UTF-8 here) become entities; 160 and others above 255 stay.
        {"\xC2\xA1\xC3\xBF\xC2\xA0\xE2\x82\xAC\xC3\xA9", true, {}, "&iexcl;&yuml;\xC2\xA0\xE2\x82\xAC&eacute;"},
        // A multi-byte character is never split by an entry that starts inside it.
        {"\xE2\x82\xAC", false, {{"\x82", "!"}}, "\xE2\x82\xAC"},
        {"", true, {{"a", "b"}}, ""},
    };
    for (const Case& c : cases) {
        const ExportTemplate t = Replacing(c.html, c.table);
        EXPECT_EQ(TemplateMgr::ApplyReplacements(t, c.text), c.expected) << c.text;
    }
}
