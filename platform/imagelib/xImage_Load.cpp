// Loading and saving: GIF frames and plain PNGs through our own readers, BMP,
// other PNGs and JPEG through Qt.
#include "platform/imagelib/GifReader.h"
#include "platform/imagelib/PngReader.h"
#include "platform/imagelib/xImage.h"
#include "platform/win32/gdi/Bitmap.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiResource.h"
#include "platform/win32/files/WholeFileRead.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstring>

namespace {

// Skin images are small; anything this large is not one.
constexpr uint64_t kMaxFileSize = uint64_t{256} << 20;

// Compares only the leading signature bytes. Each length test stands before the bytes it guards,
// so a buffer too short for one signature falls through to the next test and at last to unknown.
// Two bytes "BM" are already enough for BMP, while PNG needs all eight.
DWORD DetectFormat(const BYTE* data, DWORD size)
{
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return CXIMAGE_FORMAT_BMP;
    if (quorix::imagelib::IsGif(data, size))
        return CXIMAGE_FORMAT_GIF;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return CXIMAGE_FORMAT_PNG;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return CXIMAGE_FORMAT_JPG;
    return CXIMAGE_FORMAT_UNKNOWN;
}

// GIF and unknown have no name here and give null; Decode handles both before it reaches
// SetFromQt, so the reader is given a real format name.
const char* QtFormat(DWORD type)
{
    switch (type) {
    case CXIMAGE_FORMAT_BMP: return "BMP";
    case CXIMAGE_FORMAT_PNG: return "PNG";
    case CXIMAGE_FORMAT_JPG: return "JPG";
    default: return nullptr;
    }
}

}  // namespace

bool CxImage::Load(const char* filename, DWORD imagetype)
{
    Destroy();
    if (!filename) {
        Fail("CxImage::Load: no file name");
        return false;
    }
    std::string data;
    if (!ReadWholeFile(filename, data, kMaxFileSize)) {
        Fail(std::string("CxImage::Load: cannot read ") + filename);
        return false;
    }
    if (data.empty()) {
        Fail(std::string("CxImage::Load: empty file ") + filename);
        return false;
    }
    // With the read limited to 256 << 20 = 268435456 bytes, the size fits a DWORD and the cast
    // loses nothing.
    return Decode(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()), imagetype);
}

bool CxImage::LoadResource(HRSRC hRes, DWORD imagetype, HMODULE hModule)
{
    Destroy();
    // A null hRes skips the lookup and takes the same failure path as a resource that cannot be
    // locked. Decode reads straight from the locked memory; an empty resource is refused there by
    // its size.
    const void* data = hRes ? LockResource(::LoadResource(hModule, hRes)) : nullptr;
    if (!data) {
        Fail("CxImage::LoadResource: no resource");
        return false;
    }
    return Decode(static_cast<const BYTE*>(data), SizeofResource(hModule, hRes), imagetype);
}

// The requested type is left unnamed because it has no effect here: Load and LoadResource pass
// theirs on, but the signature alone picks the reader. The frame set with SetFrame has to survive
// Destroy, since SetFromGif reads m_frame after it.
bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD)
{
    Destroy();
    if (!buffer || !size) {
        Fail("CxImage::Decode: no data");
        return false;
    }
    // The data decides the format: skins carry files whose extension lies.
    const DWORD format = DetectFormat(buffer, size);
    switch (format) {
    case CXIMAGE_FORMAT_GIF: return SetFromGif(buffer, size);
    case CXIMAGE_FORMAT_UNKNOWN: Fail("CxImage::Decode: unknown image format"); return false;
    case CXIMAGE_FORMAT_PNG:
        // A PNG that is not plain goes to Qt, which reads the same buffer again from its first
        // byte.
        if (quorix::imagelib::PngRows png(buffer, size); png.IsPlain())
            return SetFromPng(png);
        return SetFromQt(buffer, size, format);
    default: return SetFromQt(buffer, size, format);
    }
}

