/*
 * Keeps a 32-bit DIB section whose pixels are reached both as raw bytes and through a memory DC.
 * Create allocates it, CreateFromCxImage also fills it, and Draw blends it onto a target. GetDC
 * and BeginEditAlpha share one lock, m_locked, so a second edit cannot start while one is open;
 * ReleaseDC closes the first kind and EndEditAlpha the second. When alpha has been painted over
 * plain colours, PremultiplyAlpha has to run once before Draw.
 */
#include "skin/controls/images/Bitmap_Alpha.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "runtime/files/PathUtils.h"
#include "skin/controls/images/BitmapDrawArea.h"

#include <cstring>

CBitmap_Alpha::CBitmap_Alpha() : CBitmap_Base(kAlpha) {}

CBitmap_Alpha::~CBitmap_Alpha() { Release(); }

void CBitmap_Alpha::Create(int width, int height, const CString& name)
{
    // The old section goes first, so a refused size leaves an empty bitmap and not the earlier
    // picture.
    Release();
    if (width < 1 || height < 1)
        return;
    BITMAPINFOHEADER& h = m_header.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A positive height makes the rows bottom-up, which the source row in Draw and the row copies
    // elsewhere rely on.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Rows of four-byte pixels need no padding, so 3 x 2 pixels take 3 * 4 * 2 = 24 bytes.
    h.biSizeImage = static_cast<DWORD>(width) * 4 * static_cast<DWORD>(height);
    void* bits = nullptr;
    m_section = CreateDIBSection(nullptr, &m_header, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pixels = static_cast<BYTE*>(bits);
    if (m_pixels)
        std::memset(m_pixels, 0, h.biSizeImage);
    // Set even when the section could not be made; IsCreated also tests the section and the
    // pixels, so such a bitmap still counts as not created.
    m_created = 1;
    m_name = name;
}

void CBitmap_Alpha::CreateFromCxImage(const CxImage* image, const CString& name)
{
    if (!image)
        return;
    Create(static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()), name);
    // The size has been taken over by now, so an unsuitable image leaves a transparent bitmap of
    // its own size. The loop below steps three bytes per source pixel and therefore needs exactly
    // 24 bits.
    if (!IsCreated() || image->GetBpp() != 24 || !image->AlphaIsValid())
        return;
    CxImage& source = const_cast<CxImage&>(*image);  // the library's accessors are not const
    const int width = GetWidth();
    for (int y = 0; y < GetHeight(); ++y) {
        const BYTE* colour = source.GetBits(static_cast<DWORD>(y));
        const BYTE* alpha = source.AlphaGetPointer(0, y);
        BYTE* out = m_pixels + static_cast<size_t>(width) * 4 * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x, colour += 3, out += 4) {
            const unsigned a = alpha[x];
            // Premultiplied form: a colour byte of 200 under alpha 128 becomes 200 * 128 / 255 =
            // 100. No colour byte can end up above its alpha.
            out[0] = static_cast<BYTE>(colour[0] * a / 255);
            out[1] = static_cast<BYTE>(colour[1] * a / 255);
            out[2] = static_cast<BYTE>(colour[2] * a / 255);
            out[3] = static_cast<BYTE>(a);
        }
    }
}

void CBitmap_Alpha::Release()
{
    if (m_memDC) {
        // GDI does not delete a bitmap that is still selected into a DC, so the earlier object
        // goes back in before the DC and the section are deleted.
        if (m_locked)
            SelectObject(m_memDC, m_previous);
        DeleteDC(m_memDC);
    }
    if (m_section)
        DeleteObject(m_section);
    m_created = 0;
    m_locked = 0;
    m_pixels = nullptr;
    m_name = "[Unknown]";
    m_header = BITMAPINFO{};
    m_section = nullptr;
    m_memDC = nullptr;
    m_previous = nullptr;
    m_lockingThread = 0;
}

// Compares size and raw pixel bytes, not names. An empty or locked bitmap equals nothing, not even
// itself.
bool CBitmap_Alpha::IsEqual(const CBitmap_Alpha& other) const
{
    if (!IsCreated() || !other.IsCreated() || m_locked || other.m_locked || GetWidth() != other.GetWidth() ||
        GetHeight() != other.GetHeight())
        return false;
    return std::memcmp(m_pixels, other.m_pixels, PixelCount() * 4) == 0;
}

// The DC is made on first use and kept until Release. It is const because Draw needs it too, hence
// the mutable member.
HDC CBitmap_Alpha::EnsureMemoryDC() const
{
    if (!m_memDC)
        m_memDC = CreateCompatibleDC(nullptr);
    return m_memDC;
}

void CBitmap_Alpha::Draw(HDC target, int x, int y, const RECT* source, int constantAlpha) const
{
    if (!IsCreated()) {
        DumpContext::Log(GDumpContext, "CBitmap_Alpha::Draw(%s) -> !IsCreated()", m_name.GetString());
        return;
    }
    BitmapDrawArea area;
    if (area.Compute(target, x, y, source, GetWidth(), GetHeight()) != BitmapDrawArea::kDrawable)
        return;
    // Selected only for the length of this call; the last line puts the former object back, so the
    // section is not left in the DC.
    const HGDIOBJ previous = SelectObject(EnsureMemoryDC(), m_section);
    if (IsAlphaBlendAvailable()) {
        // AC_SRC_ALPHA expects premultiplied colours. The constant scales the whole picture on top
        // of that: 255 leaves the pixel alpha alone in charge, and 256 wraps to 0 and draws
        // nothing.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(constantAlpha), AC_SRC_ALPHA};
        OptAlphaBlend(target, area.target.left, area.target.top, area.Width(), area.Height(), m_memDC,
                      area.source.left, area.source.top, area.Width(), area.Height(), blend);
    } else {
        // For a bottom-up bitmap the source row is counted from the bottom: with height 100 and
        // source rows 10 to 30 from the top, it is 100 - 30 = 70.
        SetDIBitsToDevice(target, area.target.left, area.target.top, static_cast<DWORD>(area.Width()),
                          static_cast<DWORD>(area.Height()), area.source.left, GetHeight() - area.source.bottom, 0,
                          static_cast<UINT>(GetHeight()), m_pixels, &m_header, DIB_RGB_COLORS);
    }
    SelectObject(m_memDC, previous);
}

