/*
 * Walks a PNG held in memory with libpng and hands out its rows from the top. The constructor
 * reads the header and sets m_plain if the format is one that Next can deliver; a damaged row
 * clears it again, after which Next keeps returning false. libpng reports errors by calling Stop,
 * which jumps back to the latest setjmp instead of returning.
 */
#include "platform/imagelib/PngReader.h"

#include <png.h>

#include <cstring>

namespace quorix::imagelib {

namespace {

// As large as Qt's reader takes (its allocation limit, 256 MB of 32-bit
// pixels): a larger picture is left to it, and it refuses it.
constexpr uint64_t kMostPixelBytes = uint64_t{256} << 20;

[[noreturn]] void Stop(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows(const uint8_t* data, size_t size) : m_data(data), m_size(size)
{
    m_plain = ReadHeader();
}

PngRows::~PngRows()
{
    if (m_png)
        png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

void PngRows::ReadData(png_structp png, png_bytep out, size_t bytes)
{
    auto* self = static_cast<PngRows*>(png_get_io_ptr(png));
    // m_read never passes m_size, so the subtraction cannot wrap.
    if (bytes > self->m_size - self->m_read)
        png_error(png, "the data ends early");
    std::memcpy(out, self->m_data + self->m_read, bytes);
    self->m_read += bytes;
}

bool PngRows::ReadHeader()
{
    if (m_size < 8 || png_sig_cmp(m_data, 0, 8) != 0)
        return false;
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Stop, Ignore);
    if (!m_png)
        return false;
    m_info = png_create_info_struct(m_png);
    if (!m_info)
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_read_fn(m_png, this, ReadData);
    png_read_info(m_png, m_info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(m_png, m_info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // The size is widened to 64 bits before multiplying; 8192 x 8192 is exactly the limit and
    // still passes.
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) ||
        interlace != PNG_INTERLACE_NONE || png_get_valid(m_png, m_info, PNG_INFO_tRNS) ||
        uint64_t{width} * height * 4 > kMostPixelBytes)
        return false;
    png_set_bgr(m_png);
    png_read_update_info(m_png, m_info);
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_alpha = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
}

bool PngRows::Next(uint8_t* row)
{
    if (!m_plain)
        return false;
    // The jump target set in ReadHeader died when that method returned, so each row needs a new
    // one.
    if (setjmp(png_jmpbuf(m_png))) {
        m_plain = false;
        return false;
    }
    png_read_row(m_png, row, nullptr);
    return true;
}

}  // namespace quorix::imagelib