// Reads the rows from the top down and stores them bottom-up: with h = 3, y = 0, 1, 2 land in rows
// 2, 1, 0. The result has 24 bits per pixel, with the alpha values split off into their own plane.
bool CxImage::SetFromPng(quorix::imagelib::PngRows& png)
{
    // Kept aside and put back at the end, so the caller's frame choice holds whatever Create does
    // to m_frame.
    const long frame = m_frame;
    const int w = png.Width(), h = png.Height();
    if (!Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_PNG) ||
        (png.HasAlpha() && !AlphaCreate()))
        return false;
    // One row of four-byte pixels, needed only with alpha; otherwise the reader writes directly
    // into the image row.
    std::vector<BYTE> pixels(png.HasAlpha() ? static_cast<size_t>(w) * 4 : 0);
    for (int y = 0; y < h; ++y) {
        BYTE* row = Row(h - 1 - y);
        // Without alpha the row comes as it is stored here: blue, green, red.
        if (!png.Next(png.HasAlpha() ? pixels.data() : row)) {
            // Rows before the damaged one are already filled in, so the partial picture is
            // dropped; the message is set last.
            Destroy();
            Fail("CxImage: the image data is damaged");
            return false;
        }
        if (!png.HasAlpha())
            continue;
        // The alpha plane has exactly w bytes per row, unlike the colour rows, which are
        // m_effWidth bytes apart. With w = 10, h = 4 and y = 1 the row starts at 2 * 10 = 20.
        BYTE* alpha = &m_alpha[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)];
        for (int x = 0; x < w; ++x) {
            // For x = 2, bytes 8 to 10 go to row bytes 6 to 8, and byte 11 is the alpha value.
            std::memcpy(row + 3 * x, &pixels[4 * static_cast<size_t>(x)], 3);
            alpha[x] = pixels[4 * static_cast<size_t>(x) + 3];
        }
    }
    m_frame = frame;
    m_numFrames = 1;
    return true;
}

bool CxImage::SetFromGif(const BYTE* buffer, DWORD size)
{
    quorix::imagelib::GifImage gif;
    std::string error;
    // A negative frame stops the test before ReadGif runs, which leaves error empty and gives the
    // "bad frame" text below.
    if (m_frame < 0 || !quorix::imagelib::ReadGif(buffer, size, static_cast<int>(m_frame), gif, error)) {
        Fail("CxImage: " + (error.empty() ? std::string("bad frame") : error));
        return false;
    }
    const quorix::imagelib::GifFrame& f = gif.frame;
    // The first frame is the whole logical screen, later frames only their rectangle.
    const bool first = m_frame == 0;
    const int width = first ? gif.screenWidth : f.width;
    const int height = first ? gif.screenHeight : f.height;
    const long frame = m_frame;
    if (!Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 8, CXIMAGE_FORMAT_GIF))
        return false;
    m_frame = frame;
    // Set after Create, so that the frame's own palette and transparent index replace the ones of
    // the blank image.
    m_palette = f.palette;
    m_transIndex = f.transparentIndex;
    m_numFrames = gif.frameCount;
    // A later frame fills its own picture from the corner; its place on the screen is recorded by
    // SetOffset below instead.
    const int originX = first ? f.left : 0;
    const int originY = first ? f.top : 0;
    // The first frame may cover only part of the screen. The rest gets the transparent index, or
    // the background index when the frame has none.
    if (first)
        std::fill(m_bits.begin(), m_bits.end(),
                  static_cast<BYTE>(f.transparentIndex >= 0 ? f.transparentIndex : gif.backgroundIndex));
    for (int y = 0; y < f.height; ++y) {
        // Rows that reach past the screen are dropped: on a screen 100 high, a frame with top 90
        // and height 20 keeps its first 10 rows.
        const int ty = originY + y;
        if (ty >= height)
            break;
        BYTE* row = Row(height - 1 - ty);
        const BYTE* source = &f.indices[static_cast<size_t>(y) * static_cast<size_t>(f.width)];
        // Cuts the row at the right edge: width 100, left 80 and frame width 30 leave 20 bytes. A
        // frame that starts beyond the edge gives zero or less and copies nothing.
        const int n = std::min(f.width, width - originX);
        if (n > 0)
            std::memcpy(row + originX, source, static_cast<size_t>(n));
    }
    // Turns the distance from the top into one from the bottom: screen height 100, top 10 and
    // frame height 30 give 60.
    if (!first)
        SetOffset(f.left, gif.screenHeight - f.top - f.height);
    return true;
}

