/*
 * Makes, keeps and draws icons. An icon is a heap object with one premultiplied ARGB picture and a
 * hotspot, and its HICON is that object's address. Loading, the standard signs, building from
 * bitmaps and copying all go through Publish, which fixes the pixel format and enters the address
 * in a mutex-guarded set; calls that take an HICON check it against that set through LookupIcon.
 * For drawing, DrawIconEx puts the scaled picture into a temporary DIB section and copies or
 * blends that onto the target DC.
 */
#include "platform/win32/gdi/GdiIcon.h"

#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/gdi/IconFile.h"
#include "platform/win32/gdi/Text.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct IconObject {
    QImage picture;  // premultiplied ARGB
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
};

std::mutex& IconMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<IconObject*>& Icons()
{
    static auto* icons = new std::set<IconObject*>;  // outlives every static destructor
    return *icons;
}

// Returns null for a null picture, so a failed load can be passed in unchecked. The conversion to
// premultiplied 32-bit pixels happens here for every icon, and both AlphaBlend in DrawIconEx and
// the memcpy in GetIconInfo depend on it. IconMutex is not recursive, so the caller must not hold
// it.
HICON Publish(QImage picture)
{
    if (picture.isNull())
        return nullptr;
    auto* icon = new IconObject{picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    std::lock_guard lock(IconMutex());
    Icons().insert(icon);
    return reinterpret_cast<HICON>(icon);
}

// The address is only compared with those in the set and not read, so a stale or foreign handle
// gives null.
const IconObject* LookupIcon(HICON h)
{
    std::lock_guard lock(IconMutex());
    auto* icon = reinterpret_cast<IconObject*>(h);
    return Icons().count(icon) ? icon : nullptr;
}

// The standard icons: a round sign in the colour of its kind.
HICON StandardIcon(ULONG_PTR id)
{
    static std::mutex mutex;
    static auto* made = new std::map<ULONG_PTR, HICON>;
    // Held until the icon is stored, so two threads asking for the same id get one icon. Publish
    // takes IconMutex inside it; taking the two in reverse order could deadlock.
    std::lock_guard lock(mutex);
    if (HICON icon = (*made)[id])
        return icon;
    quorix::gdi::EnsureApplication();
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Blue with an "i" is the default and serves 32512, 32516 and 32517. The ids tested below
    // replace the sign, and 32513 and 32515 the colour as well.
    QColor colour(0, 90, 200);
    QString sign("i");
    if (id == 32513)
        colour = QColor(210, 30, 30), sign = "x";
    else if (id == 32514)
        sign = "?";
    else if (id == 32515)
        colour = QColor(230, 180, 0), sign = "!";
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, sign);
    // Painting has to end before the image is handed on, because Publish may share its pixels
    // instead of copying them.
    painter.end();
    return (*made)[id] = Publish(picture);
}

// A 32-bit top-down DIB section holding the icon scaled to w x h, in a memory DC.
struct IconSource {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;

    IconSource(const QImage& picture, int w, int h)
    {
        const QImage scaled = (picture.width() == w && picture.height() == h)
                                  ? picture
                                  : picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        BITMAPINFO bmi{};
        bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap)
            return;
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * w * 4, scaled.constScanLine(y),
                        static_cast<size_t>(w) * 4);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~IconSource()
    {
        if (dc) {
            // DeleteObject refuses a bitmap that is still selected into a DC, so the old one goes
            // back first.
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }
    IconSource(const IconSource&) = delete;
    IconSource& operator=(const IconSource&) = delete;
};

}  // namespace

QImage quorix::gdi::IconPicture(HICON icon)
{
    const IconObject* object = LookupIcon(icon);
    return object ? object->picture : QImage();
}

