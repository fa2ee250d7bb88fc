// Blits between DCs: raster operations, stretching, masks, colour keys, alpha and gradients.
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/gdi/BlendRow.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiPaint.h"

#include <cstring>
#include <optional>
#include <vector>

using namespace quorix::gdi;

namespace {

// Reads source pixels in the destination's terms: a monochrome source becomes the
// destination's text colour (0) and background colour (1); a colour source written to
// a monochrome destination becomes white where it has the source's background colour.
struct SourceReader {
    // Held by reference: the surface, and any SourceCopy behind it, has to outlive the reader.
    const Surface& src;
    uint32_t zero = 0;
    uint32_t one = 0xFFFFFF;
    uint32_t srcBk = 0xFFFFFF;
    bool monoToColor = false;
    bool colorToMono = false;

    // The two conversion flags exclude each other, and both stay false when the depths are alike
    // in being monochrome or not. Without a source DC, as for a caller's DIB, white serves as the
    // source's background colour.
    SourceReader(const Surface& s, const Surface& dst, const DcState& dstState, const DcState* srcState)
        : src(s)
    {
        monoToColor = s.bpp == 1 && dst.bpp != 1;
        colorToMono = s.bpp != 1 && dst.bpp == 1;
        zero = ColorToPixel(dstState.textColor);
        one = ColorToPixel(dstState.bkColor);
        srcBk = ColorToPixel(srcState ? srcState->bkColor : RGB(255, 255, 255));
    }

    uint32_t operator()(int x, int y) const
    {
        if (monoToColor)
            return src.ReadIndex(x, y) ? one : zero;
        const uint32_t p = src.Read(x, y);
        // The top byte is masked off, so that the fourth byte of a 32-bit pixel cannot keep it
        // from matching the background colour.
        if (colorToMono)
            return (p & 0xFFFFFF) == srcBk ? 0xFFFFFF : 0;
        return p;
    }
};

// A brush counts as one solid colour here. The stock DC_BRUSH is only a marker: its colour lives
// in the DC's state, not in the brush object. No brush or a null brush gives 0.
uint32_t PatternPixel(const DcState& s)
{
    if (!s.brush || s.brush->style == BS_NULL)
        return 0;
    return ColorToPixel(s.brush == GetStockObject(DC_BRUSH) ? s.dcBrushColor : s.brush->color);
}

// A copy of a source area when source and destination share pixels, so that an
// overlapping blit reads the picture as it was before the call.
struct SourceCopy {
    // The surface's bits point into this buffer, so both have to live until the blit is done.
    std::vector<BYTE> bytes;
    Surface surface;
};

// Sharing is recognised by an equal start of the pixel memory. The copy takes all rows of the
// source, not just the area asked for, so source coordinates stay valid unchanged. The result
// refers either to src or into copy, so the caller declares copy outside the drawing loop.
const Surface& Detach(const Surface& src, const Surface& dst, SourceCopy& copy)
{
    if (src.bits != dst.bits)
        return src;
    copy.bytes.assign(src.bits, src.bits + static_cast<size_t>(src.stride) * src.height);
    copy.surface = src;
    copy.surface.bits = copy.bytes.data();
    return copy.surface;
}

// dst: destination rectangle in surface coordinates; srcAt: the source pixel that lands
// on dst's top-left corner.
void RopBlit(const Canvas& canvas, const QRect& dst, const Surface* source, const DcState* srcState,
             const QPoint& srcAt, BYTE code, uint32_t pattern)
{
    const Surface& d = canvas.surface;
    QRegion area = canvas.drawable.intersected(dst);
    SourceCopy copy;
    const Surface* src = nullptr;
    // Adding dx and dy turns a destination pixel into its source pixel. With dst starting at x =
    // 100 and srcAt at x = 10, dx is -90; a source 50 wide then covers destination columns 90 to
    // 139, and the intersection below leaves 100 to 139, which read source columns 10 to 49.
    const int dx = srcAt.x() - dst.left();
    const int dy = srcAt.y() - dst.top();
    if (source && RopUsesSource(code)) {
        // Only where the source has pixels.
        src = &Detach(*source, d, copy);
        area &= QRect(-dx, -dy, src->width, src->height);
    }
    // Without a source the reader is bound to the destination merely because it needs some
    // surface; the loop does not call it then.
    const SourceReader reader = src ? SourceReader(*src, d, canvas.dc->state, srcState)
                                    : SourceReader(d, d, canvas.dc->state, srcState);
    // Code 0xCC, that of SRCCOPY, yields the source alone, so equal colour formats can be copied
    // as bytes. Other depths go through the reader. memcpy needs separate memory, which Detach has
    // provided for a surface copied onto itself.
    const bool straightCopy = src && code == 0xCC && src->bpp == d.bpp && (d.bpp == 24 || d.bpp == 32);
    const int bytesPerPixel = d.bpp / 8;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (straightCopy) {
                std::memcpy(d.Row(y) + r.left() * bytesPerPixel, src->Row(y + dy) + (r.left() + dx) * bytesPerPixel,
                            static_cast<size_t>(r.width() * bytesPerPixel));
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                const uint32_t s = src ? reader(x + dx, y + dy) : 0;
                d.Write(x, y, Rop3(code, pattern, s, d.Read(x, y)));
            }
        }
    }
}

