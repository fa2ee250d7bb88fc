#pragma once
// Small image files built byte by byte, so that each test shows the layout it relies on.

#include <cstdint>
#include <string>
#include <vector>

namespace quorix::test {

struct GifFrameSpec {
    int left, top, width, height;
    int transparent;               // -1: none
    std::vector<uint8_t> indices;  // top-down
    bool interlaced = false;       // stored in the four passes of the format
};

// The rows of a top-down picture in the order an interlaced GIF stores them.
inline std::vector<uint8_t> InterlacedOrder(const std::vector<uint8_t>& indices, int width, int height)
{
    std::vector<uint8_t> stored;
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            stored.insert(stored.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
    return stored;
}

// A GIF89a with a global palette of the given RGB triples and the frames in order.
inline std::vector<uint8_t> MakeGif(int width, int height, const std::vector<uint32_t>& rgb,
                                    const std::vector<GifFrameSpec>& frames)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto word = [&](int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    word(width);
    word(height);
    out.push_back(0xF7);  // global palette of 256 entries
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < static_cast<int>(rgb.size()) ? rgb[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    for (const GifFrameSpec& f : frames) {
        if (f.transparent >= 0) {
            const uint8_t gce[] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(f.transparent), 0};
            out.insert(out.end(), std::begin(gce), std::end(gce));
        }
        out.push_back(0x2C);
        word(f.left);
        word(f.top);
        word(f.width);
        word(f.height);
        out.push_back(f.interlaced ? 0x40 : 0);
        out.push_back(8);  // minimum code size
        const std::vector<uint8_t> indices =
            f.interlaced ? InterlacedOrder(f.indices, f.width, f.height) : f.indices;
        // 9-bit literal codes with a clear code every 254 pixels keep the code size fixed.
        std::vector<uint8_t> packed;
        uint32_t bits = 0;
        int count = 0;
        auto emit = [&](int code) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 9;
            while (count >= 8) {
                packed.push_back(static_cast<uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        };
        emit(256);
        for (size_t i = 0; i < indices.size(); ++i) {
            if (i && i % 254 == 0)
                emit(256);
            emit(indices[i]);
        }
        emit(257);
        if (count)
            packed.push_back(static_cast<uint8_t>(bits));
        for (size_t i = 0; i < packed.size(); i += 255) {
            const size_t n = std::min<size_t>(255, packed.size() - i);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(i),
                       packed.begin() + static_cast<ptrdiff_t>(i + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// A BMP file: 24-bit rows given top-down as 0xRRGGBB, stored bottom-up.
inline std::vector<uint8_t> MakeBmp24(int width, int height, const std::vector<uint32_t>& topDown)
{
    const int stride = ((width * 24 + 31) / 32) * 4;
    const int size = 54 + stride * height;
    std::vector<uint8_t> out(static_cast<size_t>(size), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = topDown[static_cast<size_t>(y * width + x)];
            uint8_t* p = &out[static_cast<size_t>(54 + (height - 1 - y) * stride + x * 3)];
            p[0] = static_cast<uint8_t>(c), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c >> 16);
        }
    return out;
}

// An 8-bit run-length encoded BMP of 4 x 2 pixels: bottom row index 1 x 4, top row 2, 2, 3, 3.
inline std::vector<uint8_t> MakeBmpRle8()
{
    const std::vector<uint8_t> rle = {4, 1, 0, 0, 2, 2, 2, 3, 0, 1};
    const uint32_t palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const int offset = 54 + 4 * 4;
    std::vector<uint8_t> out(static_cast<size_t>(offset), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(offset + rle.size()));
    put32(10, static_cast<uint32_t>(offset));
    put32(14, 40);
    put32(18, 4);
    put32(22, 2);
    out[26] = 1;
    out[28] = 8;
    put32(30, 1);  // BI_RLE8
    put32(34, static_cast<uint32_t>(rle.size()));
    put32(46, 4);
    for (int i = 0; i < 4; ++i)
        put32(static_cast<size_t>(54 + 4 * i), palette[i]);
    out.insert(out.end(), rle.begin(), rle.end());
    return out;
}

}  // namespace quorix::test
