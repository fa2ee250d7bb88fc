#pragma once
// A 32-bit section bitmap with an alpha byte per pixel (rows bottom-up, blue,
// green, red, alpha, no padding), kept premultiplied so that it blends with
// AlphaBlend: text and shapes laid over the skin.

#include "platform/imagelib/xImage.h"
#include "platform/mfc/Afx.h"
#include "skin/controls/images/Bitmap_Base.h"

class CBitmap_Alpha : public CBitmap_Base {
public:
    CBitmap_Alpha();
    ~CBitmap_Alpha() override;

    // Refused (not created) below 1 x 1; the pixels start fully transparent black.
    void Create(int width, int height, const CString& name);
    // Pixels only from a 24-bit image with a valid alpha channel, premultiplied;
    // any other image leaves the bitmap transparent; null does nothing.
    void CreateFromCxImage(const CxImage* image, const CString& name);
    void Release();

    bool IsCreated() const { return m_created && m_section && m_pixels; }
    int GetWidth() const { return m_header.bmiHeader.biWidth; }
    int GetHeight() const { return m_header.bmiHeader.biHeight; }
    const CString& GetName() const { return m_name; }
    // Pixel (x, y) of the stored rows lies at GetBits() + (width * y + x) * 4.
    BYTE* GetBits() const { return m_pixels; }
    HBITMAP GetHBITMAP() const { return IsCreated() ? m_section : nullptr; }

    bool IsEqual(const CBitmap_Alpha& other) const;
    // Blended with the constant alpha (its low byte) over the per-pixel alpha; copied
    // opaque where the system has no AlphaBlend. source null: the whole bitmap.
    void Draw(HDC target, int x, int y, const RECT* source, int constantAlpha) const;
    // The colours with the alpha as the PNG's alpha channel; ".png" is appended
    // when the path has another extension.
    bool DumpToPng(const CString& path) const;

    HDC GetDC(const CString& userText);
    HGDIOBJ ReleaseDC(HDC dc);
    void EditPixel_Fill(COLORREF color);
    // A DC over an 8-bit grey surface, all 0, on which the caller paints the alpha
    // channel (grey level = alpha); EndEditAlpha writes it into the pixels.
    HDC BeginEditAlpha(const CString& userText);
    void EndEditAlpha();
    void PremultiplyAlpha();
    void FillAlpha(int value);

private:
    HDC EnsureMemoryDC() const;
    size_t PixelCount() const { return static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight()); }

    BYTE m_locked = 0;
    BITMAPINFO m_header{};
    HBITMAP m_section = nullptr;
    BYTE* m_pixels = nullptr;
    CString m_name = "[Unknown]";
    mutable HDC m_memDC = nullptr;
    HGDIOBJ m_previous = nullptr;
    DWORD m_lockingThread = 0;
};
