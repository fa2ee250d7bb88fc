/*
 * Checks that a map image holds only registered colours and reports the first few that do not
 * belong. Colours are registered with AddColor before Check runs, which scans the pixels once and
 * keeps its verdict for the flag getters. The map and the error list are held by reference and
 * pointer, so both must outlive the checker.
 */
#include "skin/manager/loading/SkinMapCheck.h"

#include "platform/win32/Gdi.h"
#include "runtime/text/Conversions.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinLoadMessage.h"

#include <algorithm>
#include <unordered_set>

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
    // Starts afresh, so Check can be repeated after more colours are added. With no colours
    // registered, a map without pixels passes, while a map with pixels fails because all its
    // colours are stray.
    m_bValid = true;
    // A map without pixels gives no part a place.
    if (!m_Colors.empty() && !m_Map.IsValid()) {
        if (m_pErrors)
            AddSkinLoadMessage(*m_pErrors, &m_Map, "%s - Regioncreation failed: (%s)", m_strName.GetString(),
                               ColorToHtml(m_Colors.front()).GetString());
        m_bValid = false;
    }
    if (m_bValid) {
        const std::vector<COLORREF> stray = StrayColors();
        if (!stray.empty()) {
            m_bValid = false;
            if (m_pErrors)
                AddSkinLoadMessage(*m_pErrors, &m_Map, "%s - Map contains invalid color: %s", m_strName.GetString(),
                                   StrayColorsText(stray).GetString());
        }
    }
    m_bChecked = true;
    return m_bValid;
}

// One pass over the pixels: maps hold long runs of one colour, so the last
// colour found is tried first.
std::vector<COLORREF> SkinMapCheck::StrayColors() const
{
    std::vector<COLORREF> stray;
    if (!m_Map.IsValid())
        return stray;
    const CxImage& image = m_Map.GetImage();
    const long width = m_Map.GetWidth(), height = m_Map.GetHeight();
    std::unordered_set<COLORREF> seen;
    // No pixel can equal this value, as a COLORREF made from RGB has a zero top byte; the first
    // pixel is therefore looked up properly.
    COLORREF last = CLR_INVALID;
    bool lastAllowed = false;
    for (long y = 0; y < height; ++y) {
        // The library counts rows from the bottom.
        const long row = height - 1 - y;
        for (long x = 0; x < width; ++x) {
            const COLORREF color = CxImage::RGBQUADtoRGB(image.GetPixelColor(x, row, false));
            if (color != last) {
                last = color;
                lastAllowed = std::find(m_Colors.begin(), m_Colors.end(), color) != m_Colors.end();
            }
            // The set keeps a colour from being listed twice when it turns up again in a later
            // run.
            if (!lastAllowed && seen.insert(color).second)
                stray.push_back(color);
        }
    }
    return stray;
}

CString SkinMapCheck::StrayColorsText(const std::vector<COLORREF>& stray)
{
    CString joined;
    // Walks back from the end: strays met as A, B, C, D are listed as D, C, B and then "...".
    for (size_t i = 0; i < stray.size() && i < kListedStrayColors; ++i)
        joined += "(" + ColorToHtml(stray[stray.size() - 1 - i]) + "), ";
    if (stray.size() > kListedStrayColors)
        joined += "...";
    else
        joined.TrimRight(", ");
    return joined;
}
