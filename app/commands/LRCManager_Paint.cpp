// The runner's progress: the heading split into the done and the open part,
// and the commands around the running one.
#include "app/commands/LRCManager.h"

#include "app/commands/CommandLine.h"
#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/Gdi.h"
#include "runtime/drawing/TextMeasure.h"
#include "skin/controls/images/AFMemoryDC.h"
#include "skin/controls/SkinControlsServices.h"

namespace {

// Indices resolved through the skin at each paint, while the grey below is fixed.
constexpr int kDoneColor = 52;
constexpr int kOpenColor = 53;
const COLORREF kGrey = RGB(78, 78, 78);

// Lays the text out in the whole rectangle but shows only the part inside the clip, so two calls
// with adjoining clips give one heading in two colours.
void DrawClipped(HDC dc, const CString& text, RECT rect, const RECT& clip, COLORREF color)
{
    SkinControlsServices& skin = GetSkinControlsServices();
    skin.PushClipRgn(dc, CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom));
    SetTextColor(dc, color);
    DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP);
    // The popped region belongs to this function and must be deleted, or each call would leak one.
    if (HRGN popped = skin.PopClipRgn(dc))
        DeleteObject(popped);
}

// Shortens the text by the font selected in the context, so the caller must select that font
// first.
void DrawCommand(HDC dc, const CString& text, int left, int top, int width, int height, COLORREF color)
{
    RECT rect{left, top, left + width, top + height};
    const CString shortened = ShortenPathToWidth(text, width, dc);
    SetTextColor(dc, color);
    DrawTextA(dc, shortened, -1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP);
}

}  // namespace

// Centres the heading across, and 3 pixels below a third of the height. A 300 by 120 client area
// at the origin and a 100 by 20 text give left 100 and top 33.
RECT LRCManager::HeadingRect(SIZE size) const
{
    const int width = m_client.right - m_client.left;
    const int height = m_client.bottom - m_client.top;
    const int left = m_client.left + (width / 2 - size.cx / 2);
    const int top = m_client.top + (height / 3 - size.cy / 2) + 3;
    return RECT{left, top, left + size.cx, top + size.cy};
}

void LRCManager::OnPaint()
{
    CPaintDC paint(this);
    AFMemoryDC dc(&paint);
    PaintSkin(&dc);
    const HDC hdc = dc.GetSafeHdc();
    SetBkMode(hdc, TRANSPARENT);
    const HFONT fallback = static_cast<HFONT>(GetFont());
    const HGDIOBJ previousFont = SelectObject(hdc, m_bigFont.GetFont() ? m_bigFont.GetFont() : fallback);

    const CString heading = Heading();
    const SIZE size = MeasureTextOnDC(heading, hdc);
    const RECT rect = HeadingRect(size);
    const int count = m_commands->GetSize();
    // The running command already counts as executed: at the third of four, a heading 200 wide
    // splits at 150. An empty list puts the split at the left edge.
    const int split = rect.left + (count > 0 ? static_cast<int>(static_cast<long long>(size.cx) * m_executedCount / count) : 0);
    SkinControlsServices& skin = GetSkinControlsServices();
    DrawClipped(hdc, heading, rect, RECT{rect.left, rect.top, split, rect.bottom}, skin.GetColor(kDoneColor));
    DrawClipped(hdc, heading, rect, RECT{split, rect.top, rect.right, rect.bottom}, skin.GetColor(kOpenColor));

    // Without the small font the commands are drawn in the heading's font.
    if (m_smallFont.GetFont())
        SelectObject(hdc, m_smallFont.GetFont());
    const int lineHeight = MeasureTextOnDC("Ag", hdc).cy;
    // The three lines start half a heading height apart: with a height of 20, at 20, 30 and 40
    // below the heading's top.
    DrawCommand(hdc, m_previousText, rect.left, rect.top + size.cy, size.cx, lineHeight, kGrey);
    DrawCommand(hdc, m_currentText, rect.left, rect.top + size.cy + size.cy / 2, size.cx, lineHeight,
                skin.GetColor(kDoneColor));
    DrawCommand(hdc, m_nextText, rect.left, rect.top + 2 * size.cy, size.cx, lineHeight, kGrey);
    SelectObject(hdc, previousFont);
}
