/*
 * Draws each instruction as a block of text lines kLineHeight apart and supplies the font for it.
 * GetFont makes the font on first use and keeps it; list boxes are given the same handle, so this
 * object must outlive their use of it. The instructions are held by reference and must outlive it
 * too.
 */
#include "runtime/crash/dialogs/DisassemblyList.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"


DisassemblyList::DisassemblyList(const std::vector<ListedInstruction>& instructions)
    : m_instructions(instructions)
{
}

DisassemblyList::~DisassemblyList()
{
    if (m_ownsFont)
        DeleteObject(m_font);
}

HFONT DisassemblyList::GetFont()
{
    if (m_font)
        return m_font;
    m_font = CreateFont(10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Lucida Console");
    // Set before the fallback, so the destructor deletes only a font made here, not the stock one.
    m_ownsFont = m_font != nullptr;
    if (!m_font)
        m_font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    return m_font;
}

int DisassemblyList::GetItemHeight(size_t item) const
{
    return static_cast<int>(m_instructions[item].lines.size()) * kLineHeight;
}

void DisassemblyList::DrawItem(HDC dc, const RECT& rect, size_t item)
{
    const ListedInstruction& instruction = m_instructions[item];
    if (instruction.fault) {
        HBRUSH brush = CreateSolidBrush(kFaultColor);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    const HGDIOBJ oldFont = SelectObject(dc, GetFont());
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    // An opaque background would paint over the fault colour behind the text.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    int y = rect.top;
    for (const std::string& line : instruction.lines) {
        TextOut(dc, rect.left, y, line.c_str(), static_cast<int>(line.size()));
        y += kLineHeight;
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    SelectObject(dc, oldFont);
}