bool CxImage::SetFromQt(const BYTE* buffer, DWORD size, DWORD type)
{
    // fromRawData does not copy, so the buffer must stay alive while the reader works; the read is
    // finished before this method returns.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The data has told the format already. A reader left to detect it asks
    // every image plug-in whether it reads the data, which loads them all
    // (and keeps them resident) even for a format Qt reads itself.
    QImageReader reader(&device, QtFormat(type));
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        Fail("CxImage: the image data is damaged");
        return false;
    }
    const long frame = m_frame;
    const int w = image.width(), h = image.height();
    // An indexed image with alpha in its colour table is kept out of this branch, because the
    // palette built below stores no alpha. It is expanded to 24 bits with an alpha channel
    // instead.
    const bool indexed = (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                          image.format() == QImage::Format_MonoLSB) &&
                         !image.hasAlphaChannel();
    if (indexed || image.format() == QImage::Format_Grayscale8) {
        if (image.format() == QImage::Format_Grayscale8) {
            // The grey values are stored unchanged as indexes into the grey palette that Create
            // sets up.
            if (!Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8, type))
                return false;
        } else {
            // One-bit images become one byte per pixel, which the row copy below relies on.
            image = image.convertToFormat(QImage::Format_Indexed8);
            if (!Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8, type))
                return false;
            const QList<QRgb> table = image.colorTable();
            // Filled up to 256 entries with black, so that any byte value finds a palette entry,
            // even when the table has only two colours.
            m_palette.assign(256, RGBQUAD{0, 0, 0, 0});
            for (qsizetype i = 0; i < table.size() && i < 256; ++i)
                m_palette[static_cast<size_t>(i)] =
                    RGBQUAD{BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
        }
        // Copies w bytes per row, not whole scan lines, since Qt pads its rows by its own rule.
        for (int y = 0; y < h; ++y)
            std::memcpy(Row(h - 1 - y), image.constScanLine(y), static_cast<size_t>(w));
    } else if (image.hasAlphaChannel()) {
        // ARGB32 holds colours that are not multiplied by alpha, which is what the drawing code
        // expects, as it premultiplies them itself.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (!Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, type) || !AlphaCreate())
            return false;
        for (int y = 0; y < h; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            BYTE* row = Row(h - 1 - y);
            BYTE* alpha = &m_alpha[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)];
            for (int x = 0; x < w; ++x) {
                row[3 * x] = BYTE(qBlue(source[x]));
                row[3 * x + 1] = BYTE(qGreen(source[x]));
                row[3 * x + 2] = BYTE(qRed(source[x]));
                alpha[x] = BYTE(qAlpha(source[x]));
            }
        }
    } else {
        // Qt converts to 24 bits on a generic path through its thread pool;
        // from 32 bits our own loop is several times faster.
        image = image.convertToFormat(QImage::Format_RGB32);
        if (!Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, type))
            return false;
        for (int y = 0; y < h; ++y) {
            const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            BYTE* row = Row(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = BYTE(qBlue(source[x]));
                row[3 * x + 1] = BYTE(qGreen(source[x]));
                row[3 * x + 2] = BYTE(qRed(source[x]));
            }
        }
    }
    // The frame number is kept but selects nothing here: the reader's first image is taken and
    // counted as the only one.
    m_frame = frame;
    m_numFrames = 1;
    return true;
}

bool CxImage::Save(const char* filename, DWORD imagetype)
{
    // Other types leave format null and are refused below.
    const char* format = imagetype == CXIMAGE_FORMAT_PNG ? "PNG" : imagetype == CXIMAGE_FORMAT_BMP ? "BMP" : nullptr;
    if (!IsValid() || !filename || !format) {
        Fail("CxImage::Save: nothing to save or an unsupported format");
        return false;
    }
    const int w = static_cast<int>(m_width), h = static_cast<int>(m_height);
    QImage image(w, h, AlphaIsValid() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        Fail("CxImage::Save: out of memory");
        return false;
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Asking for each pixel's colour makes one loop serve all depths; an indexed image is
            // therefore handed to Qt as 32-bit colour, without its palette. The row is flipped, as
            // Qt counts from the top.
            const RGBQUAD c = GetPixelColor(x, h - 1 - y, true);
            row[x] = qRgba(c.rgbRed, c.rgbGreen, c.rgbBlue, AlphaIsValid() ? c.rgbReserved : 255);
        }
    }
    // Written beside the target and renamed over it, so a failed save leaves the old file.
    QSaveFile file(QString::fromUtf8(filename));
    // The order matters: commit runs only after a complete write, and without it QSaveFile
    // discards the temporary file.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format) || !file.commit()) {
        Fail(std::string("CxImage::Save: cannot write ") + filename);
        return false;
    }
    return true;
}

// The palette handle is not used. GetDIBits converts a bitmap of any depth to 24 bits.
bool CxImage::CreateFromHBITMAP(HBITMAP hbmp, HPALETTE)
{
    BITMAP bm{};
    if (!hbmp || !GetObject(hbmp, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
        Destroy();
        Fail("CxImage::CreateFromHBITMAP: not a bitmap");
        return false;
    }
    if (!Create(static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight), 24))
        return false;
    BITMAPINFO bmi{};
    // The positive height asks for bottom-up rows, matching the storage here. GetDIBits pads each
    // row to a multiple of four bytes, so m_effWidth must do the same: 5 pixels take 15 bytes,
    // padded to 16.
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    if (!GetDIBits(nullptr, hbmp, 0, m_height, m_bits.data(), &bmi, DIB_RGB_COLORS)) {
        Destroy();
        Fail("CxImage::CreateFromHBITMAP: cannot read the bits");
        return false;
    }
    return true;
}