// A DC only read from changed nothing: a window's is not put to the screen for it.
bool SourceCanvas(HDC hdc, Canvas& canvas)
{
    // The flag is saved before OpenCanvas and put back after it. Callers open the destination
    // first, so if both handles are the same DC, a mark left by that opening is the value saved
    // here and is not lost.
    const DeviceContext* dc = LookupDc(hdc);
    const bool drawn = dc && dc->drawn;
    if (!OpenCanvas(hdc, canvas))
        return false;
    canvas.dc->drawn = drawn;
    return true;
}

// One row copied between colour surfaces, made for each pair of pixel sizes
// so that a pixel is read and written as a whole (an effect's frames go through
// here). A 24-bit pixel gives a 32-bit one no alpha; with a key, pixels of the
// key colour are left out.
template <int SourceBytes, int TargetBytes, bool Keyed>
void CopyPixels(const BYTE* sp, BYTE* dp, int count, uint32_t key)
{
    for (int i = 0; i < count; ++i, sp += SourceBytes, dp += TargetBytes) {
        // Bytes lie in the order blue, green, red: 10 20 30 in hexadecimal becomes 0x302010. The
        // key is compared before the fourth byte is added, so a source's alpha has no part in the
        // match.
        uint32_t p = sp[0] | (sp[1] << 8) | (static_cast<uint32_t>(sp[2]) << 16);
        if (Keyed && p == key)
            continue;
        if constexpr (SourceBytes == 4)
            p |= static_cast<uint32_t>(sp[3]) << 24;
        // Copies the low bytes of p, which relies on a little-endian machine: three bytes drop the
        // top one, four write it, as 0 when the source had none.
        std::memcpy(dp, &p, TargetBytes);
    }
}

// Any depth other than 24 is taken for 32, on either side. Callers check for these two depths
// before they come here.
template <bool Keyed>
void CopyRowOf(int sourceBpp, int targetBpp, const BYTE* sp, BYTE* dp, int count, uint32_t key)
{
    if (sourceBpp == 24)
        targetBpp == 32 ? CopyPixels<3, 4, Keyed>(sp, dp, count, key) : CopyPixels<3, 3, Keyed>(sp, dp, count, key);
    else
        targetBpp == 32 ? CopyPixels<4, 4, Keyed>(sp, dp, count, key) : CopyPixels<4, 3, Keyed>(sp, dp, count, key);
}

// Whether there is a key is decided once per row and becomes a template argument, so the pixel
// loop carries no test for it. The optional tells no key from a key of 0, which is black.
void CopyRow(int sourceBpp, int targetBpp, const BYTE* sp, BYTE* dp, int count, std::optional<uint32_t> key)
{
    if (key)
        CopyRowOf<true>(sourceBpp, targetBpp, sp, dp, count, *key);
    else
        CopyRowOf<false>(sourceBpp, targetBpp, sp, dp, count, 0);
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    Canvas dst;
    if (!OpenCanvas(hdc, dst))
        return FALSE;
    // The operation's index is in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC. If that code
    // needs no source, hdcSrc is not opened at all and may be null.
    const BYTE code = static_cast<BYTE>(rop >> 16);
    const QRect target = dst.ToSurface(RECT{x, y, x + cx, y + cy});
    if (!RopUsesSource(code)) {
        RopBlit(dst, target, nullptr, nullptr, QPoint(), code, PatternPixel(dst.dc->state));
        return TRUE;
    }
    Canvas src;
    if (!SourceCanvas(hdcSrc, src))
        return FALSE;
    RopBlit(dst, target, &src.surface, &src.dc->state, src.ToSurface(x1, y1), code, PatternPixel(dst.dc->state));
    return TRUE;
}

