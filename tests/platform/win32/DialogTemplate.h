/*
 * Lays out a dialog template in memory, low byte first, for calls that take a template pointer.
 * The constructor writes the header and font, then each Item call appends one control and raises
 * the count kept in the header. Take data() after the last Item, because a growing vector may move
 * its bytes.
 */
#pragma once
// Dialog templates in the resource layout, built for tests.

#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace quorix::test {

class DialogTemplate {
public:
    DialogTemplate(DWORD style, short x, short y, short cx, short cy, const std::string& title)
    {
        Dword(style | 0x40);  // DS_SETFONT
        Dword(0);
        m_countAt = m_bytes.size();
        Word(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // the dialog class
        String(title);
        Word(8);
        String("Tahoma");
    }
    DialogTemplate& Item(const std::string& cls, DWORD style, short x, short y, short cx, short cy, WORD id,
                         const std::string& text)
    {
        // A control's record must start on a four-byte boundary, so a buffer of 58 bytes is padded
        // to 60.
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style), Dword(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(id);
        String(cls);
        String(text);
        Word(0);
        // Raises only the low byte of the count word, which leaves room for 255 controls.
        ++m_bytes[m_countAt];
        return *this;
    }
    const BYTE* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    void Word(WORD w)
    {
        m_bytes.push_back(static_cast<BYTE>(w));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d)
    {
        Word(static_cast<WORD>(d));
        Word(static_cast<WORD>(d >> 16));
    }
    void String(const std::string& s)
    {
        // The cast to BYTE stops sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
        for (char c : s)
            Word(static_cast<BYTE>(c));
        Word(0);
    }
    std::vector<BYTE> m_bytes;
    size_t m_countAt = 0;
};

}  // namespace quorix::test
