/*
 * Holds a bitmap of 1, 4, 8 or 24 bits per pixel and edits it in memory. Pixel rows lie bottom
 * first and are padded to 4 bytes, while the optional alpha and selection planes have one unpadded
 * byte per pixel in the same row order; an empty vector means no plane. Create sets up size, row
 * length and buffers, and the other methods rely on these agreeing. Changes of depth or size are
 * built in a second CxImage and taken over at the end, so a failed Create there leaves the picture
 * as it was.
 */
#include "platform/imagelib/xImage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr DWORD kMaxDimension = 16384;

// The weights add up to 1000, so white stays 255; pure green becomes 149 after rounding down.
BYTE Luminance(const RGBQUAD& c)
{
    return static_cast<BYTE>((c.rgbRed * 299 + c.rgbGreen * 587 + c.rgbBlue * 114) / 1000);
}

// Spreads the entries evenly from black to white: 16 entries step by 17, so entry 5 is 85. With
// 256 entries each index equals its grey value, which GrayScale and AlphaSplit rely on.
std::vector<RGBQUAD> GreyPalette(int entries)
{
    std::vector<RGBQUAD> palette(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const BYTE v = static_cast<BYTE>(entries > 1 ? i * 255 / (entries - 1) : 0);
        palette[static_cast<size_t>(i)] = RGBQUAD{v, v, v, 0};
    }
    return palette;
}

}  // namespace

CxImage::CxImage(DWORD imagetype) : m_type(imagetype) {}

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    Copy(src, copypixels, copyselection, copyalpha);
}

CxImage& CxImage::operator=(const CxImage& src)
{
    if (this != &src)
        Copy(src);
    return *this;
}

CxImage::~CxImage() = default;

const char* CxImage::GetVersion() { return "CxImage 5.99c"; }

// m_type, m_enabled, m_frame and m_lastError keep their values.
bool CxImage::Destroy()
{
    m_width = m_height = m_effWidth = 0;
    m_bpp = 0;
    m_numFrames = 0;
    m_offsetX = m_offsetY = 0;
    m_transIndex = -1;
    // The planes' memory goes with them (clear() would keep it).
    std::vector<BYTE>().swap(m_bits);
    std::vector<RGBQUAD>().swap(m_palette);
    std::vector<BYTE>().swap(m_alpha);
    std::vector<BYTE>().swap(m_selection);
    return true;
}

// m_lastError is not copied. Without copypixels the target still gets a buffer of the right size,
// filled with zeros, so its layout stays valid.
void CxImage::Copy(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha)
{
    if (this == &src)
        return;
    m_width = src.m_width;
    m_height = src.m_height;
    m_bpp = src.m_bpp;
    m_effWidth = src.m_effWidth;
    m_type = src.m_type;
    m_enabled = src.m_enabled;
    m_frame = src.m_frame;
    m_numFrames = src.m_numFrames;
    m_offsetX = src.m_offsetX;
    m_offsetY = src.m_offsetY;
    m_transIndex = src.m_transIndex;
    m_palette = src.m_palette;
    if (copypixels)
        m_bits = src.m_bits;
    else
        m_bits.assign(src.m_bits.size(), 0);
    m_alpha = copyalpha ? src.m_alpha : std::vector<BYTE>();
    m_selection = copyselection ? src.m_selection : std::vector<BYTE>();
}

void* CxImage::Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype)
{
    // The old picture goes first, so a refused size or depth leaves the object empty, and pointers
    // got from GetBits before are dead.
    Destroy();
    // A depth of 32 is stored as 24-bit colour plus an alpha plane, which starts out opaque.
    const bool withAlpha = wBpp == 32;
    if (withAlpha)
        wBpp = 24;
    if (!dwWidth || !dwHeight || dwWidth > kMaxDimension || dwHeight > kMaxDimension ||
        (wBpp != 1 && wBpp != 4 && wBpp != 8 && wBpp != 24)) {
        Fail("CxImage::Create: invalid size or depth");
        return nullptr;
    }
    m_width = dwWidth;
    m_height = dwHeight;
    m_bpp = static_cast<WORD>(wBpp);
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, 16 bytes.
    m_effWidth = ((dwWidth * wBpp + 31) / 32) * 4;
    m_type = imagetype;
    m_bits.assign(static_cast<size_t>(m_effWidth) * m_height, 0);
    if (wBpp <= 8)
        m_palette = GreyPalette(1 << wBpp);
    if (withAlpha)
        AlphaCreate();
    return m_bits.data();
}

BYTE* CxImage::GetBits(DWORD row)
{
    if (!IsValid() || row >= m_height)
        return nullptr;
    return Row(static_cast<long>(row));
}

