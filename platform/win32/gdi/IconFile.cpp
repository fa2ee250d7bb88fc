#include "platform/win32/gdi/IconFile.h"

#include <cstdlib>
#include <cstring>

namespace quorix::gdi {
namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;

uint32_t Read(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

struct Picture {
    const uint8_t* pixels = nullptr;  // the bottom row first
    int width = 0;
    int height = 0;
};

// A 32-bit DIB without compression, its pixels within the file; false otherwise.
bool Describe(const uint8_t* data, size_t size, const uint8_t* entry, Picture& picture)
{
    const size_t bytes = Read(entry + 8, 4);
    const size_t offset = Read(entry + 12, 4);
    if (offset > size || bytes > size - offset || bytes < kInfoHeader)
        return false;
    const uint8_t* info = data + offset;
    const auto width = static_cast<int32_t>(Read(info + 4, 4));
    const auto doubled = static_cast<int32_t>(Read(info + 8, 4));
    if (Read(info, 4) != kInfoHeader || Read(info + 12, 2) != 1 || Read(info + 14, 2) != 32 || Read(info + 16, 4) != 0)
        return false;
    // The height counts the mask's rows as well.
    if (width < 1 || width > 256 || doubled < 2 || doubled > 512 || doubled % 2)
        return false;
    const int height = doubled / 2;
    if (static_cast<size_t>(width) * static_cast<size_t>(height) * 4 > bytes - kInfoHeader)
        return false;
    picture = Picture{info + kInfoHeader, width, height};
    return true;
}

}  // namespace

QImage ReadIconFile32(const uint8_t* data, size_t size, int width)
{
    if (!data || size < kDirectoryHeader || Read(data, 2) != 0 || Read(data + 2, 2) != 1)
        return {};
    const size_t count = Read(data + 4, 2);
    if (count == 0 || count > (size - kDirectoryHeader) / kDirectoryEntry)
        return {};
    Picture best;
    for (size_t i = 0; i < count; ++i) {
        Picture picture;
        if (!Describe(data, size, data + kDirectoryHeader + i * kDirectoryEntry, picture))
            return {};
        if (!best.pixels || std::abs(picture.width - width) < std::abs(best.width - width))
            best = picture;
    }
    QImage image(best.width, best.height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(best.width) * 4;
    bool alpha = false;
    for (int y = 0; y < best.height; ++y) {
        const uint8_t* row = best.pixels + static_cast<size_t>(best.height - 1 - y) * rowBytes;
        // Blue, green, red and alpha in memory, as a 32-bit ARGB picture keeps them here.
        std::memcpy(image.scanLine(y), row, rowBytes);
        for (size_t x = 3; x < rowBytes && !alpha; x += 4)
            alpha = row[x] != 0;
    }
    // Without alpha the mask tells what shows: that is Qt's to read.
    return alpha ? image : QImage();
}

}  // namespace quorix::gdi
