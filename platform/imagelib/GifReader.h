#pragma once
// Reads the frames of a GIF as they are stored: each frame's own rectangle, palette
// indices, palette and transparent index, which the skin code composes itself.

#include "platform/win32/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorix::imagelib {

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int transparentIndex = -1;
    std::vector<RGBQUAD> palette;  // the local palette, else the global one
    std::vector<uint8_t> indices;  // top-down, width x height
};

struct GifImage {
    int screenWidth = 0;
    int screenHeight = 0;
    int backgroundIndex = 0;
    int frameCount = 0;
    GifFrame frame;  // the frame asked for
};

bool IsGif(const uint8_t* data, size_t size);

// Decodes frame wanted (counted from 0) and counts all frames. A frame is cut to
// the logical screen (when the screen's size is sane), and one wholly outside it
// fails. Truncated image data leaves the missing pixels at index 0; a malformed
// structure fails with error set.
bool ReadGif(const uint8_t* data, size_t size, int wanted, GifImage& out, std::string& error);

}  // namespace quorix::imagelib
