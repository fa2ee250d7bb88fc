/*
 * Checks fonts, text measuring and text drawing without fixed glyph widths: expected positions are
 * computed from extents measured with the same font, and drawn text is judged by the box of its
 * ink. The TextTest fixture selects an 8.5-point Tahoma into a white canvas with black,
 * transparent text, and its tests measure through Extent and find pixels through Ink. The Font
 * tests work without the fixture and cover weights, stock fonts, enumeration and symbol faces. A
 * font stays selected while it is used, and the previous one is put back before it is deleted.
 */
#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "platform/win32/gdi/Region.h"
#include "platform/win32/gdi/Text.h"
#include "tests/platform/win32/GdiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using quorix::test::DibCanvas;

namespace {

// Tahoma at 8.5 points, by the point-size rule of the font cache.
HFONT Tahoma(int tenths = 85, LONG weight = FW_NORMAL)
{
    // The size is in tenths of a point, hence 720 for 72 points an inch: 85 * 96 / 720 = 11.33,
    // rounded to 11. The minus sign asks for character height without the internal leading.
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(tenths, 96, 720);
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
    return CreateFontIndirect(&lf);
}

// Bounding box of the pixels that differ from the background.
RECT Ink(const DibCanvas& canvas, int width, int height, COLORREF background)
{
    // Starts inside out, and right and bottom end up exclusive. With no ink at all right stays 0,
    // which the path test uses to show that nothing was drawn.
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (canvas.Color(x, y) != background)
                r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                         std::max<LONG>(r.bottom, y + 1)};
    return r;
}

class TextTest : public testing::Test {
protected:
    // The displaced font is kept because TearDown needs it to free m_font from the context.
    void SetUp() override
    {
        m_font = Tahoma();
        m_old = SelectObject(m_canvas.dc(), m_font);
        m_canvas.Fill(RGB(255, 255, 255));
        SetBkMode(m_canvas.dc(), TRANSPARENT);
        SetTextColor(m_canvas.dc(), RGB(0, 0, 0));
    }
    // The order matters: a font still selected into a context would not be gone after
    // DeleteObject.
    void TearDown() override
    {
        SelectObject(m_canvas.dc(), m_old);
        DeleteObject(m_font);
    }
    // Measures with whatever font is selected at the moment, so selecting the bold face changes
    // its results. The text ends at its first zero byte.
    SIZE Extent(const char* text) const
    {
        SIZE size{};
        GetTextExtentPoint32(m_canvas.dc(), text, static_cast<int>(std::strlen(text)), &size);
        return size;
    }

