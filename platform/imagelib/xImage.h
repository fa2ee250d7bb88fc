#pragma once
// The image library the skin images and bitmaps use: an image with bottom-up rows of
// GetEffWidth() bytes (1, 4, 8 or 24 bits per pixel, palettes for the indexed depths),
// an optional alpha channel and selection (one byte per pixel, same row order), and
// the frames of multi-frame GIFs. Coordinates of pixel calls count y from the bottom,
// as the bits are stored; Crop counts from the top.

#include "platform/win32/gdi/GdiTypes.h"

#include <string>
#include <vector>

enum ENUM_CXIMAGE_FORMATS {
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_GIF = 2,
    CXIMAGE_FORMAT_PNG = 3,
    CXIMAGE_FORMAT_JPG = 4,
};

namespace quorix::imagelib {
class PngRows;
}

class CxImage {
public:
    explicit CxImage(DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
    CxImage& operator=(const CxImage& src);
    // Hands the pixels over without copying them.
    CxImage(CxImage&& src) noexcept = default;
    CxImage& operator=(CxImage&& src) noexcept = default;
    ~CxImage();

    // The version text the start-up checks.
    static const char* GetVersion();

    bool Destroy();
    void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true, bool copyalpha = true);
    // A blank image (black, or palette index 0 on a grey palette); returns its bits or null.
    void* Create(DWORD dwWidth, DWORD dwHeight, DWORD wBpp, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    // A 24-bit copy of a bitmap's pixels.
    bool CreateFromHBITMAP(HBITMAP hbmp, HPALETTE hpal = nullptr);

    // Loading: the frame chosen with SetFrame; format 0 detects the format from the data.
    bool Load(const char* filename, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    bool LoadResource(HRSRC hRes, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN, HMODULE hModule = nullptr);
    bool Decode(const BYTE* buffer, DWORD size, DWORD imagetype = CXIMAGE_FORMAT_UNKNOWN);
    // Writes through a temporary file beside the target; PNG and BMP.
    bool Save(const char* filename, DWORD imagetype);
    const char* GetLastError() const { return m_lastError.c_str(); }

    bool IsValid() const { return !m_bits.empty(); }
    bool IsEnabled() const { return m_enabled; }
    void Enable(bool enable = true) { m_enabled = enable; }
    DWORD GetWidth() const { return m_width; }
    DWORD GetHeight() const { return m_height; }
    WORD GetBpp() const { return m_bpp; }
    DWORD GetType() const { return m_type; }
    DWORD GetEffWidth() const { return m_effWidth; }
    BYTE* GetBits(DWORD row = 0);
    const BYTE* GetBits(DWORD row = 0) const;
    // Same size, depth, palette, transparent index and planes: a byte of one
    // means in the other what it means in it.
    bool HasSameLayout(const CxImage& other) const;

    // Frames of multi-frame images.
    void SetFrame(long nFrame) { m_frame = nFrame; }
    long GetNumFrames() const { return m_numFrames; }
    // The frame's place in the animation, in the library's bottom-up coordinates.
    void GetOffset(long* x, long* y) const;
    void SetOffset(long x, long y);
    long GetTransIndex() const { return m_transIndex; }
    // The colours of the indexed depths; empty for 24 bits.
    const std::vector<RGBQUAD>& GetPalette() const { return m_palette; }

    // Pixels.
    bool IsInside(long x, long y) const;
    BYTE GetPixelIndex(long x, long y) const;
    void SetPixelIndex(long x, long y, BYTE i);
    RGBQUAD GetPixelColor(long x, long y, bool bGetAlpha = true) const;
    void SetPixelColor(long x, long y, RGBQUAD c, bool bSetAlpha = false);
    static RGBQUAD RGBtoRGBQUAD(COLORREF cr);
    static COLORREF RGBQUADtoRGB(RGBQUAD c);

    // Whole-image operations.
    bool IncreaseBpp(DWORD nbit);
    bool GrayScale();
    bool Flip();
    bool Crop(long left, long top, long right, long bottom, CxImage* iDst = nullptr);
    bool Crop(const RECT& rect, CxImage* iDst = nullptr);

    // Alpha channel.
    bool AlphaIsValid() const { return !m_alpha.empty(); }
    bool AlphaCreate();
    void AlphaDelete() { m_alpha.clear(); }
    BYTE* AlphaGetPointer(long x = 0, long y = 0);
    const BYTE* AlphaGetPointer(long x = 0, long y = 0) const;
    void AlphaSet(BYTE level);
    // The alpha channel from an 8-bit image of the same size: its palette indices.
    bool AlphaSet(const CxImage& from);
    // The alpha channel as an 8-bit grey image.
    bool AlphaSplit(CxImage* dest) const;

    // Selection.
    bool SelectionIsValid() const { return !m_selection.empty(); }
    bool SelectionCreate();
    bool SelectionDelete();
    bool SelectionAddColor(RGBQUAD c);
    // The selected pixels as a region whose row y is the image's row y; a valid
    // region handle is refilled, otherwise a new one is made.
    bool SelectionToHRGN(HRGN& region) const;

    // Draws at (x, y) in the natural size (cx, cy < 0) or stretched; with the alpha
    // channel or the transparent index when there is one; inside pClipRect when given.
    long Draw(HDC hdc, long x = 0, long y = 0, long cx = -1, long cy = -1, RECT* pClipRect = nullptr,
              bool bSmooth = false) const;

private:
    bool SetFromGif(const BYTE* buffer, DWORD size);
    bool SetFromQt(const BYTE* buffer, DWORD size, DWORD type);
    bool SetFromPng(quorix::imagelib::PngRows& png);
    BYTE* Row(long y) { return m_bits.data() + static_cast<size_t>(y) * m_effWidth; }
    const BYTE* Row(long y) const { return m_bits.data() + static_cast<size_t>(y) * m_effWidth; }
    void Fail(const std::string& message);

    DWORD m_width = 0;
    DWORD m_height = 0;
    WORD m_bpp = 0;
    DWORD m_effWidth = 0;
    DWORD m_type = CXIMAGE_FORMAT_UNKNOWN;
    bool m_enabled = true;
    long m_frame = 0;
    long m_numFrames = 0;
    long m_offsetX = 0;
    long m_offsetY = 0;
    long m_transIndex = -1;
    std::vector<BYTE> m_bits;
    std::vector<RGBQUAD> m_palette;
    std::vector<BYTE> m_alpha;
    std::vector<BYTE> m_selection;
    std::string m_lastError;
};
