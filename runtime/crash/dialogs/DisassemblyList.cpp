#include "runtime/crash/dialogs/DisassemblyList.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Text.h"

#include <cstring>

DisassemblyList::DisassemblyList(X86Disassembler& disassembler) : m_disassembler(disassembler)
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
    m_ownsFont = m_font != nullptr;
    if (!m_font)
        m_font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    return m_font;
}

int DisassemblyList::GetItemHeight(size_t item) const
{
    return static_cast<int>(m_disassembler.GetLineCount(item)) * kLineHeight;
}

void DisassemblyList::DrawItem(HDC dc, const RECT& rect, size_t item)
{
    if (m_disassembler.IsFaultInstruction(item)) {
        HBRUSH brush = CreateSolidBrush(kFaultColor);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    const HGDIOBJ oldFont = SelectObject(dc, GetFont());
    const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    uint32_t cookie = static_cast<uint32_t>(item << 16);
    char line[512];
    for (int y = rect.top; cookie >> 16 == item && m_disassembler.GetListingLine(cookie, line, sizeof line);
         y += kLineHeight)
        TextOut(dc, rect.left, y, line, static_cast<int>(std::strlen(line)));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    SelectObject(dc, oldFont);
}
