/*
 * Exercises a markup text control: how its text splits into lines, columns and tool regions, and
 * what it paints. The fixture creates a fresh 280 x 120 label for each test; the tests feed it
 * markup through SetText, then read back the parsed lines, send mouse messages or sample pixels.
 * Text widths are measured with a separate probe font, which has to be acquired with the label's
 * own font size before the two can be compared.
 */
#include "skin/controls/controls/SkinStatic.h"

#include "runtime/drawing/TextMeasure.h"
#include "tests/skin/controls/ControlsTestOwner.h"
#include "tests/skin/controls/FakeSkin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Member order matters: skin and owner are built before the label and destroyed after it, so the
// label does not outlive the parent it was created with.
class SkinStaticTest : public testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so the tests use the label without checking it
    // again.
    void SetUp() override { ASSERT_TRUE(label.CreateMarkup("", 0, 0, 280, 120, &owner, 85)); }
    int Width(const char* text) const { return static_cast<int>(MeasureText(text, probe.GetFont()).cx); }
    // Lines as "text|text" per column, "-" for a rule.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < label.GetLineCount(); ++i) {
            const CSkinStatic::Line& line = label.GetLine(i);
            // Column text is appended behind the dash, so a bare "-" also proves that the rule
            // line carries no text.
            std::string text = line.rule ? "-" : "";
            for (INT_PTR j = 0; j < line.columns.GetSize(); ++j)
                text += (j ? "|" : "") + std::string(line.columns[j].GetString());
            out.push_back(text);
        }
        return out;
    }

    FakeSkin skin;
    ControlsTestOwner owner;
    CSkinStatic label;
    CFontHandle probe;
};

TEST_F(SkinStaticTest, BreaksRulesAndTabsMakeLinesAndColumns)
{
    // A break right before <hr> adds no empty line, and a trailing <br> adds none either, yet
    // empty text still counts as one line. <tab=3> moves three columns on, so B follows two empty
    // ones, while <tab=100> stays literal text. The \x7f literal is split from "b" because b is a
    // hex digit and would be read as part of the escape.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a<br>b", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a<br><hr>b", {"a", "-", "b"}},
        {"a<hr>b", {"-", "b"}},
        {"a<br><br>b", {"a", "", "b"}},
        {"a<br>", {"a"}},
        {"", {""}},
        {"Name<tab>Value", {"Name|Value"}},
        {"Name\tValue", {"Name|Value"}},
        {"A<tab=3>B", {"A|||B"}},
        {"A<tab=100>B", {"A<tab=100>B"}},
        {"a\x7f" "b", {"a|b"}},
    };
    for (const auto& c : cases) {
        label.SetText(c.text);
        EXPECT_EQ(Lines(), c.lines) << c.text;
    }
    label.SetText("a<br>b<br>c");
    EXPECT_EQ(label.GetTextSize().cy, 3 * label.LineHeight() + 2);
    // SetLine parses tabs again for the line it replaces and leaves its neighbours alone; index 7
    // is past the end and does not grow the text.
    label.SetLine(1, "x\ty");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "x|y", "c"}));
    label.SetLine(7, "ignored");
    EXPECT_EQ(label.GetLineCount(), 3);
}

TEST_F(SkinStaticTest, ToolRegionsSitBehindTheTextBeforeThem)
{
    // Same size as the label in SetUp; with another one the widths below would not match.
    probe.Acquire(85, "Tahoma");
    label.SetText("See <tool=\"the tip\">here</tool> now");
    ASSERT_EQ(label.GetLineCount(), 1);
    const CSkinStatic::Line& line = label.GetLine(0);
    // Tool entry i follows column i: column 0 holds "See ", tool 0 holds "here", and the text
    // after the tool opens column 1. The region therefore starts where the width of column 0 ends.
    EXPECT_EQ(line.columns[0], "See ");
    EXPECT_EQ(line.toolTexts[0], "here");
    EXPECT_EQ(line.toolTips[0], "the tip");
    const RECT tool = line.toolRects[0];
    EXPECT_EQ(tool.left, Width("See "));
    EXPECT_EQ(tool.right - tool.left, Width("here"));
    EXPECT_EQ(tool.bottom, label.LineHeight());
    ASSERT_EQ(line.columns.GetSize(), 2);
    EXPECT_EQ(line.columns[1], " now") << "the next column";

    // Hovering the region shows its tip, with soft breaks made real.
    label.SetText("<tool=\"one<#br>two\">x</tool>");
    EXPECT_EQ(label.GetLineCount(), 1) << "a soft break is no line break";
    // (2, 3) lies on the letter at the start of the first line; (200, 60) further down is far to
    // the right of that single letter, so the tip must hide again.
    Mouse(label, WM_MOUSEMOVE, 2, 3);
    EXPECT_TRUE(label.GetTooltip()->IsWindowVisible());
    EXPECT_EQ(label.GetTooltip()->GetCurrentTool().sTooltip, "<ct=0x00ffffff>one<br>two</ct>");
    Mouse(label, WM_MOUSEMOVE, 200, 60);
    EXPECT_FALSE(label.GetTooltip()->IsWindowVisible());
}