const BYTE* CxImage::GetBits(DWORD row) const
{
    if (!IsValid() || row >= m_height)
        return nullptr;
    return Row(static_cast<long>(row));
}

// Pixel, alpha and selection values are not compared; for the two planes it only matters that both
// images have one or neither has.
bool CxImage::HasSameLayout(const CxImage& other) const
{
    return m_width == other.m_width && m_height == other.m_height && m_bpp == other.m_bpp &&
           m_effWidth == other.m_effWidth && m_transIndex == other.m_transIndex &&
           std::equal(m_palette.begin(), m_palette.end(), other.m_palette.begin(), other.m_palette.end(),
                      [](const RGBQUAD& a, const RGBQUAD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }) &&
           m_alpha.empty() == other.m_alpha.empty() && m_selection.empty() == other.m_selection.empty();
}

void CxImage::GetOffset(long* x, long* y) const
{
    if (x)
        *x = m_offsetX;
    if (y)
        *y = m_offsetY;
}

void CxImage::SetOffset(long x, long y)
{
    m_offsetX = x;
    m_offsetY = y;
}

bool CxImage::IsInside(long x, long y) const
{
    return x >= 0 && y >= 0 && x < static_cast<long>(m_width) && y < static_cast<long>(m_height);
}

BYTE CxImage::GetPixelIndex(long x, long y) const
{
    if (!IsValid() || m_bpp > 8 || !IsInside(x, y))
        return 0;
    const BYTE* row = Row(y);
    // Pixels fill a byte from its high end: at 4 bits the even column is the upper half, at 1 bit
    // column 10 is bit 5 of byte 1.
    switch (m_bpp) {
    case 8: return row[x];
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void CxImage::SetPixelIndex(long x, long y, BYTE i)
{
    if (!IsValid() || m_bpp > 8 || !IsInside(x, y))
        return;
    BYTE* row = Row(y);
    switch (m_bpp) {
    case 8: row[x] = i; break;
    case 4: {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (i & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (i << 4));
        break;
    }
    default: {
        BYTE& b = row[x >> 3];
        const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        b = (i & 1) ? (b | bit) : (b & ~bit);
        break;
    }
    }
}

RGBQUAD CxImage::GetPixelColor(long x, long y, bool bGetAlpha) const
{
    RGBQUAD c{0, 0, 0, 0};
    if (!IsValid() || !IsInside(x, y))
        return c;
    if (m_bpp <= 8) {
        const BYTE index = GetPixelIndex(x, y);
        if (index < m_palette.size())
            c = m_palette[index];
        // The palette's fourth byte is not an alpha, so it must not reach callers that read
        // rgbReserved as one.
        c.rgbReserved = 0;
    } else {
        const BYTE* p = Row(y) + x * 3;
        c = RGBQUAD{p[0], p[1], p[2], 0};
    }
    if (bGetAlpha && AlphaIsValid())
        c.rgbReserved = m_alpha[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
    return c;
}

void CxImage::SetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha)
{
    if (!IsValid() || !IsInside(x, y))
        return;
    if (m_bpp <= 8) {
        // The nearest palette entry.
        int best = 0, bestDistance = 1 << 30;
        // The squared distance is at most 3 * 255 * 255 = 195075, so the first entry beats the
        // start value. Equal distances keep the lowest index.
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const int dr = m_palette[i].rgbRed - c.rgbRed, dg = m_palette[i].rgbGreen - c.rgbGreen,
                      db = m_palette[i].rgbBlue - c.rgbBlue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance)
                bestDistance = d, best = static_cast<int>(i);
        }
        SetPixelIndex(x, y, static_cast<BYTE>(best));
    } else {
        BYTE* p = Row(y) + x * 3;
        p[0] = c.rgbBlue, p[1] = c.rgbGreen, p[2] = c.rgbRed;
    }
    if (bSetAlpha && AlphaIsValid())
        m_alpha[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)] = c.rgbReserved;
}

RGBQUAD CxImage::RGBtoRGBQUAD(COLORREF cr) { return RGBQUAD{GetBValue(cr), GetGValue(cr), GetRValue(cr), 0}; }

COLORREF CxImage::RGBQUADtoRGB(RGBQUAD c) { return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue); }

