/*
 * Enumerates the screen's TrueType faces into a sorted vector and finds positions in it by face
 * name. Fill has to run before Find can match anything.
 */
#include "dialogs/options/FontFaceList.h"

#include "platform/win32/gdi/Font.h"
#include "platform/win32/gdi/FontTypes.h"
#include "platform/win32/window/WindowPaint.h"

#include <algorithm>
#include <strings.h>

namespace {

int CALLBACK EnumFontFacesProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM user)
{
    // Other font types are passed over; the return value of 1 keeps the enumeration going, where 0
    // would end it.
    if (fontType & TRUETYPE_FONTTYPE) {
        // The enumeration passes an ENUMLOGFONTEXA, whose first member is the LOGFONTA, so the
        // cast reaches the full name.
        const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
        reinterpret_cast<std::vector<FontFace>*>(user)->push_back(
            FontFace{CString(font->lfFaceName), CString(reinterpret_cast<const char*>(full->elfFullName))});
    }
    return 1;
}

}  // namespace

void FontFaceList::Fill()
{
    // An enumeration that found nothing is repeated at the next call.
    if (!m_faces.empty())
        return;
    const HDC screen = ::GetDC(nullptr);
    LOGFONTA wanted{};
    wanted.lfCharSet = ANSI_CHARSET;
    ::EnumFontFamiliesExA(screen, &wanted, EnumFontFacesProc, reinterpret_cast<LPARAM>(&m_faces), 0);
    ::ReleaseDC(nullptr, screen);
    SortByFullName(m_faces);
}

int FontFaceList::Find(const CString& faceName) const
{
    // Several entries may share a face name; the first in full-name order wins.
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i].faceName.CompareNoCase(faceName) == 0)
            return static_cast<int>(i);
    return -1;
}

void FontFaceList::SortByFullName(std::vector<FontFace>& faces)
{
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        return ::strcasecmp(a.fullName, b.fullName) < 0;
    });
}
