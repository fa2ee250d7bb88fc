/*
 * Keeps a DIB section, a pointer to its pixels and a memory DC made on first need, which GetDC and
 * the masked and keyed draws share. The creating methods all go through CreateBlank, and Create
 * then paints the image in between GetDC and ReleaseDC. Draw clips with BitmapDrawArea and chooses
 * the mask first, then the key colour, then the plain copy. GetDC leaves the section selected
 * until ReleaseDC, and a second GetDC in between gets null. Creating anew or taking over another
 * bitmap first releases what is held, including the mask and key colour settings.
 */
#include "skin/controls/images/Bitmap_24bit.h"

#include "platform/mfc/gdi/PaintDC.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/log/DumpContext.h"
#include "runtime/drawing/GdiHelpers.h"
#include "runtime/drawing/OptionalEntryPoints.h"
#include "skin/controls/images/BitmapDrawArea.h"

#include <cstring>
#include <utility>

namespace {

// The top byte, AA, is the operation for clear mask bits and leaves the target alone; the rest is
// SRCCOPY for the set bits.
constexpr DWORD kMaskCopyRop = 0xAACC0020;  // source where the mask bit is set, target elsewhere
constexpr DWORD kAndNotSource = 0x220326;   // D AND NOT S

// A ROP3 with its source and destination operands exchanged: index bits 1 and 2,
// and 5 and 6, swap places. Our GDI reads only the operation index.
DWORD SwapSourceAndDestination(DWORD rop)
{
    // The mask 0x99 keeps the four bits that stay in place. Example: AA (keep the destination)
    // gives 88 from the first step and 44 from the second, together CC (copy the source).
    const unsigned code = (rop >> 16) & 0xFF;
    unsigned swapped = code & 0x99;
    swapped |= ((code >> 1) & 0x22) | ((code << 1) & 0x44);
    return static_cast<DWORD>(swapped) << 16;
}

// The section (or mask) selected into a DC for one draw call.
class Selection {
public:
    // The object must outlive this guard, which puts the previous one back when it goes.
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_dc, m_old); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

class MemoryDC {
public:
    explicit MemoryDC(HDC compatible) : m_dc(CreateCompatibleDC(compatible)) {}
    ~MemoryDC() { DeleteDC(m_dc); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
};

// A bitmap compatible with the target in a DC of its own, for the masked copy
// where MaskBlt is missing.
class ScratchSurface {
public:
    // The bitmap is made compatible with the target, not with the new memory DC, which starts with
    // a monochrome bitmap and would yield another.
    ScratchSurface(HDC target, int width, int height)
        : m_dc(target), m_bitmap(CreateCompatibleBitmap(target, width, height)), m_selection(m_dc.Dc(), m_bitmap)
    {
    }
    ScratchSurface(const ScratchSurface&) = delete;
    ScratchSurface& operator=(const ScratchSurface&) = delete;