// Fills with the brush and the destination alone. An operation that needs a source is refused,
// since there is none to read.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    Canvas dst;
    if (!OpenCanvas(hdc, dst))
        return FALSE;
    const BYTE code = static_cast<BYTE>(rop >> 16);
    if (RopUsesSource(code))
        return FALSE;
    RopBlit(dst, dst.ToSurface(RECT{x, y, x + w, y + h}), nullptr, nullptr, QPoint(), code,
            PatternPixel(dst.dc->state));
    return TRUE;
}

namespace {

// Maps destination pixels back to source pixels. Both rectangles are stored with positive sizes
// and the direction is kept apart in the mirror flags. SourceX and SourceY divide by the
// destination's size, so it must not be zero; MakeStretch sees to that.
struct Stretch {
    QRect dst;  // normalised destination in surface coordinates
    int srcLeft = 0, srcTop = 0, srcWidth = 0, srcHeight = 0;
    bool mirrorX = false, mirrorY = false;

    // Takes the source pixel under the centre of the destination pixel, hence 2 * i + 1 over twice
    // the width. Shrinking 4 columns to 2 picks columns 1 and 3; stretching 2 to 4 picks 0, 0, 1,
    // 1. The product is made in 64 bits so that large sizes do not overflow.
    int SourceX(int x) const
    {
        const int i = x - dst.left();
        const int o = static_cast<int>((int64_t{2} * i + 1) * srcWidth / (int64_t{2} * dst.width()));
        return srcLeft + (mirrorX ? srcWidth - 1 - o : o);
    }
    int SourceY(int y) const
    {
        const int i = y - dst.top();
        const int o = static_cast<int>((int64_t{2} * i + 1) * srcHeight / (int64_t{2} * dst.height()));
        return srcTop + (mirrorY ? srcHeight - 1 - o : o);
    }
};

// Source and destination rectangles of a stretching call, in surface coordinates.
bool MakeStretch(const Canvas& dst, int xDest, int yDest, int wDest, int hDest, const Canvas& src, int xSrc,
                 int ySrc, int wSrc, int hSrc, Stretch& out)
{
    // Both corners of each rectangle are converted, and the signs of the differences show the
    // direction. Returns false if either rectangle has no width or no height; the callers treat
    // that as a success that draws nothing.
    const QPoint d0 = dst.ToSurface(xDest, yDest), d1 = dst.ToSurface(xDest + wDest, yDest + hDest);
    const QPoint s0 = src.ToSurface(xSrc, ySrc), s1 = src.ToSurface(xSrc + wSrc, ySrc + hSrc);
    const int dw = d1.x() - d0.x(), dh = d1.y() - d0.y(), sw = s1.x() - s0.x(), sh = s1.y() - s0.y();
    if (!dw || !dh || !sw || !sh)
        return false;
    out.dst = QRect(std::min(d0.x(), d1.x()), std::min(d0.y(), d1.y()), std::abs(dw), std::abs(dh));
    out.srcLeft = std::min(s0.x(), s1.x());
    out.srcTop = std::min(s0.y(), s1.y());
    out.srcWidth = std::abs(sw);
    out.srcHeight = std::abs(sh);
    // Only differing signs mirror. If source and destination widths are both negative, the two
    // reversals cancel out.
    out.mirrorX = (dw < 0) != (sw < 0);
    out.mirrorY = (dh < 0) != (sh < 0);
    return true;
}

// Averages the source pixels under a destination pixel (shrinking in HALFTONE mode).
uint32_t BoxAverage(const SourceReader& reader, const Stretch& st, int x, int y)
{
    // Neighbouring boxes meet without gap or overlap: when 5 columns shrink to 2, the first pixel
    // averages columns 0 and 1, the second 2 to 4. The mirror flags are not looked at, so callers
    // use this only for unmirrored stretches.
    const int64_t i = x - st.dst.left(), j = y - st.dst.top();
    int x0 = st.srcLeft + static_cast<int>(i * st.srcWidth / st.dst.width());
    int x1 = st.srcLeft + static_cast<int>((i + 1) * st.srcWidth / st.dst.width());
    int y0 = st.srcTop + static_cast<int>(j * st.srcHeight / st.dst.height());
    int y1 = st.srcTop + static_cast<int>((j + 1) * st.srcHeight / st.dst.height());
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    // If this axis is being enlarged, the box can come out empty; it is widened to one column,
    // then cut at the source's edge. A box wholly outside leaves n at 0.
    x1 = std::min(std::max(x1, x0 + 1), reader.src.width);
    y1 = std::min(std::max(y1, y0 + 1), reader.src.height);
    uint32_t sum[4] = {0, 0, 0, 0};
    uint32_t n = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx, ++n) {
            const uint32_t p = reader(xx, yy);
            for (int c = 0; c < 4; ++c)
                sum[c] += (p >> (8 * c)) & 0xFF;
        }
    if (!n)
        return 0;
    uint32_t p = 0;
    // Adding half of n rounds to nearest: a sum of 5 over 2 pixels gives 3.
    for (int c = 0; c < 4; ++c)
        p |= ((sum[c] + n / 2) / n) << (8 * c);
    return p;
}

