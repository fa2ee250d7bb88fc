#include "skin/manager/loading/SkinMapCheck.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/Region.h"
#include "runtime/text/Conversions.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinLoadMessage.h"

#include <algorithm>
#include <deque>

namespace {

constexpr size_t kListedStrayColors = 3;

}  // namespace

SkinMapCheck::SkinMapCheck(CStringArray* errors, const CString& mapName, CBitmap_Skin_Map& map)
    : m_pErrors(errors), m_strName(mapName), m_Map(map)
{
}

void SkinMapCheck::AddColor(COLORREF color)
{
    m_Colors.push_back(color);
}

bool SkinMapCheck::Check()
{
    m_bValid = true;
    HRGN covered = nullptr;
    RECT coveredBox{};
    if (!m_Colors.empty() && !m_Map.CreateRegion(m_Colors, covered, coveredBox, nullptr)) {
        if (m_pErrors)
            AddSkinLoadMessage(*m_pErrors, &m_Map, "%s - Regioncreation failed: (%s)", m_strName.GetString(),
                               ColorToHtml(m_Colors.front()).GetString());
        m_bValid = false;
    }
    if (!covered)
        covered = CreateRectRgn(0, 0, 0, 0);

    if (m_bValid) {
        const HRGN stray = CreateRectRgn(0, 0, m_Map.GetWidth(), m_Map.GetHeight());
        RECT box{};
        if (CombineRgn(stray, stray, covered, RGN_XOR) != NULLREGION && GetRgnBox(stray, &box) != NULLREGION) {
            m_bValid = false;
            if (m_pErrors) {
                const CString colors = StrayColorsText(stray);
                if (colors.IsEmpty())
                    AddSkinLoadMessage(*m_pErrors, &m_Map, "%s - Map contains invalid color:", m_strName.GetString());
                else
                    AddSkinLoadMessage(*m_pErrors, &m_Map, "%s - Map contains invalid color: %s",
                                       m_strName.GetString(), colors.GetString());
            }
        }
        DeleteObject(stray);
    }
    DeleteObject(covered);
    m_bChecked = true;
    return m_bValid;
}

CString SkinMapCheck::StrayColorsText(HRGN stray) const
{
    // Every pixel of the stray region counts, wherever it lies in the image.
    std::deque<CString> unique;
    RECT box{};
    GetRgnBox(stray, &box);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            RGBQUAD pixel{};
            if (!PtInRegion(stray, x, y) || !m_Map.GetPixelColor(x, y, pixel))
                continue;
            const CString text = ColorToHtml(CxImage::RGBQUADtoRGB(pixel));
            if (std::find(unique.begin(), unique.end(), text) == unique.end())
                unique.push_front(text);
        }
    }
    CString joined;
    for (size_t i = 0; i < unique.size() && i < kListedStrayColors; ++i)
        joined += "(" + unique[i] + "), ";
    if (unique.size() > kListedStrayColors)
        joined += "...";
    else
        joined.TrimRight(", ");
    return joined;
}