bool CxImage::IncreaseBpp(DWORD nbit)
{
    if (!IsValid() || nbit < m_bpp || (nbit != 4 && nbit != 8 && nbit != 24))
        return false;
    if (nbit == m_bpp)
        return true;
    // Only the bits, palette and row length are taken from wider, so alpha, selection and offset
    // stay with this image.
    CxImage wider;
    if (!wider.Create(m_width, m_height, nbit, m_type))
        return false;
    for (long y = 0; y < static_cast<long>(m_height); ++y)
        for (long x = 0; x < static_cast<long>(m_width); ++x) {
            if (nbit == 24)
                wider.SetPixelColor(x, y, GetPixelColor(x, y, false));
            else
                wider.SetPixelIndex(x, y, GetPixelIndex(x, y));
        }
    // Indices kept their values, so the old colours must stay at the same places; the entries
    // added behind them are black.
    if (nbit <= 8) {
        wider.m_palette = m_palette;
        wider.m_palette.resize(static_cast<size_t>(1) << nbit, RGBQUAD{0, 0, 0, 0});
    }
    m_bits.swap(wider.m_bits);
    m_palette.swap(wider.m_palette);
    m_bpp = static_cast<WORD>(nbit);
    m_effWidth = wider.m_effWidth;
    if (nbit == 24)
        m_transIndex = -1;
    return true;
}

bool CxImage::GrayScale()
{
    if (!IsValid())
        return false;
    if (m_bpp <= 8) {
        // Indexed pixels need no change: a grey palette greys them all, and depth and indices
        // stay.
        for (RGBQUAD& q : m_palette) {
            const BYTE v = Luminance(q);
            q = RGBQUAD{v, v, v, q.rgbReserved};
        }
        return true;
    }
    CxImage grey;
    if (!grey.Create(m_width, m_height, 8, m_type))
        return false;
    for (long y = 0; y < static_cast<long>(m_height); ++y)
        for (long x = 0; x < static_cast<long>(m_width); ++x)
            grey.SetPixelIndex(x, y, Luminance(GetPixelColor(x, y, false)));
    m_bits.swap(grey.m_bits);
    m_palette.swap(grey.m_palette);
    m_bpp = 8;
    m_effWidth = grey.m_effWidth;
    return true;
}

bool CxImage::Flip()
{
    if (!IsValid())
        return false;
    // Half the height is enough, as each swap settles two rows; of 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (DWORD y = 0; y < m_height / 2; ++y)
        std::swap_ranges(Row(static_cast<long>(y)), Row(static_cast<long>(y)) + m_effWidth,
                         Row(static_cast<long>(m_height - 1 - y)));
    // The planes must turn with the pixels, or alpha would belong to other rows; they have no
    // padding, so their rows are m_width apart.
    auto flipPlane = [this](std::vector<BYTE>& plane) {
        if (plane.empty())
            return;
        for (DWORD y = 0; y < m_height / 2; ++y)
            std::swap_ranges(plane.begin() + static_cast<ptrdiff_t>(y * m_width),
                             plane.begin() + static_cast<ptrdiff_t>((y + 1) * m_width),
                             plane.begin() + static_cast<ptrdiff_t>((m_height - 1 - y) * m_width));
    };
    flipPlane(m_alpha);
    flipPlane(m_selection);
    return true;
}

bool CxImage::Crop(long left, long top, long right, long bottom, CxImage* iDst)
{
    if (!IsValid())
        return false;
    // The rectangle counts from the top and may reach beyond the image; what is left after
    // clamping must have at least one pixel.
    left = std::max(0L, left);
    top = std::max(0L, top);
    right = std::min(static_cast<long>(m_width), right);
    bottom = std::min(static_cast<long>(m_height), bottom);
    if (right <= left || bottom <= top)
        return false;
    const long w = right - left, h = bottom - top;
    // Built apart because the target may be this image, whose rows are still being read. The
    // result's offset and frame count are 0.
    CxImage out;
    if (!out.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), m_bpp, m_type))
        return false;
    out.m_palette = m_palette;
    out.m_transIndex = m_transIndex;
    out.m_enabled = m_enabled;
    // Row y of the result (from the bottom) is row top + h - 1 - y from the top here.
    const long firstRow = static_cast<long>(m_height) - top - h;
    // With height 10, top 2 and h 3, firstRow is 5: stored rows 5 to 7 are rows 4 to 2 from the
    // top.
    for (long y = 0; y < h; ++y) {
        const long sy = firstRow + y;
        // Whole-byte pixels can be copied as a block; at 1 or 4 bits left may fall inside a byte,
        // so the pixels are moved one by one.
        if (m_bpp == 24 || m_bpp == 8) {
            const int bytes = m_bpp / 8;
            std::memcpy(out.Row(y), Row(sy) + left * bytes, static_cast<size_t>(w * bytes));
        } else {
            for (long x = 0; x < w; ++x)
                out.SetPixelIndex(x, y, GetPixelIndex(left + x, sy));
        }
    }
    auto cropPlane = [&](const std::vector<BYTE>& from, std::vector<BYTE>& to) {
        if (from.empty())
            return;
        to.resize(static_cast<size_t>(w * h));
        for (long y = 0; y < h; ++y)
            std::memcpy(&to[static_cast<size_t>(y * w)], &from[static_cast<size_t>(firstRow + y) * m_width + left],
                        static_cast<size_t>(w));
    };
    cropPlane(m_alpha, out.m_alpha);
    cropPlane(m_selection, out.m_selection);
    // Handed over, not copied (a strip of frames is cut into a hundred); the
    // target keeps its last error.
    CxImage& target = iDst ? *iDst : *this;
    out.m_lastError = std::move(target.m_lastError);
    target = std::move(out);
    return true;
}