// Calls fn for each drawable destination pixel whose source pixel exists, passing destination and
// source coordinates. Pixels that map outside the source are skipped and keep their value. The
// source row depends on y alone, so it is worked out and checked once per row.
template <typename PixelFn>
void ForStretched(const Canvas& dst, const Canvas& src, const Stretch& st, PixelFn fn)
{
    const QRegion area = dst.drawable.intersected(st.dst);
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int sy = st.SourceY(y);
            if (sy < 0 || sy >= src.surface.height)
                continue;
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = st.SourceX(x);
                if (sx >= 0 && sx < src.surface.width)
                    fn(x, y, sx, sy);
            }
        }
}

}  // namespace

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop)
{
    Canvas dst;
    if (!OpenCanvas(hdcDest, dst))
        return FALSE;
    const BYTE code = static_cast<BYTE>(rop >> 16);
    if (!RopUsesSource(code))
        return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
    Canvas src;
    if (!SourceCanvas(hdcSrc, src))
        return FALSE;
    Stretch st;
    if (!MakeStretch(dst, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, st))
        return TRUE;
    // At equal size and direction the stretch is a plain blit, so RopBlit takes over, with its
    // byte copy and its own handling of shared pixels. Two negative extents also end up here,
    // since they do not mirror.
    if (st.dst.width() == st.srcWidth && st.dst.height() == st.srcHeight && !st.mirrorX && !st.mirrorY) {
        RopBlit(dst, st.dst, &src.surface, &src.dc->state, QPoint(st.srcLeft, st.srcTop), code,
                PatternPixel(dst.dc->state));
        return TRUE;
    }
    SourceCopy copy;
    const Surface& s = Detach(src.surface, dst.surface, copy);
    const SourceReader reader(s, dst.surface, dst.dc->state, &src.dc->state);
    const uint32_t pattern = PatternPixel(dst.dc->state);
    // One shrinking axis is enough to average; along the other, BoxAverage falls back to single
    // columns or rows. ForStretched still finds the centre pixel, which then serves only to skip
    // destination pixels outside the source.
    const bool average = dst.dc->state.stretchMode == HALFTONE && !st.mirrorX && !st.mirrorY &&
                         (st.srcWidth > st.dst.width() || st.srcHeight > st.dst.height());
    const Surface& d = dst.surface;
    ForStretched(dst, src, st, [&](int x, int y, int sx, int sy) {
        const uint32_t p = average ? BoxAverage(reader, st, x, y) : reader(sx, sy);
        d.Write(x, y, Rop3(code, pattern, p, d.Read(x, y)));
    });
    return TRUE;
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
             HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    // The operation for mask bits of 1 is in bits 16 to 23, the one for 0 in bits 24 to 31. With
    // 0xAACC0020, ones copy the source (0xCC) and zeros keep the destination (0xAA).
    const BYTE fore = static_cast<BYTE>(rop >> 16);
    const BYTE back = static_cast<BYTE>(rop >> 24);
    // Without a mask the foreground operation applies everywhere, so the background byte is
    // cleared before the code goes on.
    if (!hbmMask)
        return BitBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, rop & 0x00FFFFFFu);
    const BitmapObject* maskBitmap = LookupBitmap(hbmMask);
    if (!maskBitmap || maskBitmap->bpp != 1)
        return FALSE;
    Canvas dst, src;
    if (!OpenCanvas(hdcDest, dst))
        return FALSE;
    // The source is opened if either operation needs it; otherwise hdcSrc is ignored and src stays
    // unopened, which is why each later use of it asks usesSource first.
    const bool usesSource = RopUsesSource(fore) || RopUsesSource(back);
    if (usesSource && !SourceCanvas(hdcSrc, src))
        return FALSE;
    const Surface mask(*maskBitmap);
    const QRect target = dst.ToSurface(RECT{xDest, yDest, xDest + width, yDest + height});
    const QPoint srcAt = usesSource ? src.ToSurface(xSrc, ySrc) : QPoint();
    SourceCopy copy;
    const Surface* s = usesSource ? &Detach(src.surface, dst.surface, copy) : nullptr;
    const SourceReader reader(s ? *s : dst.surface, dst.surface, dst.dc->state, usesSource ? &src.dc->state : nullptr);
    const uint32_t pattern = PatternPixel(dst.dc->state);
    const Surface& d = dst.surface;
    for (const QRect& r : dst.drawable.intersected(target)) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const int my = yMask + y - target.top();
            const int sy = srcAt.y() + y - target.top();
            for (int x = r.left(); x <= r.right(); ++x) {
                const int mx = xMask + x - target.left();
                const int sx = srcAt.x() + x - target.left();
                // Pixels beyond the mask's edges count as 0 and get the background operation.
                const bool bit = mask.Contains(mx, my) && mask.ReadIndex(mx, my);
                const BYTE code = bit ? fore : back;
                uint32_t sp = 0;
                // Only a pixel whose own operation reads the source is skipped for lack of one;
                // with the other operation it is still drawn outside the source.
                if (s && RopUsesSource(code)) {
                    if (!s->Contains(sx, sy))
                        continue;
                    sp = reader(sx, sy);
                }
                d.Write(x, y, Rop3(code, pattern, sp, d.Read(x, y)));
            }
        }
    }
    return TRUE;
}

