/*
 * These tests check how font handles share records in a font cache. A handle finds the cache
 * through the global GFontMgr, asks it for a size and face, and holds the id of a record that is
 * counted per handle. Changing an attribute moves the handle to a matching or new record, and a
 * record goes with its last handle. The last test reads the cache's listing back through a fake
 * console.
 */
#include "skin/controls/images/FontHandle.h"
#include "skin/controls/images/FontMgr.h"

#include "runtime/drawing/TextMeasure.h"
#include "tests/runtime/FakeConsole.h"

#include <gtest/gtest.h>

namespace {

class FontMgrTest : public testing::Test {
protected:
    // The cache member is built before this body runs, so the global points to a finished object.
    FontMgrTest() { GFontMgr = &m_fonts; }
    // Handles are locals of the test bodies and are gone by now. The global is cleared before the
    // member it points to is destroyed.
    ~FontMgrTest() override { GFontMgr = nullptr; }

    // Every handle is released before the cache goes.
    CFontMgr m_fonts;
};

}  // namespace

TEST_F(FontMgrTest, EqualRequestsShareOneRecordWhateverTheCaseOfTheFace)
{
    CFontHandle a, b;
    a.Acquire(85, "Tahoma");
    b.Acquire(85, "TAHOMA");
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(b.GetId(), 0);
    ASSERT_NE(a.GetFont(), nullptr);
    EXPECT_EQ(a.GetFont(), b.GetFont());
    LOGFONTA font{};
    a.GetLogFont(font);
    EXPECT_EQ(font.lfHeight, PointSizeToHeight(85));
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 1);
    // Faces match without regard to case, and the record keeps the spelling of the first request.
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    // A handle that holds a font keeps it.
    a.Acquire(120, "Courier New");
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(m_fonts.Describe(0), CString("Facename:Tahoma | Height:") + std::to_string(PointSizeToHeight(85)).c_str() +
                                       " | Weight: normal | Italic:false | Underlined:false");
}

TEST_F(FontMgrTest, ChangingAnAttributeMovesOnlyThatHandle)
{
    CFontHandle a, b, c;
    a.Acquire(85, "Tahoma");
    b.Acquire(85, "Tahoma");
    // Handle a still uses record 0, so the bold variant needs a record of its own.
    b.SetStyle(CFontMgr::kWeight, 700);
    EXPECT_EQ(b.GetId(), 1);
    EXPECT_EQ(a.GetId(), 0);
    // The bold record no longer matches a plain request once the plain one is gone.
    a.Release();
    EXPECT_EQ(a.GetId(), -1);
    EXPECT_EQ(m_fonts.GetFont(0), nullptr);
    // Record 0 is gone and record 1 is bold, so this request gets a third id.
    c.Acquire(85, "Tahoma");
    EXPECT_EQ(c.GetId(), 2);
    // Back to normal weight shares c's record; the bold one goes, its id is not reused.
    b.SetStyle(CFontMgr::kWeight, 400);
    EXPECT_EQ(b.GetId(), 2);
    EXPECT_EQ(m_fonts.GetFont(1), nullptr);
    a.Acquire(90, "Tahoma");
    EXPECT_EQ(a.GetId(), 3);

    // Setting what is there already keeps the id and the counts.
    b.SetSize(85);
    b.SetFaceName("tahoma");
    b.SetStyle(CFontMgr::kItalic, 0);
    // Style 7 is not a known attribute and must change nothing.
    b.SetStyle(7, 1);
    EXPECT_EQ(b.GetId(), 2);
    // Any non-zero value counts as on: 5 is stored as 1.
    b.SetStyle(CFontMgr::kUnderline, 5);
    b.SetStyle(CFontMgr::kItalic, 1);
    b.SetFaceName("Courier New");
    b.SetSize(120);
    LOGFONTA font{};
    b.GetLogFont(font);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfHeight, PointSizeToHeight(120));
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(b.Describe(), CString("Facename:Courier New | Height:") + std::to_string(PointSizeToHeight(120)).c_str() +
                                " | Weight: normal | Italic:true | Underlined:true");
    b.SetStyle(CFontMgr::kWeight, 600);
    EXPECT_NE(b.Describe().Find("Weight: unknown"), -1);
}

TEST_F(FontMgrTest, HandlesWithoutAFontDoNothing)
{
    CFontHandle none;
    EXPECT_EQ(none.GetFont(), nullptr);
    EXPECT_EQ(none.Describe(), "[Font is invalid]");
    // Setting a size does not acquire a font for an empty handle.
    none.SetSize(100);
    none.Release();
    EXPECT_EQ(none.GetId(), -1);
    int unknown = 42;
    m_fonts.Release(unknown);
    EXPECT_EQ(unknown, 42);
    EXPECT_EQ(m_fonts.Describe(42), "");
}

TEST_F(FontMgrTest, DumpListsRecordsAndReferencesOnTheSecondConsole)
{
    FakeConsole* window = nullptr;
    // The window pointer stays null until the command line opens the console, so this must be in
    // place first.
    FakeConsoleInstall install(window);
    DumpContext console;
    const char* argv[] = {"quorix", "-console"};
    console.ApplyCommandLine(2, argv);
    ASSERT_NE(window, nullptr);
    GDumpContext = &console;
    // Dumped lines reach the window on the timer tick, hence the explicit OnTimer. The text up to
    // " - " is cut off before comparing.
    const auto dumped = [&] {
        window->lines[1].clear();
        m_fonts.Dump();
        console.OnTimer(1);
        std::vector<std::string> lines;
        for (const std::string& line : window->lines[1])
            lines.push_back(line.substr(line.find(" - ") + 3));
        return lines;
    };
    EXPECT_EQ(dumped(), std::vector<std::string>{"No Fonts acquired"});
    {
        CFontHandle a, b, c;
        a.Acquire(85, "Tahoma");
        b.Acquire(85, "Tahoma");
        c.Acquire(82, "Verdana");
        const std::string h85 = std::to_string(PointSizeToHeight(85)), h82 = std::to_string(PointSizeToHeight(82));
        // Three handles on two records: Tahoma counts 2, Verdana 1.
        EXPECT_EQ(dumped(), (std::vector<std::string>{
                                "2 Fonts", "3 References", std::string(86, '-'),
                                "0. ID=0 Name=\"Tahoma\" Height=" + h85 + " Refs=2",
                                "1. ID=1 Name=\"Verdana\" Height=" + h82 + " Refs=1",
                            }));
    }
    // The console is a local, so the global must not outlive it.
    GDumpContext = nullptr;
}
