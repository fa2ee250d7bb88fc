/*
 * Types formats into the format editor and checks which part of the window is repainted. The
 * pixels below a field are captured while its format has no nested part, then compared after a
 * nested format is entered and after it is removed. Between the steps only pending areas are
 * painted, so an area the editor forgot to invalidate shows up as a wrong picture.
 */
#include "dialogs/FormaterDialog.h"

#include "platform/win32/Gdi.h"
#include "runtime/drawing/FontUtils.h"
#include "runtime/drawing/TextMeasure.h"
#include "tests/dialogs/options/OptionsAppFixture.h"

#include <vector>

namespace {

class FormaterDialogTest : public OptionsAppFixture {};

// RDW_INVALIDATE is left out on purpose of the flags: only what the editor itself marked is
// painted, which is what the test measures.
void RepaintAll(CWnd& window) { ::RedrawWindow(window.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Reads row by row with the right and bottom edges excluded, so two captures of one area compare
// pixel for pixel.
std::vector<COLORREF> Pixels(CWnd& window, const RECT& area)
{
    std::vector<COLORREF> pixels;
    const HDC dc = ::GetDC(window.m_hWnd);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window.m_hWnd, dc);
    return pixels;
}

TEST_F(FormaterDialogTest, AFormatChangeRepaintsItsNestingLinesAndLeavesTheRestOfTheEditorAlone)
{
    RunStages({WhenClosed([] {
        CFormaterDialog editor;
        editor.SetStrings("By album", "", "%title");
        editor.Create(GQuorixWnd);
        ASSERT_TRUE(editor.IsCreated());
        RepaintAll(editor);

        // The rows under the group-head field from its second nesting line down.
        CFont font;
        CreatePointFontEx(font, 85, "Tahoma", false, false, false);
        const int line = MeasureText("X", static_cast<HFONT>(font.GetSafeHandle())).cy;
        const RECT field = editor.GetField(1).GetRect();
        const RECT deeper{field.left + 4, field.top + 20 + line, field.right - 4, editor.GetCaption(2).GetRect().top};
        const std::vector<COLORREF> blank = Pixels(editor, deeper);

        editor.GetField(1).SetText("%artist - $if(%year!=<?>;%year;none)");
        RECT invalid{};
        // Asked before the repaint, since painting empties the update region; FALSE leaves the
        // background unerased.
        ASSERT_TRUE(::GetUpdateRect(editor.m_hWnd, &invalid, FALSE));
        EXPECT_GE(invalid.top, field.bottom) << "the keystroke repaints below the field, not the whole editor";
        EXPECT_LE(invalid.bottom, editor.GetCaption(2).GetRect().top);
        RepaintAll(editor);
        EXPECT_NE(Pixels(editor, deeper), blank) << "the nested part is drawn a line lower";
        EXPECT_STREQ(editor.GetCaption(1).GetText(), "Grouphead-Format: Artist - Year");

        editor.GetField(1).SetText("%artist");
        RepaintAll(editor);
        // Equality with the first capture shows that the lines drawn for the nested format were
        // erased.
        EXPECT_EQ(Pixels(editor, deeper), blank) << "no nested part left behind";
        editor.DestroyWindow();
    })});
    EXPECT_FALSE(unfinished);
}

}  // namespace