// Draws the source except for pixels of the key colour. Negative extents are refused, unlike in
// StretchBlt, which mirrors with them. An extent of zero succeeds without drawing.
BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                    int wSrc, int hSrc, UINT crTransparent)
{
    Canvas dst, src;
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || !OpenCanvas(hdcDest, dst) || !SourceCanvas(hdcSrc, src))
        return FALSE;
    Stretch st;
    if (!MakeStretch(dst, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, st))
        return TRUE;
    SourceCopy copy;
    const Surface& s = Detach(src.surface, dst.surface, copy);
    const SourceReader reader(s, dst.surface, dst.dc->state, &src.dc->state);
    const uint32_t key = ColorToPixel(crTransparent);
    const Surface& d = dst.surface;
    // Unscaled copies between colour surfaces, the skins' keyed frames, go row by row.
    if (st.dst.width() == st.srcWidth && st.dst.height() == st.srcHeight && !st.mirrorX && !st.mirrorY &&
        (s.bpp == 24 || s.bpp == 32) && (d.bpp == 24 || d.bpp == 32)) {
        // The offsets work as in RopBlit: the source's own rectangle is moved into destination
        // coordinates and cuts the area, so no row is read past its ends.
        const int dx = st.srcLeft - st.dst.left(), dy = st.srcTop - st.dst.top();
        const QRegion area = dst.drawable.intersected(st.dst).intersected(QRect(-dx, -dy, s.width, s.height));
        for (const QRect& r : area)
            for (int y = r.top(); y <= r.bottom(); ++y)
                CopyRow(s.bpp, d.bpp, s.Row(y + dy) + (r.left() + dx) * (s.bpp / 8), d.Row(y) + r.left() * (d.bpp / 8),
                        r.width(), key);
        return TRUE;
    }
    // The centre pixel is used even when shrinking. An average that included key-coloured pixels
    // would no longer equal the key and would be drawn as a fringe around the picture.
    ForStretched(dst, src, st, [&](int x, int y, int sx, int sy) {
        const uint32_t p = reader(sx, sy);
        if ((p & 0xFFFFFF) != key)
            d.Write(x, y, p);
    });
    return TRUE;
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION ftn)
{
    Canvas dst, src;
    if (ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0)
        return FALSE;
    if (!OpenCanvas(hdcDest, dst) || !SourceCanvas(hdcSrc, src))
        return FALSE;
    // Empty sources pass this check and succeed at MakeStretch without drawing. For the others it
    // guarantees that the whole source lies in the bitmap, which is why the two row-wise paths
    // below clip to the destination only.
    const QPoint s0 = src.ToSurface(xSrc, ySrc);
    // As on Win32, a source rectangle outside the source bitmap fails.
    if (!QRect(0, 0, src.surface.width, src.surface.height).contains(QRect(s0, QSize(wSrc, hSrc))) && wSrc && hSrc)
        return FALSE;
    Stretch st;
    if (!MakeStretch(dst, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, st))
        return TRUE;
    SourceCopy copy;
    const Surface& s = Detach(src.surface, dst.surface, copy);
    const SourceReader reader(s, dst.surface, dst.dc->state, &src.dc->state);
    const uint32_t constant = ftn.SourceConstantAlpha;
    // The source's own alpha counts only if it has 32 bits per pixel. For other depths the
    // AC_SRC_ALPHA flag has no effect and the constant alone sets the mix.
    const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) && s.bpp == 32;
    const Surface& d = dst.surface;
    const bool fast = perPixel && d.bpp == 32 && st.dst.width() == st.srcWidth && st.dst.height() == st.srcHeight &&
                      !st.mirrorX && !st.mirrorY;
    if (fast) {
        const int dx = st.srcLeft - st.dst.left(), dy = st.srcTop - st.dst.top();
        for (const QRect& r : dst.drawable.intersected(st.dst))
            for (int y = r.top(); y <= r.bottom(); ++y)
                BlendPremultipliedRow(reinterpret_cast<const uint32_t*>(s.Row(y + dy)) + dx + r.left(),
                                      reinterpret_cast<uint32_t*>(d.Row(y)) + r.left(), r.width(), constant);
        return TRUE;
    }
    // Skin buffers are 24-bit: the same blend as below, without its per-pixel
    // reader and format switch.
    if (perPixel && d.bpp == 24 && st.dst.width() == st.srcWidth && st.dst.height() == st.srcHeight &&
        !st.mirrorX && !st.mirrorY) {
        const int dx = st.srcLeft - st.dst.left(), dy = st.srcTop - st.dst.top();
        for (const QRect& r : dst.drawable.intersected(st.dst))
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const auto* sp = reinterpret_cast<const uint32_t*>(s.Row(y + dy)) + dx;
                BYTE* row = d.Row(y);
                for (int x = r.left(); x <= r.right(); ++x) {
                    const uint32_t p = sp[x];
                    BYTE* q = row + 3 * x;
                    // What the blend gives for clear and opaque pixels (Div255(v * 255) == v).
                    if (constant == 255 && p == 0)
                        continue;
                    if (constant == 255 && (p >> 24) == 255) {
                        q[0] = static_cast<BYTE>(p);
                        q[1] = static_cast<BYTE>(p >> 8);
                        q[2] = static_cast<BYTE>(p >> 16);
                        continue;
                    }
                    // The source is premultiplied, so its colours are scaled by the constant but
                    // not by their alpha again. With constant 255, alpha 128 and a channel of 64
                    // over 255, inv is 127 and the result is 64 + 127 = 191. The limit of 255
                    // catches pixels whose colour is larger than their alpha allows.
                    const uint32_t inv = 255 - Div255((p >> 24) * constant);
                    for (int c = 0; c < 3; ++c)
                        q[c] = static_cast<BYTE>(
                            std::min<uint32_t>(255, Div255(((p >> (8 * c)) & 0xFF) * constant) + Div255(q[c] * inv)));
                }
            }
        return TRUE;
    }
    ForStretched(dst, src, st, [&](int x, int y, int sx, int sy) {
        const uint32_t p = reader(sx, sy);
        const uint32_t q = d.Read(x, y);
        uint32_t out = 0;
        if (perPixel) {
            const uint32_t a = Div255((p >> 24) * constant);
            const uint32_t inv = 255 - a;
            for (int c = 0; c < 3; ++c) {
                const uint32_t sc = Div255(((p >> (8 * c)) & 0xFF) * constant);
                out |= std::min<uint32_t>(255, sc + Div255(((q >> (8 * c)) & 0xFF) * inv)) << (8 * c);
            }
            // The destination's alpha is blended by the same rule, so a 32-bit target collects the
            // coverage of what is drawn on it.
            out |= std::min<uint32_t>(255, a + Div255((q >> 24) * inv)) << 24;
        } else {
            // Without per-pixel alpha all four bytes are mixed with weights that add up to 255: a
            // constant of 255 gives the source, 0 leaves the destination.
            const uint32_t inv = 255 - constant;
            for (int c = 0; c < 4; ++c)
                out |= Div255(((p >> (8 * c)) & 0xFF) * constant + ((q >> (8 * c)) & 0xFF) * inv) << (8 * c);
        }
        d.Write(x, y, out);
    });
    return TRUE;
}