TEST_F(SkinStaticTest, PathsAreShortenedToTheRoomLeftWithTheFullPathAsTip)
{
    label.SetText("File: <path=\"/music/a.mp3\">");
    EXPECT_TRUE(label.GetLine(0).toolRects.empty()) << "a path that fits has no tip";
    // 120 letters cannot fit into 280 pixels, so the path is shortened and becomes a tool region
    // whose tip still holds the file name. The region has to end at least 3 pixels before the
    // label's right edge.
    const std::string longPath = "/music/" + std::string(120, 'x') + "/song.mp3";
    label.SetText(CString("<path=\"") + longPath.c_str() + "\">");
    const CSkinStatic::Line& line = label.GetLine(0);
    ASSERT_EQ(line.toolTexts.GetSize(), 1);
    EXPECT_NE(line.toolTexts[0], longPath.c_str());
    EXPECT_LE(line.toolRects[0].right, 280 - 3);
    EXPECT_NE(line.toolTips[0].Find("song.mp3"), -1);

    // A path past 260 bytes keeps its file name in view.
    std::string deepPath = "/music";
    // Fifty parts of six characters give 300, plus 6 for "/music" and 9 for the file name: 315
    // bytes in all.
    for (int i = 10; i < 60; ++i)
        deepPath += "/dir" + std::to_string(i);
    deepPath += "/deep.mp3";
    label.SetText(CString("<path=\"") + deepPath.c_str() + "\">");
    ASSERT_EQ(label.GetLine(0).toolTexts.GetSize(), 1);
    EXPECT_EQ(label.GetLine(0).toolTexts[0].Right(9), "/deep.mp3") << label.GetLine(0).toolTexts[0].GetString();

    // A file name wider than the room still shows as a path of this system.
    const std::string longName = "/music/" + std::string(200, 'y') + ".mp3";
    label.SetText(CString("<path=\"") + longName.c_str() + "\">");
    ASSERT_EQ(label.GetLine(0).toolTexts.GetSize(), 1);
    // The name itself is not cut even though it is too wide; just the directory in front of it
    // shrinks to "...", joined with a forward slash.
    EXPECT_EQ(label.GetLine(0).toolTexts[0], (".../" + std::string(200, 'y') + ".mp3").c_str());
}

TEST_F(SkinStaticTest, PaintsRulesToolsAndPlainText)
{
    label.SetColor(0, RGB(10, 20, 30));
    label.SetColor(1, RGB(200, 0, 0));
    // Slot 1 overwrites slot 2, so a separate background has to be set after slot 1, as the next
    // line does.
    EXPECT_EQ(label.GetColor(2), RGB(200, 0, 0)) << "slot 1 also sets the background";
    label.SetColor(2, RGB(0, 0, 200));
    label.SetColor(3, RGB(0, 0, 200));
    label.SetText("<hr><tool=\"t\">MMMM</tool>");
    const int h = label.LineHeight();
    EXPECT_EQ(Pixel(label, 100, 1 + 1 + h / 2), RGB(10, 20, 30)) << "the rule";
    // One pixel below the rule the background is back, which pins the rule's lower edge.
    EXPECT_EQ(Pixel(label, 100, 1 + 2 + h / 2), RGB(0, 0, 200));
    EXPECT_EQ(Pixel(label, 1, 1 + h), RGB(200, 0, 0)) << "the tool region's background, one pixel in";
    EXPECT_EQ(label.GetColor(7), 0u);

    CSkinStatic plain;
    ASSERT_TRUE(plain.Create("", 2, 0, 130, 100, 150, &owner, 0, 85));
    plain.SetColor(1, RGB(1, 1, 1));
    plain.SetColor(0, RGB(255, 255, 0));
    plain.SetText("MMM");
    // Any pixel that differs from the background counts, so smoothed letter edges are found as
    // well as solid strokes.
    auto inked = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 4; y < 16; ++y)
                if (Pixel(plain, x, y) != RGB(1, 1, 1))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(80, 97)) << "right-aligned";
    EXPECT_FALSE(inked(0, 40));
    EXPECT_EQ(Pixel(plain, 5, 10), RGB(1, 1, 1));

    CSkinStatic small;
    ASSERT_TRUE(small.CreateMarkup("x", 0, 0, 50, 20, &owner, 9));
    const int nine = small.LineHeight();
    // Growing to 120 first makes the next check meaningful: if SetFontSize(5) were simply ignored,
    // the height would stay at the large value instead of returning to that of size 9.
    small.SetFontSize(120);
    EXPECT_GT(small.LineHeight(), nine);
    small.SetFontSize(5);
    EXPECT_EQ(small.LineHeight(), nine) << "5 counts as 9";
    EXPECT_EQ(skin.tooltips.count(small.GetTooltip()), 1u);
}

}  // namespace