    HDC Dc() const { return m_dc.Dc(); }

private:
    struct OwnedBitmap {
        explicit OwnedBitmap(HBITMAP b) : bitmap(b) {}
        ~OwnedBitmap() { DeleteObject(bitmap); }
        operator HBITMAP() const { return bitmap; }
        HBITMAP bitmap;
    };
    // The order matters: the selection needs the DC and the bitmap to exist, and on destruction it
    // goes first, so the bitmap is out of the DC before it is deleted.
    MemoryDC m_dc;
    OwnedBitmap m_bitmap;
    Selection m_selection;
};

}  // namespace

CBitmap_24bit::CBitmap_24bit() : CBitmap_Base(k24bit) {}

CBitmap_24bit::~CBitmap_24bit() { Release(); }

void CBitmap_24bit::CreateBlank(int width, int height, const CString& name)
{
    Release();
    // Rows are rounded up to whole 32-bit units: a width of 5 needs 15 bytes and gets 16.
    m_stride = ((24 * width + 31) / 32) * 4;
    BITMAPINFOHEADER& h = m_header.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(m_stride) * static_cast<DWORD>(height);
    void* bits = nullptr;
    m_section = CreateDIBSection(nullptr, &m_header, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pixels = static_cast<BYTE*>(bits);
    if (m_pixels)
        std::memset(m_pixels, 0, h.biSizeImage);
    // Set even when no section could be made; IsCreated therefore also asks for the section and
    // the pixels.
    m_created = 1;
    m_name = name;
}

void CBitmap_24bit::Create(const CxImage& image, const CString& name)
{
    CreateBlank(static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()), name);
    // Null when the section could not be made; the bitmap then stays not created.
    HDC dc = GetDC("CBitmap_24bit::Create() - CopyFromHBITMAP");
    if (!dc)
        return;
    if (image.GetBpp() == 24) {
        image.Draw(dc, 0, 0, -1, -1, nullptr);
    } else {
        // The image is const, so a copy is brought to 24 bits: 32-bit images lose their alpha,
        // others are raised in depth.
        CxImage copy(image);
        if (copy.GetBpp() == 32)
            copy.AlphaDelete();
        else
            copy.IncreaseBpp(24);
        copy.Draw(dc, 0, 0, -1, -1, nullptr);
    }
    ReleaseDC(dc);
}

void CBitmap_24bit::CreateFromWindow(CWnd* window, const CString& name)
{
    RECT client{};
    ::GetClientRect(window->m_hWnd, &client);
    // Only the size comes from the window; the pixels start out black.
    CreateBlank(client.right - client.left, client.bottom - client.top, name);
}

void CBitmap_24bit::CreateFromHBITMAP(HBITMAP bitmap, const CString& name)
{
    CxImage image;
    image.CreateFromHBITMAP(bitmap);
    Create(image, name);
}

void CBitmap_24bit::Release()
{
    // The section can be deleted only once it is out of the DC, and m_locked tells whether GetDC
    // has left it selected.
    if (m_memDC) {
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
    // The mask belongs to the caller, so it is forgotten, not deleted.
    m_mask = nullptr;
    m_transparentKey = CLR_INVALID;
    m_stride = 0;
}

BYTE* CBitmap_24bit::GetPixelPtr(int x, int y) const
{
    if (!IsCreated() || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    // The top row is stored last. With height 10 and stride 16, pixel (2, 0) lies at 9 * 16 + 6 =
    // 150.
    return m_pixels + static_cast<ptrdiff_t>(GetHeight() - 1 - y) * m_stride + 3 * x;
}

bool CBitmap_24bit::GetPixel(int x, int y, BYTE bgr[3]) const
{
    const BYTE* p = GetPixelPtr(x, y);
    if (!p)
        return false;
    std::memcpy(bgr, p, 3);
    return true;
}

bool CBitmap_24bit::SetTransparentColor(COLORREF color)
{
    // Draw would prefer the mask, so a key colour is refused while one is set.
    if (m_mask)
        return false;
    m_transparentKey = color;
    return true;
}

HDC CBitmap_24bit::EnsureMemoryDC() const
{
    // The DC is mutable so that const draws can create it; it is then kept until Release.
    if (!m_memDC)
        m_memDC = CreateCompatibleDC(nullptr);
    return m_memDC;
}

HDC CBitmap_24bit::GetDC(const CString& userText)
{
    m_userText = userText;
    if (!IsCreated() || m_locked)
        return nullptr;
    EnsureMemoryDC();
    m_locked = 1;
    m_previous = SelectObject(m_memDC, m_section);
    m_lockingThread = GetCurrentThreadId();
    return m_memDC;
}

void CBitmap_24bit::ReleaseDC(HDC)
{
    // The DC passed in is ignored, since only the bitmap's own memory DC is ever handed out. A
    // call without a matching GetDC does nothing.
    if (!IsCreated() || !m_memDC || !m_locked)
        return;
    SelectObject(m_memDC, m_previous);
    m_locked = 0;
    m_previous = nullptr;
    m_lockingThread = 0;
    m_userText += " [RELEASED]";
}

void CBitmap_24bit::Draw(HDC target, int x, int y, const RECT* source) const
{
    if (!IsCreated()) {
        DumpContext::Log(GDumpContext, "CBitmap_24bit::Draw(%s) -> !IsCreated()", m_name.GetString());
        return;
    }
    BitmapDrawArea area;
    if (area.Compute(target, x, y, source, GetWidth(), GetHeight()) != BitmapDrawArea::kDrawable)
        return;
    if (m_mask)
        DrawMasked(target, area.target, area.source);
    else if (m_transparentKey != CLR_INVALID)
        DrawKeyed(target, area.target, area.source);
    else
        DrawOpaque(target, area.target, area.source);
}

void CBitmap_24bit::DrawMasked(HDC target, const RECT& to, const RECT& from) const
{
    const int w = to.right - to.left, h = to.bottom - to.top;
    const HBITMAP mask = static_cast<HBITMAP>(*m_mask);
    const Selection selected(EnsureMemoryDC(), m_section);
    if (IsMaskBltAvailable()) {
        OptMaskBlt(target, to.left, to.top, w, h, m_memDC, from.left, from.top, mask, from.left, from.top,
                   kMaskCopyRop);
        return;
    }
    // The same picture from plain blits: A keeps the target where the mask is clear,
    // B the source where it is set.
    const DWORD foreground = kMaskCopyRop & 0x00FFFFFF;
    // Surface A is loaded with the source and the target is blitted onto it, so the operands have
    // changed places. The AA taken from the top byte becomes CC, which fills A with the target's
    // pixels.
    const DWORD background = SwapSourceAndDestination((kMaskCopyRop >> 8) & 0x00FF0000);
    const MemoryDC maskDC(target);
    const Selection maskSelected(maskDC.Dc(), mask);
    const ScratchSurface a(target, w, h), b(target, w, h);
    BitBlt(a.Dc(), 0, 0, w, h, m_memDC, from.left, from.top, SRCCOPY);
    BitBlt(a.Dc(), 0, 0, w, h, target, to.left, to.top, background);
    // Set mask bits arrive as white and clear ones as black, so this blackens A where the mask is
    // set; the SRCAND below blackens B where it is clear.
    BitBlt(a.Dc(), 0, 0, w, h, maskDC.Dc(), from.left, from.top, kAndNotSource);
    BitBlt(b.Dc(), 0, 0, w, h, target, to.left, to.top, SRCCOPY);
    BitBlt(b.Dc(), 0, 0, w, h, m_memDC, from.left, from.top, foreground);
    BitBlt(b.Dc(), 0, 0, w, h, maskDC.Dc(), from.left, from.top, SRCAND);
    // Each pixel is now black in at least one of the two surfaces, so OR joins them without mixing
    // colours.
    BitBlt(a.Dc(), 0, 0, w, h, b.Dc(), 0, 0, SRCPAINT);
    BitBlt(target, to.left, to.top, w, h, a.Dc(), 0, 0, SRCCOPY);
}

void CBitmap_24bit::DrawKeyed(HDC target, const RECT& to, const RECT& from) const
{
    const int w = to.right - to.left, h = to.bottom - to.top;
    const Selection selected(EnsureMemoryDC(), m_section);
    // Both sizes are equal, so nothing is stretched and the key colour is compared with unscaled
    // pixels.
    TransparentBlt(target, to.left, to.top, w, h, m_memDC, from.left, from.top, w, h, m_transparentKey);
}

void CBitmap_24bit::DrawOpaque(HDC target, const RECT& to, const RECT& from) const
{
    // Reads the pixels directly, without the memory DC. For a bottom-up bitmap the source row
    // counts from the bottom: height 100 with rows 10 to 30 wanted gives 100 - 30 = 70.
    SetDIBitsToDevice(target, to.left, to.top, static_cast<DWORD>(to.right - to.left),
                      static_cast<DWORD>(to.bottom - to.top), from.left, GetHeight() - from.bottom, 0,
                      static_cast<UINT>(GetHeight()), m_pixels, &m_header, DIB_RGB_COLORS);
}

void CBitmap_24bit::DrawToWindow(CWnd* window) const
{
    // CPaintDC begins and ends the window's paint cycle, so this belongs in the handling of
    // WM_PAINT.
    CPaintDC dc(window);
    RECT client{};
    ::GetClientRect(window->m_hWnd, &client);
    // May be larger than the bitmap; Draw trims it, leaving the rest of the window untouched.
    const RECT source{0, 0, client.right - client.left, client.bottom - client.top};
    Draw(dc, 0, 0, &source);
}

void CBitmap_24bit::TakeOver(CBitmap_24bit& other)
{
    // Frees what this object holds before the handles are overwritten, so other must be a
    // different object. Each handle is exchanged for null, so other's destructor has nothing to
    // free. A lock moves along with its DC. Mask and key colour are not carried over and end up
    // unset here; the origin tag and user text stay as they were.
    Release();
    m_created = std::exchange(other.m_created, 0);
    m_locked = std::exchange(other.m_locked, 0);
    m_header = std::exchange(other.m_header, BITMAPINFO{});
    m_section = std::exchange(other.m_section, nullptr);
    m_pixels = std::exchange(other.m_pixels, nullptr);
    m_name = std::exchange(other.m_name, CString("[Unknown]"));
    m_memDC = std::exchange(other.m_memDC, nullptr);
    m_previous = std::exchange(other.m_previous, nullptr);
    m_lockingThread = std::exchange(other.m_lockingThread, 0);
    m_stride = std::exchange(other.m_stride, 0);
}

void CBitmap_24bit::EditPixel_Fill(COLORREF color)
{
    // Null while the bitmap is locked or not created, and the fill is then skipped.
    HDC dc = GetDC("CBitmap_24bit::EditPixel_Fill(...)");
    if (!dc)
        return;
    FillSolidRectXYWH(dc, 0, 0, GetWidth(), GetHeight(), color);
    ReleaseDC(dc);
}