// Fills rectangles, each named by two vertex indices, with a horizontal or vertical run of colour;
// other modes return FALSE. Indices are checked as each rectangle's turn comes, so a bad one also
// returns FALSE but leaves the earlier rectangles painted.
BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode)
{
    Canvas dst;
    if (!pVertex || !pMesh || (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V))
        return FALSE;
    if (!OpenCanvas(hdc, dst))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
    const Surface& d = dst.surface;
    for (ULONG m = 0; m < nMesh; ++m) {
        if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex)
            return FALSE;
        TRIVERTEX a = pVertex[rects[m].UpperLeft], b = pVertex[rects[m].LowerRight];
        const bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
        // The colour runs from the vertex with the smaller coordinate along the gradient.
        if ((horizontal && a.x > b.x) || (!horizontal && a.y > b.y))
            std::swap(a, b);
        // The swap orders the vertices only along the gradient; on the other axis they may still
        // be reversed, hence the minimum and maximum.
        const QRect target = dst.ToSurface(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                std::max(a.y, b.y)});
        const int span = horizontal ? target.width() : target.height();
        if (span <= 0)
            continue;
        // Listed from the lowest byte of a pixel upwards, so index c matches a shift of 8 * c.
        const int64_t ca[4] = {a.Blue, a.Green, a.Red, a.Alpha}, cb[4] = {b.Blue, b.Green, b.Red, b.Alpha};
        for (const QRect& r : dst.drawable.intersected(target))
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    // Counted from the target's edge, not the clipped one, so clipping does not
                    // shift the colours. Vertex colours have 16 bits, of which the upper 8 are
                    // kept. From 0 to 0xFF00 over 4 pixels a channel gives 0, 63, 127, 191: the
                    // end colour itself would fall on the pixel after the last.
                    const int64_t i = horizontal ? x - target.left() : y - target.top();
                    uint32_t p = 0;
                    for (int c = 0; c < 4; ++c)
                        p |= static_cast<uint32_t>(((ca[c] * (span - i) + cb[c] * i) / span) >> 8) << (8 * c);
                    d.Write(x, y, p);
                }
    }
    return TRUE;
}

