/*
 * Builds the template by appending to one byte vector: the constructor writes the header, then
 * each Item call adds a control and rewrites the count in that header. Numbers and texts all pass
 * through Word, low byte first, so the layout does not depend on the host's byte order.
 */
#include "platform/win32/window/DialogTemplate.h"

#include <QString>

namespace quorix::win {

namespace {

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT
// The style and extended style come first, 4 + 4 bytes.
constexpr size_t kCountOffset = 8;

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, short x, short y, short cx, short cy, const std::string& title,
                               WORD pointSize, const std::string& face)
{
    // The font bit is forced because the point size and face are always written; without it a
    // reader would take them for item data.
    Dword(style | kSetFont);
    Dword(0);
    Word(0);  // the item count, kept up to date by Item
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    String(title);
    Word(pointSize);
    String(face);
}

DialogTemplate& DialogTemplate::Item(const std::string& className, DWORD style, short x, short y, short cx, short cy,
                                     WORD id, const std::string& text, DWORD exStyle)
{
    // Items start on a 4-byte boundary: at size 50, two zero bytes are added.
    while (m_bytes.size() % 4)
        m_bytes.push_back(0);
    Dword(style);
    Dword(exStyle);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(id);
    String(className);
    String(text);
    Word(0);  // no creation data
    ++m_count;
    // 300 items are stored as 0x2C, 0x01.
    m_bytes[kCountOffset] = static_cast<BYTE>(m_count);
    m_bytes[kCountOffset + 1] = static_cast<BYTE>(m_count >> 8);
    return *this;
}

void DialogTemplate::Word(WORD value)
{
    m_bytes.push_back(static_cast<BYTE>(value));
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
}

void DialogTemplate::Dword(DWORD value)
{
    Word(static_cast<WORD>(value));
    Word(static_cast<WORD>(value >> 16));
}

void DialogTemplate::String(const std::string& text)
{
    // A character beyond 16 bits takes two words, a surrogate pair; an empty text is just the
    // ending zero.
    for (const char16_t unit : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String())
        Word(static_cast<WORD>(unit));
    Word(0);
}

}  // namespace quorix::win
