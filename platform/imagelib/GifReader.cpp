/*
 * Picks one frame out of a GIF in memory, decodes it to palette indices and counts the others
 * without decoding them. ReadGif walks the blocks in stored order through a Cursor and stops at
 * the trailer, at the end of the data or once the cursor has failed. For the wanted image it joins
 * the compressed sub-blocks, and DecodeLzw passes the indices one by one to a PixelSink, which
 * places them in the frame's buffer. A graphic control block comes before its image, so the
 * transparent index is carried along the walk and dropped after that image.
 */
#include "platform/imagelib/GifReader.h"

#include <algorithm>
#include <cstring>

namespace quorix::imagelib {
namespace {

// Larger than any skin image; keeps a hostile header from asking for gigabytes.
constexpr int kMaxDimension = 16384;
constexpr int kMaxFrames = 65536;

// Keeps m_pos at or below m_size, so the subtraction in Has cannot wrap. Byte gives 0 past the end
// and sets a flag that stays set, which lets ReadGif read a run of fields and test Failed once
// after them.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Has(size_t n) const { return m_size - m_pos >= n; }
    uint8_t Byte() { return Has(1) ? m_data[m_pos++] : (m_failed = true, 0); }
    int Word()
    {
        // The low byte comes first and is read in its own statement, because the operands of |
        // have no fixed order. Bytes 0x2C 0x01 give 44 + 256 = 300.
        const int lo = Byte();
        return lo | (Byte() << 8);
    }
    bool Bytes(void* out, size_t n)
    {
        if (!Has(n))
            return m_failed = true, false;
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    // Skips a chain of data sub-blocks up to and including the terminator.
    void SkipSubBlocks()
    {
        while (!m_failed) {
            const uint8_t n = Byte();
            if (!n)
                return;
            if (!Has(n))
                m_failed = true;
            else
                m_pos += n;
        }
    }
    // Appends a chain of sub-blocks to out; a truncated chain keeps what is there.
    void ReadSubBlocks(std::vector<uint8_t>& out)
    {
        while (Has(1)) {
            const uint8_t n = m_data[m_pos++];
            if (!n)
                return;
            // A length byte of 200 with 50 bytes left appends those 50; the next Has(1) then ends
            // the loop, and Failed stays false.
            const size_t take = std::min<size_t>(n, m_size - m_pos);
            out.insert(out.end(), m_data + m_pos, m_data + m_pos + take);
            m_pos += take;
        }
    }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_pos >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

bool ReadPalette(Cursor& c, int entries, std::vector<RGBQUAD>& palette)
{
    palette.resize(static_cast<size_t>(entries));
    for (RGBQUAD& q : palette) {
        uint8_t rgb[3];
        if (!c.Bytes(rgb, 3))
            return false;
        q = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    }
    return true;
}

// Where each decoded pixel goes: the rows in stored order (interlaced or not)
// are put in their place, and only what lies inside the kept part is stored,
// so that a frame far larger than the screen costs no memory for what is cut.
class PixelSink {
public:
    PixelSink(int width, int height, bool interlaced, int keepWidth, int keepHeight, std::vector<uint8_t>& out)
        : m_width(width), m_height(height), m_interlaced(interlaced), m_keepWidth(keepWidth),
          m_keepHeight(keepHeight), m_out(out)
    {
    }

    // Every stored row is done, or, rows coming in order, every kept one.
    bool Full() const { return m_rows >= m_height || (!m_interlaced && m_y >= m_keepHeight); }

    void Put(uint8_t index)
    {
        // Cut pixels still advance m_x and m_y, because the stored width decides where a row ends.
        if (m_y < m_keepHeight && m_x < m_keepWidth)
            m_out[static_cast<size_t>(m_y) * static_cast<size_t>(m_keepWidth) + static_cast<size_t>(m_x)] = index;
        if (++m_x < m_width)
            return;
        m_x = 0;
        ++m_rows;
        NextRow();
    }

private:
    void NextRow()
    {
        static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        if (!m_interlaced) {
            ++m_y;
            return;
        }
        m_y += kStep[m_pass];
        // Passes without a row are skipped. With height 10 the rows come as 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        while (m_y >= m_height && m_pass < 3)
            m_y = kStart[++m_pass];
    }

    const int m_width;
    const int m_height;
    const bool m_interlaced;
    const int m_keepWidth;
    const int m_keepHeight;
    std::vector<uint8_t>& m_out;
    int m_x = 0;
    int m_y = 0;
    int m_rows = 0;
    int m_pass = 0;
};

// Variable-length LZW as GIF uses it; stops at the end code, at the end of the data
// or when every pixel has a value.
void DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, PixelSink& sink)
{
    if (minCodeSize < 2 || minCodeSize > 8)
        return;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    // Codes have at most 12 bits, hence 4096 entries. An entry is the string of its prefix code
    // plus one suffix byte; codes below clear stand for themselves.
    std::vector<uint16_t> prefix(4096);
    std::vector<uint8_t> suffix(4096), stack(4097);
    for (int i = 0; i < clear; ++i)
        suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    uint8_t first = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    size_t pos = 0;
    while (!sink.Full()) {
        // At most 11 bits are left over before a byte is added, so bits never holds more than 19
        // of its 32.
        while (bitCount < codeSize && pos < data.size()) {
            bits |= static_cast<uint32_t>(data[pos++]) << bitCount;
            bitCount += 8;
        }
        if (bitCount < codeSize)
            return;
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return;
        // Right after a clear there is no string to extend, so the code must be a plain index and
        // no table entry is made.
        if (previous < 0) {
            if (code >= clear)
                return;
            sink.Put(static_cast<uint8_t>(code));
            first = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }
        int current = code;
        size_t depth = 0;
        // The code may name the very entry this step will add: the previous string plus its own
        // first index. With minCodeSize 2, codes 4, 1, 6 do so: 6 equals next, and it gives 1, 1
        // after the first 1.
        if (code >= next) {
            if (code > next)
                return;  // a code that cannot exist yet
            stack[depth++] = first;
            current = previous;
        }
        // An entry's prefix is an older code, so the walk comes down to a plain index. It meets
        // the suffixes last to first, which is why they are stacked and then popped into the sink.
        while (current >= clear) {
            if (depth >= stack.size() - 1)
                return;
            stack[depth++] = suffix[static_cast<size_t>(current)];
            current = prefix[static_cast<size_t>(current)];
        }
        first = static_cast<uint8_t>(current);
        stack[depth++] = first;
        while (depth && !sink.Full())
            sink.Put(stack[--depth]);
        // A full table stays as it is until a clear code, and codes keep 12 bits. Before that the
        // width grows when next reaches a power of two: from 3 to 4 bits at 8.
        if (next < 4096) {
            prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(previous);
            suffix[static_cast<size_t>(next)] = first;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
}

}  // namespace

bool IsGif(const uint8_t* data, size_t size)
{
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool ReadGif(const uint8_t* data, size_t size, int wanted, GifImage& out, std::string& error)
{
    out = GifImage{};
    if (!data || !IsGif(data, size)) {
        error = "not a GIF file";
        return false;
    }
    Cursor c(data + 6, size - 6);
    out.screenWidth = c.Word();
    out.screenHeight = c.Word();
    const bool screenValid = out.screenWidth > 0 && out.screenHeight > 0 && out.screenWidth <= kMaxDimension &&
                             out.screenHeight <= kMaxDimension;
    const uint8_t flags = c.Byte();
    out.backgroundIndex = c.Byte();
    c.Byte();  // aspect ratio
    std::vector<RGBQUAD> global;
    // The three low bits give the palette size: 0 means 2 entries, 7 means 256.
    if ((flags & 0x80) && !ReadPalette(c, 2 << (flags & 7), global)) {
        error = "truncated GIF palette";
        return false;
    }
    int transparent = -1;
    bool found = false;
    while (!c.Failed() && !c.AtEnd()) {
        const uint8_t block = c.Byte();
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            const uint8_t label = c.Byte();
            if (label == 0xF9) {
                std::vector<uint8_t> gce;
                c.ReadSubBlocks(gce);
                // Bit 0 says whether the fourth byte is a transparent index; a block without it,
                // or too short, clears an earlier one.
                transparent = (gce.size() >= 4 && (gce[0] & 1)) ? gce[3] : -1;
            } else {
                c.SkipSubBlocks();
            }
            continue;
        }
        if (block != 0x2C) {
            error = "malformed GIF block";
            return false;
        }
        GifFrame frame;
        frame.left = c.Word();
        frame.top = c.Word();
        frame.width = c.Word();
        frame.height = c.Word();
        const uint8_t imageFlags = c.Byte();
        std::vector<RGBQUAD> local;
        if ((imageFlags & 0x80) && !ReadPalette(c, 2 << (imageFlags & 7), local)) {
            error = "truncated GIF palette";
            return false;
        }
        const int minCodeSize = c.Byte();
        // A descriptor cut short is not counted and ends the walk; a frame decoded earlier is
        // still returned.
        if (c.Failed())
            break;
        const int index = out.frameCount++;
        if (out.frameCount > kMaxFrames) {
            error = "too many GIF frames";
            return false;
        }
        if (index != wanted) {
            c.SkipSubBlocks();
            transparent = -1;
            continue;
        }
        if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxDimension || frame.height > kMaxDimension) {
            error = "bad GIF frame size";
            return false;
        }
        // What lies outside the logical screen is never shown: it is cut before anything is allocated.
        int keepWidth = frame.width;
        int keepHeight = frame.height;
        if (screenValid) {
            // With a screen 100 wide, a frame at left 90 and 30 wide keeps 10 columns.
            keepWidth = std::min(frame.width, out.screenWidth - frame.left);
            keepHeight = std::min(frame.height, out.screenHeight - frame.top);
            if (keepWidth <= 0 || keepHeight <= 0) {
                error = "GIF frame outside the screen";
                return false;
            }
        }
        std::vector<uint8_t> compressed;
        c.ReadSubBlocks(compressed);
        frame.indices.assign(static_cast<size_t>(keepWidth) * static_cast<size_t>(keepHeight), 0);
        PixelSink sink(frame.width, frame.height, (imageFlags & 0x40) != 0, keepWidth, keepHeight, frame.indices);
        DecodeLzw(compressed, minCodeSize, sink);
        // The sink needed the stored size to find the row ends; from here on the size must match
        // indices.
        frame.width = keepWidth;
        frame.height = keepHeight;
        frame.palette = local.empty() ? global : local;
        if (frame.palette.empty())
            frame.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        // Indices are bytes, so with 256 entries each of them has a colour.
        frame.palette.resize(256, RGBQUAD{0, 0, 0, 0});
        frame.transparentIndex = transparent;
        out.frame = std::move(frame);
        found = true;
        transparent = -1;
    }
    if (!found) {
        error = "GIF frame not found";
        return false;
    }
    if (!screenValid) {
        out.screenWidth = out.frame.left + out.frame.width;
        out.screenHeight = out.frame.top + out.frame.height;
    }
    return true;
}

}  // namespace quorix::imagelib