// Returns the colour read back after writing, which is what the surface's format could hold and
// may differ from the one asked for. A point outside the drawable area gives CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    Canvas dst;
    if (!OpenCanvas(hdc, dst))
        return CLR_INVALID;
    const QPoint p = dst.ToSurface(x, y);
    if (!dst.drawable.contains(p))
        return CLR_INVALID;
    dst.surface.Write(p.x(), p.y(), ColorToPixel(color));
    return PixelToColor(dst.surface.Read(p.x(), p.y()));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y)
{
    Canvas dst;
    if (!OpenCanvas(hdc, dst))
        return CLR_INVALID;
    const QPoint p = dst.ToSurface(x, y);
    if (!dst.drawable.contains(p))
        return CLR_INVALID;
    return PixelToColor(dst.surface.Read(p.x(), p.y()));
}

namespace {

// A DIB given by the caller, drawn as if selected into a DC of its own.
struct DibSource {
    BitmapObject bitmap;
    HDC dc = nullptr;
    // The destructor's body runs before the members are destroyed, so the DC goes first and the
    // bitmap after it.
    ~DibSource()
    {
        if (dc)
            DeleteDC(dc);
    }
};

}  // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                      UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse)
{
    Canvas dst;
    Surface band;
    if (!OpenCanvas(hdc, dst) || !Surface::FromDib(lpbmi, lpvBits, ColorUse, band))
        return 0;
    const int fullHeight = band.height;
    if (StartScan >= static_cast<UINT>(fullHeight) || cLines == 0)
        return 0;
    const int lines = static_cast<int>(std::min<UINT>(cLines, static_cast<UINT>(fullHeight) - StartScan));
    // The bits hold scan lines StartScan .. StartScan + lines - 1, counted from the bottom
    // of a bottom-up DIB (from the top of a top-down one); ySrc counts the same way.
    band.height = lines;
    // From here on rows are counted from the top of the picture. In a bottom-up DIB 100 rows high,
    // StartScan 20 with 10 lines puts the band at rows 70 to 79; ySrc 20 with h 10 gives srcTop 70
    // as well, so the band's first row lands on the target's top.
    const int top = band.topDown ? static_cast<int>(StartScan) : fullHeight - static_cast<int>(StartScan) - lines;
    const int srcTop = band.topDown ? ySrc : fullHeight - ySrc - static_cast<int>(h);
    const QRect target = dst.ToSurface(RECT{xDest, yDest, xDest + static_cast<int>(w), yDest + static_cast<int>(h)});
    const int dx = xSrc - target.left();
    const int dy = srcTop - top - target.top();
    const Surface& d = dst.surface;
    const SourceReader reader(band, d, dst.dc->state, nullptr);
    const QRect inBand = QRect(-dx, -dy, band.width, band.height);
    const bool colours = (band.bpp == 24 || band.bpp == 32) && (d.bpp == 24 || d.bpp == 32);
    for (const QRect& r : dst.drawable.intersected(target).intersected(inBand)) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (colours) {
                const BYTE* from = band.Row(y + dy) + (r.left() + dx) * (band.bpp / 8);
                BYTE* to = d.Row(y) + r.left() * (d.bpp / 8);
                if (band.bpp == d.bpp)
                    std::memcpy(to, from, static_cast<size_t>(r.width() * (d.bpp / 8)));
                else
                    CopyRow(band.bpp, d.bpp, from, to, r.width(), std::nullopt);
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x)
                d.Write(x, y, reader(x + dx, y + dy));
        }
    }
    // Counts the scan lines taken from the caller's band, whether or not clipping left any of them
    // to draw.
    return lines;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop)
{
    Surface surface;
    if (!Surface::FromDib(lpbmi, lpBits, iUsage, surface))
        return 0;
    // Wrap the caller's bits as a bitmap selected into a temporary DC.
    DibSource source;
    source.bitmap.width = surface.width;
    source.bitmap.height = surface.height;
    source.bitmap.bpp = surface.bpp;
    source.bitmap.stride = surface.stride;
    source.bitmap.topDown = surface.topDown;
    // The pixels are borrowed from the caller, while the palette below is copied into the bitmap.
    source.bitmap.bits = surface.bits;
    source.bitmap.palette.assign(surface.palette, surface.palette + surface.paletteSize);
    source.dc = CreateCompatibleDC(nullptr);
    DeviceContext* dc = LookupDc(source.dc);
    BitmapObject* previous = dc->state.bitmap;
    dc->state.bitmap = &source.bitmap;
    // StretchBlt counts from the top, so a bottom-up ySrc is turned round: of 100 rows, ySrc 0
    // with SrcHeight 40 starts at row 60.
    const int srcTop = surface.topDown ? ySrc : surface.height - ySrc - SrcHeight;
    const BOOL ok = StretchBlt(hdc, xDest, yDest, DestWidth, DestHeight, source.dc, xSrc, srcTop, SrcWidth, SrcHeight,
                               rop);
    // The DC gets its own bitmap back before source is destroyed, so DeleteDC does not meet a
    // pointer to the local one.
    dc->state.bitmap = previous;
    return ok ? surface.height : 0;
}