namespace {

// Returns the picture whose width is nearest to the wanted one, or a null image when none can be
// read. The bytes are wrapped, not copied, so data must stay valid until this returns.
QImage ReadIconWithQt(const char* data, DWORD size, int width)
{
    QByteArray bytes = QByteArray::fromRawData(data, static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    // Only the icon plug-in: a reader left to detect the format would load
    // (and keep) every image plug-in to ask each of them.
    reader.setAutoDetectImageFormat(false);
    QImage best;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i && !reader.jumpToImage(i))
            break;
        const QImage candidate = reader.read();
        if (candidate.isNull())
            continue;
        // The strict comparison keeps the earlier picture on a tie: with 32 wanted, widths 16 and
        // 48 are both 16 away, and whichever comes first stays.
        if (best.isNull() || std::abs(candidate.width() - width) < std::abs(best.width() - width))
            best = candidate;
    }
    return best;
}

}  // namespace

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!hInstance && IS_INTRESOURCE(lpIconName)) {
        const ULONG_PTR id = reinterpret_cast<ULONG_PTR>(lpIconName);
        if (id >= 32512 && id <= 32517)
            return StandardIcon(id);
    }
    HRSRC resource = FindResourceA(reinterpret_cast<HMODULE>(hInstance), lpIconName, RT_GROUP_ICON);
    if (!resource)
        return nullptr;
    const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    const DWORD size = SizeofResource(nullptr, resource);
    // The picture nearest 32 x 32 of those the file holds.
    QImage best = quorix::gdi::ReadIconFile32(reinterpret_cast<const uint8_t*>(data), size, 32);
    // Qt's reader is the second choice, for data from which ReadIconFile32 gave no picture. If it
    // fails too, Publish turns the null image into a null handle.
    if (best.isNull())
        best = ReadIconWithQt(data, size, 32);
    return Publish(best);
}

// The colour bitmap is required, the mask optional. Pixels are copied out, so both bitmaps remain
// the caller's to delete.
HICON CreateIconIndirect(PICONINFO info)
{
    if (!info || !info->hbmColor)
        return nullptr;
    BITMAP bm{};
    if (!GetObject(info->hbmColor, sizeof(bm), &bm))
        return nullptr;
    const int w = bm.bmWidth, h = bm.bmHeight;
    QImage picture(w, h, QImage::Format_ARGB32);
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (!GetDIBits(nullptr, info->hbmColor, 0, static_cast<UINT>(h), picture.bits(), &bmi, DIB_RGB_COLORS))
        return nullptr;
    // Colour bitmaps without alpha take their transparency from the mask (1: transparent).
    bool hasAlpha = false;
    for (int y = 0; y < h && !hasAlpha; ++y)
        for (int x = 0; x < w; ++x)
            hasAlpha |= qAlpha(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]) != 0;
    if (!hasAlpha) {
        std::vector<BYTE> mask;
        const int stride = ((w + 31) / 32) * 4;
        if (info->hbmMask) {
            // A 1-bit DIB has a two-entry colour table, and BITMAPINFO itself has room for only
            // one entry.
            struct {
                BITMAPINFOHEADER header;
                RGBQUAD colors[2];
            } maskInfo{};
            maskInfo.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
            mask.resize(static_cast<size_t>(stride) * h);
            if (!GetDIBits(nullptr, info->hbmMask, 0, static_cast<UINT>(h), mask.data(),
                           reinterpret_cast<BITMAPINFO*>(&maskInfo), DIB_RGB_COLORS))
                mask.clear();
        }
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                // An empty mask, from a missing bitmap or a failed read, makes every pixel opaque.
                const bool transparent = !mask.empty() && ((mask[static_cast<size_t>(y * stride + x / 8)] >> (7 - x % 8)) & 1);
                row[x] = transparent ? 0 : (row[x] | 0xFF000000u);
            }
        }
    }
    HICON icon = Publish(picture);
    if (icon) {
        auto* object = reinterpret_cast<IconObject*>(icon);
        // An icon's hotspot is its centre, 16, 16 for a 32 x 32 picture; with fIcon unset the
        // caller's values are kept.
        object->xHotspot = info->fIcon ? static_cast<DWORD>(w / 2) : info->xHotspot;
        object->yHotspot = info->fIcon ? static_cast<DWORD>(h / 2) : info->yHotspot;
    }
    return icon;
}

HICON CopyIcon(HICON hIcon)
{
    const IconObject* icon = LookupIcon(hIcon);
    return icon ? Publish(icon->picture) : nullptr;
}

BOOL DestroyIcon(HICON hIcon)
{
    IconObject* icon = const_cast<IconObject*>(LookupIcon(hIcon));
    if (!icon)
        return FALSE;
    {
        // The address leaves the set before the delete, so LookupIcon stops accepting the handle
        // while the memory still exists.
        std::lock_guard lock(IconMutex());
        Icons().erase(icon);
    }
    delete icon;
    return TRUE;
}

