#pragma once
// The off-screen picture the visual-effects window paints a frame into and
// then copies to the screen in one step. Unlike a buffer made per paint, it
// is kept between frames and made again only when the size changes, so that
// a full-screen effect does not allocate a screen-sized bitmap 40 times a
// second. Main thread only.

#include "platform/win32/Types.h"
#include "platform/win32/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

// A 32-bit picture of width x height, top row first: the frame's own layout,
// and the plug-ins' surfaces'.
BITMAPINFO FramePictureInfo(int width, int height);

class CXVFFrameBuffer {
public:
    CXVFFrameBuffer() = default;
    ~CXVFFrameBuffer() { Release(); }
    CXVFFrameBuffer(const CXVFFrameBuffer&) = delete;
    CXVFFrameBuffer& operator=(const CXVFFrameBuffer&) = delete;

    // A memory DC over a width x height 32-bit DIB section; the same one as
    // before while the size stays. Null for an empty size or when no DC can
    // be made.
    HDC Prepare(HDC target, int width, int height);
    // Copies the picture to the target's origin, unless the target shows this
    // very picture already (an effect at rest draws the same frame again):
    // what is not copied is not put to the screen again.
    void Present(HDC target);
    void Release();

    HBITMAP GetBitmap() const { return m_bitmap; }

private:
    // Whether the target's pixels at its origin are the picture last copied
    // there: something else may have drawn over them since.
    bool Shows(HDC target);

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    int m_width = 0;
    int m_height = 0;
    const uint32_t* m_bits = nullptr;
    std::vector<uint32_t> m_presented;  // the picture last copied to the target
    // The target's pixels read back, made when first needed.
    HDC m_readDc = nullptr;
    HBITMAP m_readBitmap = nullptr;
    HGDIOBJ m_readPrevious = nullptr;
    const uint32_t* m_readBits = nullptr;
};
