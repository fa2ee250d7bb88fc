#pragma once
// Reads PNGs of 8-bit RGB or RGBA samples, not interlaced and without a
// transparent colour (what skins are drawn as), straight through libpng, one
// row at a time into the image, without the whole 32-bit copy of the
// picture that Qt's reader makes first; every other PNG is left to Qt.

#include <cstddef>
#include <cstdint>

struct png_struct_def;
struct png_info_def;

namespace quorix::imagelib {

class PngRows {
public:
    // Reads the header of the PNG in data, which must outlive this object.
    PngRows(const uint8_t* data, size_t size);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // True when the header names a PNG of the kind read here.
    bool IsPlain() const { return m_plain; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool HasAlpha() const { return m_alpha; }
    // The next row from the top: blue, green, red (and alpha) of each pixel,
    // Width() * (HasAlpha() ? 4 : 3) bytes. False when the data is damaged
    // or ends early.
    bool Next(uint8_t* row);

private:
    static void ReadData(png_struct_def* png, uint8_t* out, size_t bytes);
    bool ReadHeader();

    const uint8_t* m_data;
    size_t m_size;
    size_t m_read = 0;
    png_struct_def* m_png = nullptr;
    png_info_def* m_info = nullptr;
    bool m_plain = false;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = false;
};

}  // namespace quorix::imagelib