BOOL GetIconInfo(HICON hIcon, PICONINFO info)
{
    const IconObject* icon = LookupIcon(hIcon);
    if (!icon || !info)
        return FALSE;
    const int w = icon->picture.width(), h = icon->picture.height();
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    info->hbmColor = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!info->hbmColor)
        return FALSE;
    std::memcpy(bits, icon->picture.constBits(), static_cast<size_t>(w) * h * 4);
    // CreateBitmap takes rows padded to 16 bits, unlike the 32 of a DIB: w = 33 gives 6 bytes
    // here, not 8. Fully transparent pixels become 1 bits.
    std::vector<BYTE> mask(static_cast<size_t>((w + 15) / 16 * 2) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!qAlpha(reinterpret_cast<const QRgb*>(icon->picture.constScanLine(y))[x]))
                mask[static_cast<size_t>(y * ((w + 15) / 16 * 2) + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
    info->hbmMask = CreateBitmap(w, h, 1, 1, mask.data());
    info->fIcon = TRUE;
    info->xHotspot = icon->xHotspot;
    info->yHotspot = icon->yHotspot;
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH hbrFlickerFreeDraw,
                UINT diFlags)
{
    const IconObject* icon = LookupIcon(hIcon);
    if (!icon)
        return FALSE;
    // A positive size from the caller wins, then 32 with DI_DEFAULTSIZE, then the picture's own
    // size. Width and height are settled separately.
    const int w = cxWidth > 0 ? cxWidth : (diFlags & DI_DEFAULTSIZE) ? 32 : icon->picture.width();
    const int h = cyWidth > 0 ? cyWidth : (diFlags & DI_DEFAULTSIZE) ? 32 : icon->picture.height();
    if (hbrFlickerFreeDraw) {
        const RECT r{xLeft, yTop, xLeft + w, yTop + h};
        FillRect(hdc, &r, hbrFlickerFreeDraw);
    }
    IconSource source(icon->picture, w, h);
    if (!source.dc)
        return FALSE;
    if ((diFlags & DI_NORMAL) == DI_IMAGE)
        return BitBlt(hdc, xLeft, yTop, w, h, source.dc, 0, 0, SRCCOPY);
    // AC_SRC_ALPHA expects colours already multiplied by their alpha, as Publish stores them; the
    // constant 255 adds no further fading.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(hdc, xLeft, yTop, w, h, source.dc, 0, 0, w, h, blend);
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) { return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE); }

BOOL DrawStateA(HDC hdc, HBRUSH, DRAWSTATEPROC qfnCallBack, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
                UINT uFlags)
{
    switch (uFlags & 0x000F) {
    case DST_ICON: {
        const IconObject* icon = LookupIcon(reinterpret_cast<HICON>(lData));
        if (!icon)
            return FALSE;
        if (!(uFlags & DSS_DISABLED))
            return DrawIconEx(hdc, x, y, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr, DI_NORMAL);
        // Disabled: the same shape in grey, half as strong.
        QImage grey = icon->picture.convertToFormat(QImage::Format_ARGB32);
        // Works on non-premultiplied pixels, so that grey and alpha can change separately; Publish
        // multiplies them again. Opaque red 255, 0, 0 has a qGray of 87 and becomes 87, 87, 87
        // with alpha 127.
        for (int row = 0; row < grey.height(); ++row) {
            auto* p = reinterpret_cast<QRgb*>(grey.scanLine(row));
            for (int col = 0; col < grey.width(); ++col)
                p[col] = qRgba(qGray(p[col]), qGray(p[col]), qGray(p[col]), qAlpha(p[col]) / 2);
        }
        HICON greyIcon = Publish(grey);
        const BOOL ok = DrawIconEx(hdc, x, y, greyIcon, cx, cy, 0, nullptr, DI_NORMAL);
        DestroyIcon(greyIcon);
        return ok;
    }
    case DST_BITMAP: {
        BITMAP bm{};
        auto bitmap = reinterpret_cast<HBITMAP>(lData);
        if (!GetObject(bitmap, sizeof(bm), &bm))
            return FALSE;
        HDC source = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(source, bitmap);
        const BOOL ok = BitBlt(hdc, x, y, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        return ok;
    }
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        const auto* text = reinterpret_cast<LPCSTR>(lData);
        RECT r{x, y, x + cx, y + cy};
        // A zero wData means null-terminated text, passed on as -1. DT_NOCLIP lets the text show
        // even when cx and cy are 0, and DT_NOPREFIX makes DST_TEXT draw an & as it stands.
        DrawTextA(hdc, text, wData ? static_cast<int>(wData) : -1, &r,
                  DT_SINGLELINE | DT_NOCLIP | ((uFlags & 0x000F) == DST_TEXT ? DT_NOPREFIX : 0));
        return TRUE;
    }
    default:
        return qfnCallBack ? qfnCallBack(hdc, lData, wData, cx, cy) : FALSE;
    }
}