bool CxImage::Crop(const RECT& rect, CxImage* iDst) { return Crop(rect.left, rect.top, rect.right, rect.bottom, iDst); }

bool CxImage::AlphaCreate()
{
    if (!IsValid())
        return false;
    // An existing plane is kept as it is; a new one is opaque, so the picture looks the same.
    if (m_alpha.empty())
        m_alpha.assign(static_cast<size_t>(m_width) * m_height, 255);
    return true;
}

BYTE* CxImage::AlphaGetPointer(long x, long y)
{
    if (m_alpha.empty() || !IsInside(x, y))
        return nullptr;
    return &m_alpha[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
}

const BYTE* CxImage::AlphaGetPointer(long x, long y) const
{
    if (m_alpha.empty() || !IsInside(x, y))
        return nullptr;
    return &m_alpha[static_cast<size_t>(y) * m_width + static_cast<size_t>(x)];
}

void CxImage::AlphaSet(BYTE level)
{
    if (AlphaCreate())
        std::fill(m_alpha.begin(), m_alpha.end(), level);
}

// The 8-bit indices themselves become the alpha values; the palette of from is not consulted. The
// copy goes row by row because image rows are padded and the plane's are not.
bool CxImage::AlphaSet(const CxImage& from)
{
    if (!IsValid() || !from.IsValid() || from.m_bpp != 8 || from.m_width != m_width || from.m_height != m_height)
        return false;
    m_alpha.resize(static_cast<size_t>(m_width) * m_height);
    for (DWORD y = 0; y < m_height; ++y)
        std::memcpy(&m_alpha[static_cast<size_t>(y) * m_width], from.Row(static_cast<long>(y)), m_width);
    return true;
}

bool CxImage::AlphaSplit(CxImage* dest) const
{
    if (!dest || !AlphaIsValid())
        return false;
    // Each index is set to an alpha value, and the grey ramp from Create shows it as that
    // brightness.
    CxImage grey;
    if (!grey.Create(m_width, m_height, 8, m_type))
        return false;
    for (DWORD y = 0; y < m_height; ++y)
        std::memcpy(grey.Row(static_cast<long>(y)), &m_alpha[static_cast<size_t>(y) * m_width], m_width);
    *dest = grey;
    return true;
}

bool CxImage::SelectionCreate()
{
    if (!IsValid())
        return false;
    // Unlike AlphaCreate this wipes an existing plane; 0 means not selected.
    m_selection.assign(static_cast<size_t>(m_width) * m_height, 0);
    return true;
}

bool CxImage::SelectionDelete()
{
    m_selection.clear();
    return true;
}

bool CxImage::SelectionAddColor(RGBQUAD c)
{
    // A plane that exists is added to, so calls with several colours select the union of them.
    if (m_selection.empty() && !SelectionCreate())
        return false;
    auto same = [&c](const RGBQUAD& p) {
        return p.rgbRed == c.rgbRed && p.rgbGreen == c.rgbGreen && p.rgbBlue == c.rgbBlue;
    };
    // Maps are scanned once per colour, so the rows are read directly rather than pixel by pixel.
    std::vector<bool> indexMatches;
    if (m_bpp <= 8) {
        // One entry for each possible byte, so the lookup below needs no range check; indices past
        // the palette's end count as black, as in GetPixelColor.
        indexMatches.resize(256);
        for (size_t i = 0; i < indexMatches.size(); ++i)
            indexMatches[i] = same(i < m_palette.size() ? m_palette[i] : RGBQUAD{0, 0, 0, 0});
    }
    const long width = static_cast<long>(m_width);
    for (long y = 0; y < static_cast<long>(m_height); ++y) {
        BYTE* selected = &m_selection[static_cast<size_t>(y) * m_width];
        if (m_bpp <= 8) {
            for (long x = 0; x < width; ++x)
                if (indexMatches[GetPixelIndex(x, y)])
                    selected[x] = 255;
            continue;
        }
        const BYTE* p = Row(y);
        for (long x = 0; x < width; ++x, p += 3)
            if (p[0] == c.rgbBlue && p[1] == c.rgbGreen && p[2] == c.rgbRed)
                selected[x] = 255;
    }
    return true;
}

// Keeps just the latest message, replacing an earlier one.
void CxImage::Fail(const std::string& message) { m_lastError = message; }