bool CBitmap_Alpha::DumpToPng(const CString& path) const
{
    CxImage image;
    if (!image.CreateFromHBITMAP(m_section))
        return false;
    // The alpha bytes are gathered in a separate 8-bit grey image, the form in which AlphaSet
    // takes a channel.
    CxImage alpha;
    if (!alpha.Create(static_cast<DWORD>(GetWidth()), static_cast<DWORD>(GetHeight()), 8) || !alpha.GrayScale())
        return false;
    for (int y = 0; y < GetHeight(); ++y) {
        BYTE* row = alpha.GetBits(static_cast<DWORD>(y));
        const BYTE* in = m_pixels + static_cast<size_t>(GetWidth()) * 4 * static_cast<size_t>(y);
        for (int x = 0; x < GetWidth(); ++x)
            row[x] = in[4 * x + 3];
    }
    image.AlphaSet(alpha);
    CString target = path;
    if (!HasFileExtension(target, "png"))
        target += ".png";
    return image.Save(target, CXIMAGE_FORMAT_PNG);
}

HDC CBitmap_Alpha::GetDC(const CString&)
{
    // A null result means empty or already locked; callers must test it and must not call
    // ReleaseDC for it.
    if (!IsCreated() || m_locked)
        return nullptr;
    EnsureMemoryDC();
    m_locked = 1;
    m_previous = SelectObject(m_memDC, m_section);
    m_lockingThread = GetCurrentThreadId();
    return m_memDC;
}

// Works on the member DC and ignores its argument. Returns the bitmap taken out of the DC, or null
// when nothing was locked.
HGDIOBJ CBitmap_Alpha::ReleaseDC(HDC)
{
    if (!IsCreated() || !m_memDC || !m_locked)
        return nullptr;
    const HGDIOBJ displaced = SelectObject(m_memDC, m_previous);
    m_locked = 0;
    m_previous = nullptr;
    m_lockingThread = 0;
    return displaced;
}

// Does nothing while another edit is open, because GetDC then returns null.
void CBitmap_Alpha::EditPixel_Fill(COLORREF color)
{
    HDC dc = GetDC("CBitmap_Alpha::EditPixel_Fill(...)");
    if (!dc)
        return;
    FillSolidRectXYWH(dc, 0, 0, GetWidth(), GetHeight(), color);
    ReleaseDC(dc);
}

HDC CBitmap_Alpha::BeginEditAlpha(const CString&)
{
    if (!IsCreated() || m_locked)
        return nullptr;
    EnsureMemoryDC();
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[256];
    } grey{};
    // The width is rounded up to a multiple of 4, so at one byte per pixel it equals the row
    // length in bytes: 5 pixels give (40 + 31) / 32 * 4 = 8. The memset below uses it as such.
    grey.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), ((8 * GetWidth() + 31) / 32) * 4, GetHeight(), 1, 8,
                                   BI_RGB, 0, 0, 0, 256, 256};
    for (int i = 0; i < 256; ++i)
        grey.palette[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    void* bits = nullptr;
    const HBITMAP plane =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&grey), DIB_RGB_COLORS, &bits, nullptr, 0);
    // Returns before the lock is set, so the bitmap stays usable after a failure.
    if (!plane)
        return nullptr;
    std::memset(bits, 0, static_cast<size_t>(grey.header.biWidth) * static_cast<size_t>(GetHeight()));
    m_previous = SelectObject(m_memDC, plane);
    m_locked = 1;
    m_lockingThread = GetCurrentThreadId();
    return m_memDC;
}

// Closes BeginEditAlpha only: the bitmap it takes out of the DC is deleted at the end. Colour
// bytes are not touched.
void CBitmap_Alpha::EndEditAlpha()
{
    if (!IsCreated() || !m_memDC || !m_locked)
        return;
    const HGDIOBJ plane = SelectObject(m_memDC, m_previous);
    BITMAP info{};
    if (GetObject(plane, sizeof(info), &info) && info.bmBits) {
        const auto* levels = static_cast<const BYTE*>(info.bmBits);
        for (int y = 0; y < GetHeight(); ++y)
            for (int x = 0; x < GetWidth(); ++x)
                m_pixels[(static_cast<size_t>(GetWidth()) * y + x) * 4 + 3] =
                    levels[static_cast<size_t>(info.bmWidthBytes) * y + x];
    }
    DeleteObject(plane);
    m_locked = 0;
    m_previous = nullptr;
    m_lockingThread = 0;
}

// Must run once per set of plain colours, since each run darkens again: under alpha 128 a 200
// becomes 100, then 50.
void CBitmap_Alpha::PremultiplyAlpha()
{
    BYTE* p = m_pixels;
    // The count is 0 for an empty bitmap, so the null pixel pointer is never read.
    for (size_t i = 0; i < (IsCreated() ? PixelCount() : 0); ++i, p += 4)
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
}

// Only the low byte counts, so 300 stores 44. The colours are not rescaled to the new alpha.
void CBitmap_Alpha::FillAlpha(int value)
{
    BYTE* p = m_pixels;
    for (size_t i = 0; i < (IsCreated() ? PixelCount() : 0); ++i, p += 4)
        p[3] = static_cast<BYTE>(value);
}