    // Ink takes the size as arguments, so the 200 and 40 in the tests must follow this canvas.
    DibCanvas m_canvas{200, 40};
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(TextTest, TheRegisteredTahomaResolvesWithTahomaMetrics)
{
    char face[LF_FACESIZE] = {};
    GetTextFace(m_canvas.dc(), sizeof(face), face);
    EXPECT_STREQ(face, "Tahoma");
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(m_canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 13);
    EXPECT_LE(tm.tmHeight, 15);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set for variable-pitch faces";
    // Two letters measure exactly twice one, so advances are whole pixels and nothing is added
    // between equal letters. The ranges leave some room for the font that is actually found.
    const SIZE x = Extent("X"), xx = Extent("XX");
    EXPECT_EQ(x.cy, tm.tmHeight);
    EXPECT_GE(x.cx, 5);
    EXPECT_LE(x.cx, 8);
    EXPECT_EQ(xx.cx, 2 * x.cx);
    EXPECT_EQ(Extent("").cx, 0);

    const LONG normalWidth = Extent("Quorix").cx;
    HFONT bold = Tahoma(85, FW_BOLD);
    SelectObject(m_canvas.dc(), bold);
    EXPECT_GT(Extent("Quorix").cx, normalWidth) << "the bold face is used";
    // The fixture's font goes back in before the bold one is deleted.
    SelectObject(m_canvas.dc(), m_font);
    DeleteObject(bold);
}

TEST_F(TextTest, DrawTextPlacesSingleLinesByTheAlignmentFlags)
{
    const char* text = "Quorix";
    const SIZE size = Extent(text);
    struct Case {
        UINT format;
        LONG expectedLeft;
    };
    RECT rc{20, 0, 180, 40};
    // The rectangle is 160 wide. A text of 30 pixels would start at 20 when left-aligned, at 20 +
    // 130 / 2 = 85 when centred and at 150 when right-aligned.
    const Case cases[] = {{DT_LEFT, 20}, {DT_CENTER, 20 + (160 - size.cx) / 2}, {DT_RIGHT, 180 - size.cx}};
    for (const Case& c : cases) {
        m_canvas.Fill(RGB(255, 255, 255));
        // DT_VCENTER works only together with DT_SINGLELINE.
        const int offset = DrawText(m_canvas.dc(), text, -1, &rc, c.format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        const RECT ink = Ink(m_canvas, 200, 40, RGB(255, 255, 255));
        // Ink starts within a pixel or two of the cell (side bearings) and stays inside it.
        EXPECT_GE(ink.left, c.expectedLeft - 1) << c.format;
        EXPECT_LE(ink.left, c.expectedLeft + 2) << c.format;
        EXPECT_LE(ink.right, c.expectedLeft + size.cx + 1) << c.format;
        const int top = (40 - size.cy) / 2;
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, top + size.cy);
        EXPECT_EQ(offset, top + size.cy) << "vertically centred text returns its bottom";
    }
    // DT_CALCRECT draws nothing and resizes the rectangle. It starts as one pixel, so the measured
    // size cannot come from the input.
    RECT calc{5, 5, 6, 6};
    EXPECT_EQ(DrawText(m_canvas.dc(), text, -1, &calc, DT_CALCRECT | DT_SINGLELINE), size.cy);
    EXPECT_EQ(calc.right - calc.left, size.cx);
    EXPECT_EQ(calc.bottom - calc.top, size.cy);
}

TEST_F(TextTest, EllipsesAndPrefixesShapeTheDrawnText)
{
    const char* longText = "A rather long title that cannot fit";
    RECT rc{0, 0, 80, 20};
    // Clipping is switched off, so the ellipsis is the one thing that can keep the ink within 80
    // pixels. The lower limit of 50 makes sure that the text is not cut far more than needed.
    DrawText(m_canvas.dc(), longText, -1, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
    RECT ink = Ink(m_canvas, 200, 40, RGB(255, 255, 255));
    EXPECT_LE(ink.right, 81) << "the ellipsis keeps unclipped text inside the rectangle";
    EXPECT_GT(ink.right, 50);

    m_canvas.Fill(RGB(255, 255, 255));
    DrawText(m_canvas.dc(), longText, -1, &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    ink = Ink(m_canvas, 200, 40, RGB(255, 255, 255));
    EXPECT_GT(ink.right, 100) << "without the ellipsis NOCLIP text runs on";

    // "&P" underlines P and draws no ampersand; "&&" draws one.
    RECT calc{0, 0, 0, 0};
    DrawText(m_canvas.dc(), "&Play", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, Extent("Play").cx);
    DrawText(m_canvas.dc(), "&Play", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right, Extent("&Play").cx);
    DrawText(m_canvas.dc(), "R&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, Extent("R&B").cx);

    // Word breaks stack lines of the font's height.
    RECT wrap{0, 0, Extent("word word").cx + 1, 0};
    EXPECT_EQ(DrawText(m_canvas.dc(), "word word word word", -1, &wrap, DT_CALCRECT | DT_WORDBREAK), 2 * Extent("w").cy);
}

// One pass gives each byte the width through its character: what the prefixes measure
// in plain text and in text of several bytes a character; widths that grow through text
// written right to left and shaped.
TEST_F(TextTest, ExtentsOfEveryCharacterAreTheWidthsThroughIt)
{
    const std::string texts[] = {"Mix of words", "Caf\xC3\xA9 \xE2\x99\xAB \xF0\x9F\x8E\xB5!",
                                 "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 abc"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // 0xD9 begins the text written right to left; the other two texts begin with plain
        // letters.
        const bool shaped = text[0] == '\xD9';
        std::vector<int> through(text.size());
        int fit = -1;
        SIZE size{};
        // fit receives the number of bytes whose width stays within 20 pixels, and through
        // receives the width up to each byte. All three texts are wider than 20 pixels, so fit
        // must fall inside them.
        ASSERT_TRUE(GetTextExtentExPointA(m_canvas.dc(), text.data(), static_cast<int>(text.size()), 20, &fit,
                                          through.data(), &size));
        EXPECT_NEAR(size.cx, Extent(text.c_str()).cx, shaped ? 2 : 0);
        EXPECT_NEAR(through.back(), size.cx, shaped ? 2 : 0);
        EXPECT_GT(fit, 0);
        EXPECT_LT(fit, static_cast<int>(text.size()));
        for (size_t end = 1; end <= text.size(); ++end) {
            // UTF-8 continuation bytes have the form 10xxxxxx. If the next byte is one, this
            // prefix would end in the middle of a character and could not be measured alone.
            if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                continue;  // within a character
            // Ties the two results together: a prefix is counted as fitting exactly when its width
            // is at most 20.
            EXPECT_EQ(through[end - 1] <= 20, static_cast<int>(end) <= fit) << end;
            // Shaped letters change form with their neighbours, so a prefix measured alone can
            // differ from the same letters inside the text. There the widths are only required not
            // to shrink.
            if (shaped)
                EXPECT_GE(through[end - 1], end > 1 ? through[end - 2] : 0) << end;
            else
                EXPECT_EQ(through[end - 1], Extent(text.substr(0, end).c_str()).cx) << end;
        }
    }
    // A byte that starts no character counts as one.
    const char broken[] = "a\xFF" "b";
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. Rising widths show that the stray byte takes up room of its own, and null is accepted
    // for the results not wanted.
    std::vector<int> through(3);
    ASSERT_TRUE(GetTextExtentExPointA(m_canvas.dc(), broken, 3, 0, nullptr, through.data(), nullptr));
    EXPECT_LT(through[0], through[1]);
    EXPECT_LT(through[1], through[2]);
}

TEST_F(TextTest, OpaqueBackgroundsFillTheTextCell)
{
    SetBkMode(m_canvas.dc(), OPAQUE);
    SetBkColor(m_canvas.dc(), RGB(0, 0, 255));
    TextOut(m_canvas.dc(), 10, 5, "ii", 2);
    const SIZE size = Extent("ii");
    // The cell covers size.cx columns from 10 and size.cy rows from 5. The check takes its first
    // and last pixels and the first one to the right of it.
    EXPECT_EQ(m_canvas.Color(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(m_canvas.Color(10 + size.cx - 1, 5 + size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(m_canvas.Color(10 + size.cx, 5), RGB(255, 255, 255));

    // ExtTextOut with ETO_OPAQUE and no text is the solid fill.
    const RECT fill{50, 10, 53, 12};
    SetBkColor(m_canvas.dc(), RGB(9, 8, 7));
    ExtTextOut(m_canvas.dc(), 0, 0, ETO_OPAQUE, &fill, "", 0, nullptr);
    EXPECT_EQ(m_canvas.Color(52, 11), RGB(9, 8, 7));
    EXPECT_EQ(m_canvas.Color(53, 11), RGB(255, 255, 255));
}

TEST_F(TextTest, PathCompactPathKeepsTheFileNameAndTheStartOfThePath)
{
    // The call shortens the path in place, so it needs a writable buffer.
    char path[MAX_PATH];
    std::strcpy(path, "/home/user/Music/Some Artist/Some Album/01 - First Song.mp3");
    const std::string original = path;
    ASSERT_TRUE(PathCompactPath(m_canvas.dc(), path, 1000));
    EXPECT_EQ(path, original) << "a path that fits is left alone";

    // The limit is measured from a plausible result, so it fits whatever widths the font has.
    const UINT width = static_cast<UINT>(Extent("/home/user/.../01 - First Song.mp3").cx);
    ASSERT_TRUE(PathCompactPath(m_canvas.dc(), path, width));
    const std::string shortened = path;
    EXPECT_NE(shortened.find("..."), std::string::npos);
    // The file name must be the very end of the result. In the next line, rfind with position 0
    // tests for a beginning, so a result of 0 means that the path starts with /home.
    EXPECT_EQ(shortened.rfind("/01 - First Song.mp3"), shortened.size() - std::strlen("/01 - First Song.mp3"));
    EXPECT_EQ(shortened.rfind("/home", 0), 0u);
    EXPECT_LE(Extent(path).cx, static_cast<LONG>(width));

    // The buffer was shortened above and is filled again before the failing case.
    std::strcpy(path, original.c_str());
    EXPECT_FALSE(PathCompactPath(m_canvas.dc(), path, 3));
    EXPECT_EQ(path, original) << "a path that cannot fit is left as it was";
}

TEST_F(TextTest, TextInsideAPathBecomesARegionAroundTheGlyphs)
{
    // From here to EndPath the drawing calls record outlines and leave the pixels alone.
    ASSERT_TRUE(BeginPath(m_canvas.dc()));
    RECT rc{10, 10, 190, 40};
    DrawText(m_canvas.dc(), "OSD", -1, &rc, DT_SINGLELINE | DT_NOPREFIX);
    ASSERT_TRUE(EndPath(m_canvas.dc()));
    EXPECT_EQ(Ink(m_canvas, 200, 40, RGB(255, 255, 255)).right, 0) << "nothing is drawn while recording";
    HRGN region = PathToRegion(m_canvas.dc());
    ASSERT_NE(region, nullptr);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    const SIZE size = Extent("OSD");
    // The region follows the outlines of the letters, so it has to lie within the text cell that
    // starts at (10, 10).
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 10 + size.cx + 1);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 10 + size.cy);
    DeleteObject(region);
    EXPECT_EQ(PathToRegion(m_canvas.dc()), nullptr) << "the path is used up";
}

TEST(Font, BoldTextCarriesClearlyMoreInkInEveryFace)
{
    // Tahoma's registered bold member only widens the letters; the other face has a true bold.
    const char* const text = "General 5 sec";
    for (const char* face : {"Tahoma", "Arial"}) {
        long long ink[2] = {};
        for (int bold = 0; bold < 2; ++bold) {
            // A fresh canvas for each weight keeps the two sums apart.
            DibCanvas canvas(200, 24);
            canvas.Fill(RGB(255, 255, 255));
            LOGFONTA lf{};
            // The same height that Tahoma() computes for 8.5 points.
            lf.lfHeight = -11;
            lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
            std::strcpy(lf.lfFaceName, face);
            const HFONT font = CreateFontIndirect(&lf);
            const HGDIOBJ old = SelectObject(canvas.dc(), font);
            SetBkMode(canvas.dc(), TRANSPARENT);
            TextOutA(canvas.dc(), 4, 4, text, static_cast<int>(std::strlen(text)));
            SelectObject(canvas.dc(), old);
            DeleteObject(font);
            // Adds up darkness: a black pixel counts 255, white 0 and a grey edge pixel something
            // between. One channel is enough for black text on white.
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 200; ++x)
                    ink[bold] += 255 - GetGValue(canvas.Color(x, y));
        }
        // Bold needs more than a quarter extra: with 1000 for the normal weight, 1250 would still
        // fail.
        EXPECT_GT(ink[1], ink[0] * 5 / 4) << face;
    }
}

// Each stock font is made on its first use, with its own face, pitch and
// weight, and stays the same object.
TEST(Font, StockFontsComeWithTheirFacesAndStay)
{
    struct Case {
        int index;
        const char* face;
        BYTE pitch;
        LONG weight;
    };
    const Case cases[] = {
        {DEFAULT_GUI_FONT, "Tahoma", VARIABLE_PITCH, FW_NORMAL},  {SYSTEM_FONT, "System", VARIABLE_PITCH, FW_BOLD},
        {DEVICE_DEFAULT_FONT, "System", VARIABLE_PITCH, FW_BOLD}, {ANSI_VAR_FONT, "MS Sans Serif", VARIABLE_PITCH, FW_NORMAL},
        {ANSI_FIXED_FONT, "Courier New", FIXED_PITCH, FW_NORMAL}, {OEM_FIXED_FONT, "Courier New", FIXED_PITCH, FW_NORMAL},
        {SYSTEM_FIXED_FONT, "Courier New", FIXED_PITCH, FW_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const HGDIOBJ font = GetStockObject(c.index);
        ASSERT_NE(font, nullptr);
        // Asking twice must give the same handle, not an equal font made anew.
        EXPECT_EQ(GetStockObject(c.index), font);
        LOGFONTA lf{};
        // GetObject returns the number of bytes it wrote, so the full size shows that the whole
        // structure was filled.
        ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, c.face);
        // The two low bits hold the pitch, and the bits above them the family, which is not
        // compared.
        EXPECT_EQ(lf.lfPitchAndFamily & 0x03, c.pitch);
        EXPECT_EQ(lf.lfWeight, c.weight);
    }
    // Both have the same face, pitch and weight in the table above, yet each index must have an
    // object of its own.
    EXPECT_NE(GetStockObject(ANSI_FIXED_FONT), GetStockObject(OEM_FIXED_FONT));
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
}

TEST(Font, EnumerationListsTheRegisteredFacesAndStopsWhenAsked)
{
    HDC dc = CreateCompatibleDC(nullptr);
    DeleteObject(Tahoma());  // make sure the faces are registered
    LOGFONTA lf{};
    lf.lfCharSet = ANSI_CHARSET;
    struct Seen {
        bool tahoma = false;
        int calls = 0;
    } seen;
    // Captures nothing, so it converts to the plain function pointer that the call takes, and its
    // state travels in the LPARAM. The |= keeps an earlier match when later faces differ, and
    // returning 1 asks for the next face.
    auto callback = [](const LOGFONTA* f, const TEXTMETRICA*, DWORD type, LPARAM l) -> int {
        auto* s = reinterpret_cast<Seen*>(l);
        ++s->calls;
        s->tahoma |= std::strcmp(f->lfFaceName, "Tahoma") == 0 && type == TRUETYPE_FONTTYPE;
        return 1;
    };
    EnumFontFamiliesEx(dc, &lf, callback, reinterpret_cast<LPARAM>(&seen), 0);
    EXPECT_TRUE(seen.tahoma);
    EXPECT_GT(seen.calls, 1);

    int calls = 0;
    auto stop = [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM l) -> int {
        ++*reinterpret_cast<int*>(l);
        return 0;
    };
    // The enumeration returns the callback's last result. The single call shows that 0 ends it at
    // once, though the run above found more than one face.
    EXPECT_EQ(EnumFontFamiliesEx(dc, &lf, stop, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1);
    DeleteDC(dc);
}

}  // namespace

namespace {

TEST(Font, SymbolFacesDrawTheUnicodeCharactersOfTheirByteCodes)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // Measures a text in a given face at a fixed height. It puts the old font back and deletes its
    // own, so the calls do not affect one another.
    auto extent = [&](const char* face, const char* text) {
        LOGFONTA lf{};
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, face);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        return size.cx;
    };
    // The playlist's marks: 'p' in Symbol is pi, 0xE1 and 0xE2 in Wingdings are arrows.
    EXPECT_EQ(extent("Symbol", "p"), extent("DejaVu Sans", "\u03C0"));
    // Equal widths stand in for equal glyphs: the byte code in the symbol face must measure the
    // same as the Unicode character in DejaVu Sans.
    EXPECT_EQ(extent("Symbol", "g"), extent("DejaVu Sans", "\u03B3"));
    EXPECT_EQ(extent("Wingdings", "\xE1"), extent("DejaVu Sans", "\u2191"));
    EXPECT_GT(extent("Wingdings", "\xE2"), 0);
    DeleteDC(dc);
}

}  // namespace
